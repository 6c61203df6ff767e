// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/platform/terminal/screen_presenter.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "console/machine/adapter_colors.h"
#include "console/platform/terminal/terminal_colors.h"

namespace console::platform {
namespace {

constexpr std::uint8_t full = machine::upperHalf | machine::lowerHalf;

// The cells the entry line's cursor stands on: a typed character or space (drawn in pixel value
// 3 on 0), and a blank left by a clear or a scroll (all pixel value 0), as after "Redo from start".
TEST(CursorCell, TheBlockIsTheXorOfPixelValueThreeOverTheCell) {
    struct Case {
        const char* what;
        machine::Cell cell;
        bool drawBlock;
        CellPixels expected;
    };
    const Case cases[] = {
        {"typed character", {'2', 3, 0, full}, true, {0, 3, CursorMark::block}},
        {"typed space", {' ', 3, 0, full}, true, {0, 3, CursorMark::block}},
        // The XOR turns a blank into pixel value 3 alone; its free foreground reads as a typed one's.
        {"cleared blank", {' ', 0, 0, full}, true, {0, 3, CursorMark::block}},
        {"blank glyph 0", {0x00, 0, 0, full}, true, {0, 3, CursorMark::block}},
        {"a glyph in value 0", {'x', 0, 0, full}, true, {3, 3, CursorMark::block}},
        {"insert, typed", {'2', 3, 0, machine::lowerHalf}, true, {3, 0, CursorMark::underline}},
        {"insert, cleared blank", {' ', 0, 0, machine::lowerHalf}, true, {3, 0, CursorMark::underline}},
        {"the terminal's own cursor", {' ', 0, 0, full}, false, {0, 0, CursorMark::none}},
        {"no cursor", {'2', 3, 0, 0}, true, {3, 0, CursorMark::none}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cellPixelsOf(c.cell, c.drawBlock), c.expected) << c.what;
    }
}

// At every colour depth, with the quiz's colours on both adapter routes (brown or yellow on bright
// white), the drawn cursor's two colours differ, and the block stands out from the text around it;
// where the colours are few, it stays as readable as the text.
TEST(CursorCell, TheCursorShowsAtEveryDepth) {
    struct Depth {
        const char* term;
        ColorDepth depth;
    };
    const Depth depths[] = {
        {"xterm", ColorDepth::eight},           {"linux", ColorDepth::eight},
        {"xterm-16color", ColorDepth::sixteen}, {"xterm-256color", ColorDepth::indexed256},
        {"xterm-direct", ColorDepth::direct},
    };
    const std::uint32_t textColors[] = {machine::adapterColorRgb[6], machine::adapterColorRgb[14]};
    const machine::Cell cells[] = {{'2', 3, 0, full}, {' ', 3, 0, full}, {' ', 0, 0, full},
                          {'2', 3, 0, machine::lowerHalf}, {' ', 0, 0, machine::lowerHalf}};
    for (const Depth& d : depths) {
        const TerminalPalette palette = usualPaletteOf(d.term);
        for (const std::uint32_t text : textColors) {
            const std::uint32_t rgbOf[4] = {machine::adapterColorRgb[15], 0, 0, text};
            const TerminalColorPair around = terminalPairOf(text, rgbOf[0], d.depth, palette);
            for (const machine::Cell& cell : cells) {
                SCOPED_TRACE(testing::Message() << d.term << ", text " << std::hex << text << ", cell '"
                                                << cell.character << "' " << int{cell.foreground} << " on "
                                                << int{cell.background} << ", overlay " << int{cell.cursorOverlay});
                const CellPixels pixels = cellPixelsOf(cell, true);
                const TerminalColorPair shown = terminalPairOfCell(rgbOf[pixels.foreground], rgbOf[pixels.background],
                                                                   pixels.mark, d.depth, palette);
                EXPECT_NE(shown.foreground, shown.background);
                if (pixels.mark == CursorMark::block) {
                    EXPECT_NE(shown.background, around.background) << "the block stands out";
                } else {
                    EXPECT_EQ(shown, around) << "the underline in the text's colours";
                }
                if (d.depth == ColorDepth::eight || d.depth == ColorDepth::sixteen) {
                    EXPECT_GE(contrastRatio(usualRgbOf(shown.foreground, palette), usualRgbOf(shown.background, palette)),
                              4.5);
                }
            }
        }
    }
}

}  // namespace
}  // namespace console::platform
