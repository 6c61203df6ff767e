// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

#include "console/platform/picture/picture.h"

namespace console::platform {

// Writes 0xRRGGBB pixels, row by row, as an RGB PNG file; false when it cannot be written.
bool writeRgbPng(const std::string& path, const std::uint32_t* pixels, int width, int height);
// The same into a file already open for writing; false when a write fails.
bool writeRgbPngTo(int fd, const std::uint32_t* pixels, int width, int height);
inline bool writePicturePng(const std::string& path, const Picture& picture) {
    return writeRgbPng(path, picture.data(), pictureWidth, pictureHeight);
}

}  // namespace console::platform
