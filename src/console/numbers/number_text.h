// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "console/platform/hot_inline.h"

#include "console/numbers/single.h"

namespace console {

// A number's text, in a buffer of fixed size: its callers only show it.
struct NumberText {
    std::array<char, 16> bytes{};  // the longest text and a few bytes for a caller to add
    std::size_t length = 0;
    std::string_view text() const { return {bytes.data(), length}; }
};

// The one text form of a number: a sign character (a space, or "-") and then the digits part, at
// most seven significant digits with no zero before the point, and the exponent form (1E+07,
// 1.2E-07) outside the fixed range. 2 to 13 bytes; nothing follows the last digit.
NumberText numberText(Single v);

namespace detail {
// Zero, the negative numbers and those that are not whole or reach 10^7.
NumberText anyNumberText(Single v);
// "00" to "99".
inline constexpr std::array<char, 200> digitPairs = [] {
    std::array<char, 200> pairs{};
    for (std::size_t i = 0; i < 100; ++i) {
        pairs[2 * i] = static_cast<char>('0' + i / 10);
        pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
    return pairs;
}();
}  // namespace detail

// Positive whole numbers below 10^7, every counter and coefficient of the quiz, are exact in seven
// digits and always in the fixed form: their text is a space and their decimal digits, worked out
// where they are needed.
COMBUSTION_HOT_INLINE NumberText numberText(Single v) {
    const float value = v.value();
    if (value >= 1.0f && value < 1e7f) {
        const auto whole = static_cast<std::uint32_t>(value);
        if (static_cast<float>(whole) == value) {
            NumberText buffer;
            buffer.bytes[0] = ' ';
            if (whole < 10) {
                buffer.bytes[1] = static_cast<char>('0' + whole);
                buffer.length = 2;
                return buffer;
            }
            if (whole < 100) {
                buffer.bytes[1] = static_cast<char>('0' + whole / 10);
                buffer.bytes[2] = static_cast<char>('0' + whole % 10);
                buffer.length = 3;
                return buffer;
            }
            // Counted first, then written from the last, two at a time.
            const std::size_t count = whole < 1000 ? 3 : whole < 10000 ? 4 : whole < 100000 ? 5 : whole < 1000000 ? 6 : 7;
            buffer.length = count + 1;
            std::uint32_t rest = whole;
            std::size_t end = count + 1;
            while (rest >= 100) {
                const std::uint32_t pair = rest % 100;
                rest /= 100;
                end -= 2;
                std::memcpy(&buffer.bytes[end], &detail::digitPairs[2 * pair], 2);
            }
            if (rest >= 10) {
                std::memcpy(&buffer.bytes[1], &detail::digitPairs[2 * rest], 2);
            } else {
                buffer.bytes[1] = static_cast<char>('0' + rest);
            }
            return buffer;
        }
    }
    return detail::anyNumberText(v);
}

}  // namespace console
