// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string_view>

namespace console {

namespace messages {
inline constexpr std::uint16_t statementErrorBase = 0x1000;
inline constexpr std::uint16_t unprintableError = 0x10FF;
inline constexpr std::uint16_t redoFromStart = 0x8000;
inline constexpr std::uint16_t hitAnyKey = 0x8007;
inline constexpr std::uint16_t in = 0x8008;
inline constexpr std::uint16_t module = 0x800B;
inline constexpr std::uint16_t atAddress = 0x800C;
inline constexpr std::uint16_t breakReport = 0x800D;
}  // namespace messages

// The text of a message number, looked up by exact number; "Unprintable error" when it has none.
std::string_view messageText(std::uint16_t number);
// The text of statement error n (1 to 255).
std::string_view statementErrorMessage(std::uint16_t error);

}  // namespace console
