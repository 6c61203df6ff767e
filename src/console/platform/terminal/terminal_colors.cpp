// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/platform/terminal/terminal_colors.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace console::platform {

namespace {

// Reduces 24-bit RGB colours to the colour numbers a terminal of a given depth offers, taking the
// one at the least squared distance. With 8 or 16 colours, terminalPairOf() also checks the
// contrast of the two results and, if it is too low, searches for the nearest pair that reads
// well. Two sets of values are in play: nearness is measured against the PC's colours, contrast
// against those the terminal's palette usually shows. Nothing here keeps state between calls.
struct Rgb {
    int red, green, blue;
};

// Reads 0xRRGGBB and ignores the top byte: 0xAA5500 gives 170, 85, 0.
Rgb rgbOf(std::uint32_t value) {
    return Rgb{static_cast<int>((value >> 16) & 0xFF), static_cast<int>((value >> 8) & 0xFF),
               static_cast<int>(value & 0xFF)};
}

// The square root is left out since only the order of distances matters. The largest result is 3 *
// 255 * 255 = 195075, so the sum of two still fits an int.
int distance(Rgb a, Rgb b) {
    const int red = a.red - b.red;
    const int green = a.green - b.green;
    const int blue = a.blue - b.blue;
    return red * red + green * green + blue * blue;
}

// The ANSI colours in their order (red before blue, unlike a PC's), with the usual PC values, so
// that each PC colour finds its own.
constexpr std::array<std::uint32_t, 16> ansiColors = {
    0x000000, 0xAA0000, 0x00AA00, 0xAA5500, 0x0000AA, 0xAA00AA, 0x00AAAA, 0xAAAAAA,
    0x555555, 0xFF5555, 0x55FF55, 0xFFFF55, 0x5555FF, 0xFF55FF, 0x55FFFF, 0xFFFFFF,
};

// `count` must not exceed 16, the size of the table. On a tie the lower number stays. With 8
// colours, 0x555555 becomes 3 (0xAA5500) at distance 14450, as the other seven are all at 21675.
int nearestAnsi(Rgb wanted, int count) {
    int best = 0;
    int bestDistance = std::numeric_limits<int>::max();
    for (int i = 0; i < count; ++i) {
        const int d = distance(wanted, rgbOf(ansiColors[static_cast<std::size_t>(i)]));
        if (d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

// The fixed part of the 256-colour palette: a 6 x 6 x 6 cube (16 to 231) and 24 greys (232 to
// 255). Colours 0 to 15 are left out: each terminal's theme gives them its own values.
constexpr std::array<int, 6> cubeLevels = {0, 95, 135, 175, 215, 255};

// Returns an index into cubeLevels, not a level. The strict comparison keeps the lower level on a
// tie: 115 lies 20 from both 95 and 135 and gives 1.
int nearestCubeLevel(int component) {
    int best = 0;
    for (int i = 1; i < 6; ++i) {
        const int here = component - cubeLevels[static_cast<std::size_t>(i)];
        const int there = component - cubeLevels[static_cast<std::size_t>(best)];
        if (here * here < there * there) best = i;
    }
    return best;
}

// Takes the nearest cube colour first, then lets a grey replace it only if strictly nearer. For
// 0x555555 the cube offers 59 (95, 95, 95) at distance 300, but grey 240 (88, 88, 88) is at 27 and
// wins. Black and white match the cube exactly, as 16 and 231.
int nearestOf256(Rgb wanted) {
    const int r = nearestCubeLevel(wanted.red);
    const int g = nearestCubeLevel(wanted.green);
    const int b = nearestCubeLevel(wanted.blue);
    int best = 16 + 36 * r + 6 * g + b;
    int bestDistance = distance(wanted, Rgb{cubeLevels[static_cast<std::size_t>(r)],
                                            cubeLevels[static_cast<std::size_t>(g)],
                                            cubeLevels[static_cast<std::size_t>(b)]});
    for (int i = 0; i < 24; ++i) {
        const int level = 8 + 10 * i;
        const int d = distance(wanted, Rgb{level, level, level});
        if (d < bestDistance) {
            best = 232 + i;
            bestDistance = d;
        }
    }
    return best;
}

// The first 16 colours as xterm and the Linux console show them by default.
constexpr std::array<std::uint32_t, 16> xtermColors = {
    0x000000, 0xCD0000, 0x00CD00, 0xCDCD00, 0x0000EE, 0xCD00CD, 0x00CDCD, 0xE5E5E5,
    0x7F7F7F, 0xFF0000, 0x00FF00, 0xFFFF00, 0x5C5CFF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
};
constexpr std::array<std::uint32_t, 16> vgaColors = ansiColors;

constexpr double readableContrast = 4.5;

// Undoes the sRGB curve for each component before weighting it. The weights add up to 1, so the
// result runs from 0 for black to 1 for white.
double relativeLuminance(std::uint32_t rgb) {
    const auto linear = [](int component) {
        const double c = component / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    const Rgb c = rgbOf(rgb);
    return 0.2126 * linear(c.red) + 0.7152 * linear(c.green) + 0.0722 * linear(c.blue);
}

}  // namespace

// The name must be "linux" itself or continue with a hyphen; a longer word that merely begins with
// those letters gets the xterm palette.
TerminalPalette usualPaletteOf(std::string_view term) {
    return term == "linux" || term.starts_with("linux-") ? TerminalPalette::vga : TerminalPalette::xterm;
}

// The mask keeps the index inside the table for any input, but it also means that -1, the default
// colour, would read entry 15.
std::uint32_t usualRgbOf(int color, TerminalPalette palette) {
    const auto& values = palette == TerminalPalette::vga ? vgaColors : xtermColors;
    return values[static_cast<std::size_t>(color) & 0x0F];
}

// The order of the arguments does not matter. The ratio runs from 1 for equal luminances to 21 for
// black against white, and the 0.05 keeps the divisor above zero.
double contrastRatio(std::uint32_t a, std::uint32_t b) {
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Example with 8 colours and the xterm palette: 0x0000AA on black is first 4 on 0, whose contrast
// is only about 2.2. The search then settles on 6 on 0, the nearest pair that reaches 4.5.
TerminalColorPair terminalPairOf(std::uint32_t foreground, std::uint32_t background, ColorDepth depth,
                                 TerminalPalette palette) {
    const TerminalColorPair nearest{terminalColorOf(foreground, depth), terminalColorOf(background, depth)};
    if (depth != ColorDepth::eight && depth != ColorDepth::sixteen) return nearest;
    // Cells whose text is meant to be unseen keep their colours.
    if (foreground == background) return nearest;
    const auto readable = [&](int f, int b) {
        return contrastRatio(usualRgbOf(f, palette), usualRgbOf(b, palette)) >= readableContrast;
    };
    if (readable(nearest.foreground, nearest.background)) return nearest;
    // Nearness is reckoned with the PC's values of the colour numbers, as the nearest colour is.
    const int count = depth == ColorDepth::eight ? 8 : 16;
    // Either colour of the pair may change, and the distances of both are added. Ties keep the
    // pair met first, the one with the lower foreground and then the lower background.
    TerminalColorPair best = nearest;
    int bestDistance = std::numeric_limits<int>::max();
    for (int f = 0; f < count; ++f) {
        for (int b = 0; b < count; ++b) {
            if (!readable(f, b)) continue;
            const int d = distance(rgbOf(foreground), rgbOf(ansiColors[static_cast<std::size_t>(f)])) +
                          distance(rgbOf(background), rgbOf(ansiColors[static_cast<std::size_t>(b)]));
            if (d < bestDistance) {
                best = TerminalColorPair{f, b};
                bestDistance = d;
            }
        }
    }
    return best;
}

// Counts between two steps fall to the lower one: 88 colours are treated as 16. Fewer than 8 count
// as no colour at all.
ColorDepth colorDepthOf(int colors, bool noColorRequested) {
    if (noColorRequested || colors < 8) return ColorDepth::none;
    if (colors >= 0x1000000) return ColorDepth::direct;
    if (colors >= 256) return ColorDepth::indexed256;
    if (colors >= 16) return ColorDepth::sixteen;
    return ColorDepth::eight;
}

// The result is -1 when colours are not used, a palette number at the indexed depths, and the RGB
// value itself at direct depth, where the mask drops the top byte and keeps the number from going
// negative.
int terminalColorOf(std::uint32_t rgb, ColorDepth depth) {
    switch (depth) {
        case ColorDepth::none: return -1;
        case ColorDepth::eight: return nearestAnsi(rgbOf(rgb), 8);
        case ColorDepth::sixteen: return nearestAnsi(rgbOf(rgb), 16);
        case ColorDepth::indexed256: return nearestOf256(rgbOf(rgb));
        case ColorDepth::direct: return static_cast<int>(rgb & 0xFFFFFF);
    }
    return -1;
}

}  // namespace console::platform
