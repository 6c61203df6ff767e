// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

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

}  // namespace console
