// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace console {

// The codes of the key source's table that the entry line acts on: the edit codes of the editing
// keys and of the control characters typed as edits.
namespace editCodes {
enum EditCode : std::uint8_t {
    wordLeft = 0x02,
    breakKey = 0x03,
    eraseToEnd = 0x05,
    wordRight = 0x06,
    backspace = 0x08,
    tab = 0x09,
    lineFeed = 0x0A,
    home = 0x0B,
    accept = 0x0D,
    end = 0x0E,
    insertToggle = 0x12,
    keyLine = 0x14,
    eraseLine = 0x15,
    right = 0x1C,
    left = 0x1D,
    del = 0x7F,
};
}  // namespace editCodes

// Characters 80h, FEh and FFh pass through the table under pseudo scan codes, and come out as a
// Named key (80h) or as Edit keys (FEh, FFh) with these codes.
inline constexpr std::uint8_t character80Scan = 0xFD;
inline constexpr std::uint8_t characterFEScan = 0xFE;
inline constexpr std::uint8_t characterFFScan = 0xFF;
inline constexpr std::uint8_t character80NamedCode = 0x80;
inline constexpr std::uint8_t characterFEEditCode = 0x10;
inline constexpr std::uint8_t characterFFEditCode = 0xFF;

}  // namespace console
