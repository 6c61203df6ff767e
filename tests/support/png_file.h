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

}  // namespace test_support
