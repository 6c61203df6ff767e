// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string_view>

namespace console::platform {

// How many colours the terminal can show, from its database and the NO_COLOR convention. A
// database that offers direct colour says so with 2^24 colours (and its RGB capability).
enum class ColorDepth { none, eight, sixteen, indexed256, direct };

ColorDepth colorDepthOf(int colors, bool noColorRequested);

// The terminal's colour number nearest to 0xRRGGBB: the value itself in direct colour, else an
// index of the 256-colour cube and grey ramp, else an ANSI colour; -1 for the terminal's own.
int terminalColorOf(std::uint32_t rgb, ColorDepth depth);

// The values a terminal of that TERM usually gives its first 16 colours: xterm's, or the VGA
// palette of the Linux console.
enum class TerminalPalette { xterm, vga };
TerminalPalette usualPaletteOf(std::string_view term);

struct TerminalColorPair {
    int foreground = -1;
    int background = -1;
    friend bool operator==(const TerminalColorPair&, const TerminalColorPair&) = default;
};

// The terminal's colours for text in `foreground` on `background` (0xRRGGBB). Where the depth
// shows the exact colours, each is its nearest; with 8 or 16 colours, whose values the theme
// sets, the nearest pair that stays readable with the usual palette (a contrast of 4.5:1).
TerminalColorPair terminalPairOf(std::uint32_t foreground, std::uint32_t background, ColorDepth depth,
                                 TerminalPalette palette);

// The contrast ratio of two colours (0xRRGGBB), from 1 to 21, as the web's accessibility rules
// reckon it.
double contrastRatio(std::uint32_t a, std::uint32_t b);
// What a terminal colour number of the first 16 shows with the usual palette.
std::uint32_t usualRgbOf(int color, TerminalPalette palette);

}  // namespace console::platform
