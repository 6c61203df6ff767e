#include "console/platform/window/picture_png.h"

#include <stb_image_write.h>

#include <vector>

namespace console::platform {

bool writeRgbPng(const std::string& path, const std::uint32_t* pixels, int width, int height) {
    std::vector<unsigned char> bytes(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
    for (std::size_t i = 0; i < bytes.size() / 3; ++i) {
        bytes[3 * i] = static_cast<unsigned char>(pixels[i] >> 16);
        bytes[3 * i + 1] = static_cast<unsigned char>(pixels[i] >> 8);
        bytes[3 * i + 2] = static_cast<unsigned char>(pixels[i]);
    }
    return stbi_write_png(path.c_str(), width, height, 3, bytes.data(), width * 3) != 0;
}

}  // namespace console::platform
