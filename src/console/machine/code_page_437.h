// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace console::machine {

// The character a code page 437 code shows on a PC screen (codes below 20h show symbols; 00h is a
// blank, FFh a no-break space).
char32_t unicodeOfCodePage437(std::uint8_t code);
// The same character as UTF-8.
std::string utf8OfCodePage437(std::uint8_t code);
// The code that shows this character, for the printable ones (20h to FFh); nothing otherwise.
std::optional<std::uint8_t> codePage437Of(char32_t character);
// A whole code page 437 text as UTF-8.
std::string utf8OfCodePage437Text(const std::string& text);

}  // namespace console::machine
