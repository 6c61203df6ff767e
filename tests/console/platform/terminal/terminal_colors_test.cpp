#include "console/platform/terminal/terminal_colors.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace console::platform {
namespace {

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

}  // namespace
}  // namespace console::platform
