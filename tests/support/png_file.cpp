// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/png_file.h"

#include <stb_image.h>
#include <stb_image_write.h>

namespace test_support {

RgbImage readPng(const std::string& path) {
    RgbImage image;
    int channels = 0;
    // The final 3 asks stb_image for RGB whatever channels the file has, so the loop can rely on
    // three bytes per pixel.
    unsigned char* data = stbi_load(path.c_str(), &image.width, &image.height, &channels, 3);
    // A file that cannot be loaded gives a default RgbImage, not an exception.
    if (data == nullptr) return RgbImage{};
    const auto count = static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height);
    image.pixels.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        // Packs as 0xRRGGBB: bytes 0x12, 0x34, 0x56 become 0x123456.
        image.pixels[i] = (std::uint32_t{data[3 * i]} << 16) | (std::uint32_t{data[3 * i + 1]} << 8) | data[3 * i + 2];
    }
    stbi_image_free(data);
    return image;
}

// The caller must supply width * height pixels, row after row; bits above the low 24 are dropped.
bool writePng(const std::string& path, const std::uint32_t* pixels, int width, int height) {
    std::vector<unsigned char> bytes(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
    for (std::size_t i = 0; i < bytes.size() / 3; ++i) {
        bytes[3 * i] = static_cast<unsigned char>(pixels[i] >> 16);
        bytes[3 * i + 1] = static_cast<unsigned char>(pixels[i] >> 8);
        bytes[3 * i + 2] = static_cast<unsigned char>(pixels[i]);
    }
    // Rows are packed without padding, hence the stride of width * 3.
    return stbi_write_png(path.c_str(), width, height, 3, bytes.data(), width * 3) != 0;
}

}  // namespace test_support
