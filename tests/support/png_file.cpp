#include "support/png_file.h"

#include <stb_image.h>

namespace test_support {

RgbImage readPng(const std::string& path) {
    RgbImage image;
    int channels = 0;
    unsigned char* data = stbi_load(path.c_str(), &image.width, &image.height, &channels, 3);
    if (data == nullptr) return RgbImage{};
    const auto count = static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height);
    image.pixels.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        image.pixels[i] = (std::uint32_t{data[3 * i]} << 16) | (std::uint32_t{data[3 * i + 1]} << 8) | data[3 * i + 2];
    }
    stbi_image_free(data);
    return image;
}

}  // namespace test_support
