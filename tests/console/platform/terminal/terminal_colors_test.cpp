// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/platform/terminal/terminal_colors.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace console::platform {
namespace {

// The count is the terminal database's number of colours, where a missing entry reads as -1.
// Counts between two steps fall to the lower one, so 88 is used as sixteen, and 2 is too few for
// any colour. The no-colour request is checked at 256 and at 0x1000000 to show that it overrides
// even a rich terminal.
TEST(TerminalColors, DepthFollowsTheDatabaseUnlessNoColorIsAsked) {
    struct Case {
        int colors;
        bool noColor;
        ColorDepth expected;
    };
    const Case cases[] = {
        {-1, false, ColorDepth::none},       {2, false, ColorDepth::none},
        {8, false, ColorDepth::eight},       {16, false, ColorDepth::sixteen},
        {88, false, ColorDepth::sixteen},    {256, false, ColorDepth::indexed256},
        {0x1000000, false, ColorDepth::direct}, {256, true, ColorDepth::none},
        {0x1000000, true, ColorDepth::none},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(colorDepthOf(c.colors, c.noColor), c.expected) << c.colors << " colours, NO_COLOR " << c.noColor;
    }
}

TEST(TerminalColors, EachPcColourFindsItsNearestTerminalColour) {
    struct Case {
        std::uint32_t rgb;
        ColorDepth depth;
        int expected;
    };
    // In the 256-colour range an index from 16 to 231 is 16 + 36r + 6g + b, with each part from 0
    // to 5. Brown gives 130 = 16 + 36*3 + 6*1 + 0, and bright white gives 231 = 16 + 36*5 + 6*5 +
    // 5. Direct colour returns the RGB value itself, and no colour returns -1. With eight colours
    // the bright half is gone, so 0x5555FF drops from 12 to 4.
    const Case cases[] = {
        // The quiz's brown text on bright white, at every depth.
        {0xAA5500, ColorDepth::direct, 0xAA5500}, {0xFFFFFF, ColorDepth::direct, 0xFFFFFF},
        {0xAA5500, ColorDepth::indexed256, 130},  {0xFFFFFF, ColorDepth::indexed256, 231},
        {0xAA5500, ColorDepth::sixteen, 3},       {0xFFFFFF, ColorDepth::sixteen, 15},
        {0xAA5500, ColorDepth::eight, 3},         {0xFFFFFF, ColorDepth::eight, 7},
        // 256 colours use the fixed cube and greys, never the theme's first 16.
        {0x000000, ColorDepth::indexed256, 16},   {0xAAAAAA, ColorDepth::indexed256, 248},
        {0x555555, ColorDepth::indexed256, 240},  {0x55FFFF, ColorDepth::indexed256, 87},
        // ANSI order differs from the PC's: red is 1, blue is 4.
        {0x0000AA, ColorDepth::sixteen, 4},       {0xAA0000, ColorDepth::sixteen, 1},
        {0x00AAAA, ColorDepth::eight, 6},         {0x5555FF, ColorDepth::sixteen, 12},
        {0x5555FF, ColorDepth::eight, 4},
        {0xAA5500, ColorDepth::none, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(terminalColorOf(c.rgb, c.depth), c.expected) << std::hex << c.rgb << " at depth " << static_cast<int>(c.depth);
    }
}

// Each depth's answer is checked as an exact pair, then measured for contrast where the palette is
// small. The foreground may leave its nearest colour to stay readable, while the background keeps
// its own in these cases.
TEST(TerminalColors, TextStaysReadableWhereTheExactColoursCannotBeShown) {
    struct Case {
        const char* term;
        ColorDepth depth;
        std::uint32_t foreground, background;
        TerminalColorPair expected;
    };
    const Case cases[] = {
        // The quiz's brown on bright white: yellow on grey in xterm, brown on grey on the console,
        // both unreadable; the nearest readable pairs are red, and black, on grey.
        {"xterm", ColorDepth::eight, 0xAA5500, 0xFFFFFF, {1, 7}},
        {"screen", ColorDepth::eight, 0xAA5500, 0xFFFFFF, {1, 7}},
        {"linux", ColorDepth::eight, 0xAA5500, 0xFFFFFF, {0, 7}},
        {"xterm-16color", ColorDepth::sixteen, 0xAA5500, 0xFFFFFF, {1, 15}},
        // Exact where the depth shows it.
        {"xterm-256color", ColorDepth::indexed256, 0xAA5500, 0xFFFFFF, {130, 231}},
        {"xterm-direct", ColorDepth::direct, 0xAA5500, 0xFFFFFF, {0xAA5500, 0xFFFFFF}},
        // A pair that is readable already stays the nearest; blank cells keep their colours.
        {"xterm", ColorDepth::eight, 0x000000, 0xAAAAAA, {0, 7}},
        {"linux", ColorDepth::eight, 0xFFFFFF, 0xFFFFFF, {7, 7}},
        {"xterm", ColorDepth::none, 0xAA5500, 0xFFFFFF, {-1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.term);
        // The palette hangs on the terminal's name, because the same index is shown in different
        // RGB values. That is why one request, brown on bright white with eight colours, gives 1
        // on 7 for xterm but 0 on 7 for linux.
        const TerminalPalette palette = usualPaletteOf(c.term);
        const TerminalColorPair got = terminalPairOf(c.foreground, c.background, c.depth, palette);
        EXPECT_EQ(got.foreground, c.expected.foreground);
        EXPECT_EQ(got.background, c.expected.background);
        // Equal colours have a contrast of 1 and could never reach 4.5, so blank cells are left
        // out. The other depths are left out too: their pairs are only compared with the expected
        // ones.
        if ((c.depth == ColorDepth::eight || c.depth == ColorDepth::sixteen) && c.foreground != c.background) {
            EXPECT_GE(contrastRatio(usualRgbOf(got.foreground, palette), usualRgbOf(got.background, palette)), 4.5);
        }
    }
}

TEST(TerminalColors, EveryPcColourPairWithTextIsReadableOnEveryUsualPalette) {
    constexpr std::uint32_t pcColors[] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                          0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                          0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
    // Each palette and depth goes through 16 * 15 = 240 pairs of different colours, 960 checks in
    // all.
    for (const char* term : {"xterm", "linux"}) {
        const TerminalPalette palette = usualPaletteOf(term);
        for (const ColorDepth depth : {ColorDepth::eight, ColorDepth::sixteen}) {
            for (const std::uint32_t f : pcColors) {
                for (const std::uint32_t b : pcColors) {
                    if (f == b) continue;
                    const TerminalColorPair got = terminalPairOf(f, b, depth, palette);
                    EXPECT_GE(contrastRatio(usualRgbOf(got.foreground, palette), usualRgbOf(got.background, palette)), 4.5)
                        << term << " " << std::hex << f << " on " << b;
                }
            }
        }
    }
    // This fixes the scale that the 4.5 limit is measured on: black on white is (1 + 0.05) / (0 +
    // 0.05) = 21, the largest ratio there is.
    EXPECT_NEAR(contrastRatio(0x000000, 0xFFFFFF), 21.0, 1e-9);
}

}  // namespace
}  // namespace console::platform
