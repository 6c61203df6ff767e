// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace test_support {

// An image read from a PNG file: 0xRRGGBB pixels row by row; empty when it cannot be read.
struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
};
RgbImage readPng(const std::string& path);
// Writes 0xRRGGBB pixels, row by row, as an RGB PNG file; false when it cannot be written.
bool writePng(const std::string& path, const std::uint32_t* pixels, int width, int height);

}  // namespace test_support
