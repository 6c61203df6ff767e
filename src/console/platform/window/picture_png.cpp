// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/platform/window/picture_png.h"

// The writer's code itself, private to this file: the program links no stb library.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb_image_write.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace console::platform {

namespace {

// Repacks 0xRRGGBB pixels as tight three-byte RGB rows and has stb_image_write encode them as PNG,
// either to a path it opens itself or to a descriptor that the caller opened and must close. For a
// descriptor, the encoder hands its output to a callback that cannot return an error, so the
// callback records a failed write in a sink that is read after the encoding.
std::vector<unsigned char> rgbBytes(const std::uint32_t* pixels, int width, int height) {
    std::vector<unsigned char> bytes(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
    for (std::size_t i = 0; i < bytes.size() / 3; ++i) {
        bytes[3 * i] = static_cast<unsigned char>(pixels[i] >> 16);
        bytes[3 * i + 1] = static_cast<unsigned char>(pixels[i] >> 8);
        bytes[3 * i + 2] = static_cast<unsigned char>(pixels[i]);
    }
    return bytes;
}

struct FileSink {
    int fd = -1;
    bool failed = false;
};

void writeToFile(void* context, void* data, int size) {
    auto& sink = *static_cast<FileSink*>(context);
    const auto* bytes = static_cast<const char*>(data);
    auto left = static_cast<std::size_t>(size);
    while (left > 0 && !sink.failed) {
        // A write may take only part of the bytes, so the loop advances by what was taken and
        // tries the rest again.
        const ssize_t wrote = ::write(sink.fd, bytes, left);
        if (wrote < 0 && errno == EINTR) continue;
        // Zero counts as failure too, or the loop could spin without progress.
        if (wrote <= 0) {
            sink.failed = true;
            break;
        }
        bytes += wrote;
        left -= static_cast<std::size_t>(wrote);
    }
}

}  // namespace

bool writeRgbPng(const std::string& path, const std::uint32_t* pixels, int width, int height) {
    const std::vector<unsigned char> bytes = rgbBytes(pixels, width, height);
    return stbi_write_png(path.c_str(), width, height, 3, bytes.data(), width * 3) != 0;
}

bool writeRgbPngTo(int fd, const std::uint32_t* pixels, int width, int height) {
    const std::vector<unsigned char> bytes = rgbBytes(pixels, width, height);
    FileSink sink{fd};
    const bool encoded = stbi_write_png_to_func(writeToFile, &sink, width, height, 3, bytes.data(), width * 3) != 0;
    // The encoder's result says nothing of the callback's writes, hence the second test.
    return encoded && !sink.failed;
}

}  // namespace console::platform
