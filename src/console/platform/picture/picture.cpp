// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/platform/picture/picture.h"

#include <SDL2/SDL2_gfxPrimitives_font.h>

#include "console/machine/adapter_colors.h"

namespace console::platform {

namespace {

constexpr int cellSize = 8;
// Rows 5 to 8 of a cell: the lower half of the block cursor.
constexpr int lowerHalfFirstRow = 4;

// In text modes the foreground and background are colour numbers, in graphics modes pixel values:
// either way rgbOfPixel() gives their colour.
struct Colours {
    std::array<std::uint32_t, 16> rgb{};
    // Graphics modes fill entries 0 to 3 only; the rest stay 0, and the renderer's mask keeps
    // indices off them.
    explicit Colours(const machine::VideoAdapter& video) {
        const int count = video.graphicsMode() ? 4 : 16;
        for (int i = 0; i < count; ++i) rgb[static_cast<std::size_t>(i)] = video.rgbOfPixel(static_cast<std::uint8_t>(i));
    }
};

void renderFortyColumns(const machine::VideoAdapter& video, const Colours& colours, Picture& picture) {
    const bool graphics = video.graphicsMode();
    const unsigned mask = graphics ? 0x03 : 0x0F;
    // Each row writes eight pixel lines with no bounds check, so rows times cellSize must not
    // exceed pictureHeight.
    for (int row = 0; row < machine::VideoAdapter::rows; ++row) {
        for (int column = 0; column < 40; ++column) {
            // cell() counts rows and columns from 1, the loops from 0.
            const machine::Cell& cell = video.cell(row + 1, column + 1);
            const std::uint8_t* glyph = &gfxPrimitivesFontdata[cellSize * cell.character];
            // The XOR cursor flips pixel values with 3; text modes have no such overlay.
            const auto upperFlip = static_cast<std::uint8_t>(graphics && (cell.cursorOverlay & machine::upperHalf) ? 3 : 0);
            const auto lowerFlip = static_cast<std::uint8_t>(graphics && (cell.cursorOverlay & machine::lowerHalf) ? 3 : 0);
            // The cell's top left pixel: row 2, column 5 starts at 2 * 8 * 320 + 5 * 8 = 5160.
            std::uint32_t* out = &picture[static_cast<std::size_t>(row * cellSize * pictureWidth + column * cellSize)];
            for (int y = 0; y < cellSize; ++y, out += pictureWidth) {
                const std::uint8_t flip = y < lowerHalfFirstRow ? upperFlip : lowerFlip;
                // Flipping both colours keeps the glyph readable under the cursor: foreground 3 on
                // background 0 becomes 0 on 3, and 2 on 1 becomes 1 on 2.
                const std::uint32_t on = colours.rgb[(cell.foreground ^ flip) & mask];
                const std::uint32_t off = colours.rgb[(cell.background ^ flip) & mask];
                const unsigned bits = glyph[y];
                // The highest bit of a glyph byte is its leftmost pixel.
                for (int x = 0; x < cellSize; ++x) out[x] = (bits & (0x80u >> x)) ? on : off;
            }
        }
    }
}

// 80 columns in 320 pixels: each pair of glyph pixels becomes one, set when either is.
void renderEightyColumns(const machine::VideoAdapter& video, const Colours& colours, Picture& picture) {
    constexpr int halfCell = cellSize / 2;
    for (int row = 0; row < machine::VideoAdapter::rows; ++row) {
        for (int column = 0; column < 80; ++column) {
            const machine::Cell& cell = video.cell(row + 1, column + 1);
            const std::uint8_t* glyph = &gfxPrimitivesFontdata[cellSize * cell.character];
            const std::uint32_t on = colours.rgb[cell.foreground & 0x0F];
            const std::uint32_t off = colours.rgb[cell.background & 0x0F];
            // Cells are four pixels wide here, so column 79 covers pixels 316 to 319 of the line.
            std::uint32_t* out = &picture[static_cast<std::size_t>(row * cellSize * pictureWidth + column * halfCell)];
            for (int y = 0; y < cellSize; ++y, out += pictureWidth) {
                const unsigned bits = glyph[y];
                // The two-bit mask moves right by a pair per pixel: C0, 30, 0C, 03. A glyph byte
                // of 18 meets 30 and 0C, so the middle two pixels are lit; testing one bit of each
                // pair would lose thin strokes.
                for (int x = 0; x < halfCell; ++x) out[x] = (bits & (0xC0u >> (2 * x))) ? on : off;
            }
        }
    }
}

}  // namespace

void renderPicture(const machine::VideoAdapter& video, Picture& picture) {
    const Colours colours(video);
    // The wide renderer takes 16 colour numbers and ignores cursorOverlay, which only graphics
    // modes use.
    if (video.columns() > 40) {
        renderEightyColumns(video, colours, picture);
    } else {
        renderFortyColumns(video, colours, picture);
    }
}

// The mask keeps the index within 0 to 15.
std::uint32_t borderRgb(const machine::VideoAdapter& video) { return machine::adapterColorRgb[video.borderColorNumber() & 0x0F]; }

}  // namespace console::platform
