// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

namespace console::platform {

// The length of the well-formed UTF-8 character at the start of `text` (1 for ASCII), or 0 when
// its first bytes start none: overlong forms, surrogates and values past 10FFFFh are not well
// formed. Text from outside (arguments, names) is checked with it before it is shown or stored.
inline std::size_t utf8CharacterLength(std::string_view text) {
    if (text.empty()) return 0;
    const auto byteAt = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byteAt(0);
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) length = 2;
    else if (lead == 0xE0) length = 3, low = 0xA0;
    else if (lead == 0xED) length = 3, high = 0x9F;
    else if (lead >= 0xE1 && lead <= 0xEF) length = 3;
    else if (lead == 0xF0) length = 4, low = 0x90;
    else if (lead >= 0xF1 && lead <= 0xF3) length = 4;
    else if (lead == 0xF4) length = 4, high = 0x8F;
    if (length == 0 || text.size() < length) return 0;
    if (byteAt(1) < low || byteAt(1) > high) return 0;
    for (std::size_t i = 2; i < length; ++i) {
        if (byteAt(i) < 0x80 || byteAt(i) > 0xBF) return 0;
    }
    return length;
}

// Text from outside (an argument, a path) as a message shows it: control characters (C0, DEL and
// C1) and bytes that are not UTF-8 as C escapes, so that nothing in it can break the line or send
// a sequence to the terminal, and what it shows is always well-formed UTF-8.
inline std::string printableText(std::string_view text) {
    std::string shown;
    const auto escapeByte = [&](unsigned char byte) {
        static constexpr char digits[] = "0123456789ABCDEF";
        shown += "\\x";
        shown += digits[byte >> 4];
        shown += digits[byte & 0x0F];
    };
    while (!text.empty()) {
        const auto byte = static_cast<unsigned char>(text.front());
        if (byte >= 0x20 && byte < 0x7F) {
            shown += static_cast<char>(byte);
            text.remove_prefix(1);
            continue;
        }
        if (byte < 0x80) {
            switch (byte) {
                case '\a': shown += "\\a"; break;
                case '\b': shown += "\\b"; break;
                case '\t': shown += "\\t"; break;
                case '\n': shown += "\\n"; break;
                case '\v': shown += "\\v"; break;
                case '\f': shown += "\\f"; break;
                case '\r': shown += "\\r"; break;
                case 0x1B: shown += "\\e"; break;
                default: escapeByte(byte); break;
            }
            text.remove_prefix(1);
            continue;
        }
        const std::size_t length = utf8CharacterLength(text);
        const bool c1Control = length == 2 && byte == 0xC2 && static_cast<unsigned char>(text[1]) < 0xA0;
        if (length == 0 || c1Control) {
            const std::size_t bad = std::max<std::size_t>(length, 1);
            for (std::size_t i = 0; i < bad; ++i) escapeByte(static_cast<unsigned char>(text[i]));
            text.remove_prefix(bad);
            continue;
        }
        shown += text.substr(0, length);
        text.remove_prefix(length);
    }
    return shown;
}

}  // namespace console::platform
