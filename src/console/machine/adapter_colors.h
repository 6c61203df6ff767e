// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>

namespace console::machine {

// The 16 colours of the PC's colour adapters as 0xRRGGBB, by colour number: 0 black ... 6 brown,
// 7 white, 8 to 15 their bright variants, 15 bright white.
inline constexpr std::array<std::uint32_t, 16> adapterColorRgb = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

}  // namespace console::machine
