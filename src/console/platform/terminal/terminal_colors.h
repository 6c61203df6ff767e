#pragma once

#include <cstdint>

namespace console::platform {

// How many colours the terminal can show, from its database and the NO_COLOR convention. A
// database that offers direct colour says so with 2^24 colours (and its RGB capability).
enum class ColorDepth { none, eight, sixteen, indexed256, direct };

ColorDepth colorDepthOf(int colors, bool noColorRequested);

// The terminal's colour number nearest to 0xRRGGBB: the value itself in direct colour, else an
// index of the 256-colour cube and grey ramp, else an ANSI colour; -1 for the terminal's own.
int terminalColorOf(std::uint32_t rgb, ColorDepth depth);

}  // namespace console::platform
