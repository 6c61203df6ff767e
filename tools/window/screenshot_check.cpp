// SPDX-License-Identifier: GPL-3.0-or-later
// Compares a window on an X server's screen with a picture the program saved: the screen as an
// XWD file (Xvfb -fbdir), the picture as a PNG at the scale the window showed. The window must show
// the picture at the largest whole factor that fits, in square pixels or the 4:3 shape, centred in
// a letterbox of one colour, pixel for pixel as saved. With a row and a character code, that row of
// the picture must also show the character's glyph somewhere (square pixels only). With --pointer,
// the mouse pointer's sprite drawn at that place of the screen (a window manager gives the window
// one) is left out.
//   window_screenshot_check [--pointer X Y] SCREEN.xwd PICTURE.png X Y WIDTH HEIGHT [ROW CODE]

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "console/platform/picture/picture.h"
#include "console/platform/window/window_layout.h"
#include "support/png_file.h"

namespace {

using namespace console::platform;
namespace machine = console::machine;

struct Screen {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;  // 0xRRGGBB
};

std::uint32_t bigEndian(const std::vector<unsigned char>& bytes, std::size_t at) {
    return (std::uint32_t{bytes[at]} << 24) | (std::uint32_t{bytes[at + 1]} << 16) | (std::uint32_t{bytes[at + 2]} << 8) |
           bytes[at + 3];
}

int shiftOf(std::uint32_t mask) {
    int shift = 0;
    while (mask != 0 && (mask & 1) == 0) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

// A 24-bit TrueColor screen in 32-bit pixels, as Xvfb keeps it.
bool readXwd(const std::string& path, Screen& screen) {
    std::ifstream file(path, std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (bytes.size() < 100) return false;
    const std::uint32_t headerSize = bigEndian(bytes, 0);
    const std::uint32_t width = bigEndian(bytes, 16);
    const std::uint32_t height = bigEndian(bytes, 20);
    const std::uint32_t byteOrder = bigEndian(bytes, 28);
    const std::uint32_t bitsPerPixel = bigEndian(bytes, 44);
    const std::uint32_t bytesPerLine = bigEndian(bytes, 48);
    const std::uint32_t masks[3] = {bigEndian(bytes, 56), bigEndian(bytes, 60), bigEndian(bytes, 64)};
    const std::uint32_t colours = bigEndian(bytes, 76);
    const std::size_t start = headerSize + 12u * colours;
    if (bitsPerPixel != 32 || bytes.size() < start + std::size_t{bytesPerLine} * height) return false;
    screen.width = static_cast<int>(width);
    screen.height = static_cast<int>(height);
    screen.pixels.resize(std::size_t{width} * height);
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            const std::size_t at = start + std::size_t{y} * bytesPerLine + 4u * x;
            const std::uint32_t value =
                byteOrder == 0 ? (std::uint32_t{bytes[at + 3]} << 24) | (std::uint32_t{bytes[at + 2]} << 16) |
                                     (std::uint32_t{bytes[at + 1]} << 8) | bytes[at]
                               : bigEndian(bytes, at);
            std::uint32_t rgb = 0;
            for (const std::uint32_t mask : masks) rgb = (rgb << 8) | (((value & mask) >> shiftOf(mask)) & 0xFF);
            screen.pixels[std::size_t{y} * width + x] = rgb;
        }
    }
    return true;
}

// The glyph's set pixels, from the picture of a cell that holds only it.
std::vector<bool> glyphOf(std::uint8_t code) {
    machine::VideoAdapter video;
    video.setMode(4);
    video.setCursorPosition(1, 1);
    video.writeCharacter(code, 3);
    Picture picture;
    renderPicture(video, picture);
    std::vector<bool> set;
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) set.push_back(picture[static_cast<std::size_t>(y * pictureWidth + x)] == video.rgbOfPixel(3));
    }
    return set;
}

bool rowShowsGlyph(const test_support::RgbImage& picture, int factor, int row, std::uint8_t code) {
    const std::vector<bool> glyph = glyphOf(code);
    for (int column = 0; column < 40; ++column) {
        const auto at = [&](int x, int y) {
            return picture.pixels[static_cast<std::size_t>(factor * (8 * (row - 1) + y) * picture.width +
                                                           factor * (8 * column + x))];
        };
        const std::uint32_t background = at(7, 7);
        bool match = true;
        for (int i = 0; i < 64 && match; ++i) match = (at(i % 8, i / 8) != background) == glyph[static_cast<std::size_t>(i)];
        if (match) return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    const char* program = argv[0];
    // The pointer's sprite: at most 32 x 32 pixels around its hot spot.
    int pointerX = -1000;
    int pointerY = -1000;
    if (argc >= 4 && std::string(argv[1]) == "--pointer") {
        pointerX = std::atoi(argv[2]);
        pointerY = std::atoi(argv[3]);
        argc -= 3;
        argv += 3;
    }
    const auto underPointer = [&](int x, int y) {
        return x >= pointerX - 16 && x < pointerX + 32 && y >= pointerY - 16 && y < pointerY + 32;
    };
    if (argc != 7 && argc != 9) {
        std::fprintf(stderr, "usage: %s [--pointer X Y] SCREEN.xwd PICTURE.png X Y WIDTH HEIGHT [ROW CODE]\n", program);
        return 2;
    }
    Screen screen;
    if (!readXwd(argv[1], screen)) {
        std::fprintf(stderr, "%s: not a 32-bit XWD screen\n", argv[1]);
        return 2;
    }
    const test_support::RgbImage picture = test_support::readPng(argv[2]);
    const int factor = picture.width / pictureWidth;
    const bool fourThirds = picture.height == pictureAreaHeight(factor, true);
    if (factor < 1 || picture.width != factor * pictureWidth || picture.height != pictureAreaHeight(factor, fourThirds)) {
        std::fprintf(stderr, "%s: %d x %d is not the picture at a whole factor\n", argv[2], picture.width, picture.height);
        return 2;
    }
    const int left = std::atoi(argv[3]);
    const int top = std::atoi(argv[4]);
    const int width = std::atoi(argv[5]);
    const int height = std::atoi(argv[6]);
    if (left < 0 || top < 0 || width <= 0 || height <= 0 || left + width > screen.width || top + height > screen.height) {
        std::fprintf(stderr, "the window is not on the screen\n");
        return 2;
    }
    const PictureLayout layout = pictureLayout(width, height, fourThirds);
    if (layout.factor != factor) {
        std::fprintf(stderr, "the window shows the picture at %d times its size, saved at %d\n", layout.factor, factor);
        return 1;
    }
    const std::uint32_t letterbox = screen.pixels[static_cast<std::size_t>(top * screen.width + left)];
    long differing = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int px = x - layout.x;
            const int py = y - layout.y;
            const bool inside = px >= 0 && py >= 0 && px < layout.width && py < layout.height;
            const std::uint32_t expected =
                inside ? picture.pixels[static_cast<std::size_t>(py * picture.width + px)] : letterbox;
            if (underPointer(left + x, top + y)) continue;
            const std::uint32_t got = screen.pixels[static_cast<std::size_t>((top + y) * screen.width + left + x)];
            if (got != expected && differing++ < 5) {
                std::fprintf(stderr, "window pixel (%d, %d) is %06X, expected %06X\n", x, y, got, expected);
            }
        }
    }
    if (differing > 0) {
        std::fprintf(stderr, "%ld pixels of the window differ from the picture saved at %d times its size%s\n", differing,
                     layout.factor, fourThirds ? ", 4:3" : "");
        return 1;
    }
    if (argc == 9) {
        const int row = std::atoi(argv[7]);
        const auto code = static_cast<std::uint8_t>(std::strtol(argv[8], nullptr, 0));
        if (fourThirds || row < 1 || row > 25 || !rowShowsGlyph(picture, factor, row, code)) {
            std::fprintf(stderr, "row %d of the picture does not show character %02Xh\n", row, code);
            return 1;
        }
    }
    std::printf("the window shows the picture at %d times its size%s\n", layout.factor, fourThirds ? ", 4:3" : "");
    return 0;
}
