// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace console {

// Statement errors (1-255) and the program's other stop codes; their texts are in the message table.
// The break's code is the number of its "*Break*" message.
namespace errors {
inline constexpr std::uint16_t illegalFunctionCall = 5;
inline constexpr std::uint16_t overflow = 6;
inline constexpr std::uint16_t outOfMemory = 7;
inline constexpr std::uint16_t divisionByZero = 11;
inline constexpr std::uint16_t typeMismatch = 13;
inline constexpr std::uint16_t deviceIoError = 57;
inline constexpr std::uint16_t inputPastEndOfFile = 62;
inline constexpr std::uint16_t breakError = 0x800D;
}  // namespace errors

}  // namespace console
