#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "console/numbers/single.h"

namespace console {

// The one text form of a number: a sign character (a space, or "-") and then the digits part, at
// most seven significant digits with no zero before the point, and the exponent form (1E+07,
// 1.2E-07) outside the fixed range. 2 to 13 bytes; nothing follows the last digit.
std::string numberText(Single v);

// The same text in a buffer of fixed size, for the callers that only show it.
struct NumberTextBuffer {
    std::array<char, 16> bytes{};  // the longest text and a few bytes for a caller to add
    std::size_t length = 0;
    std::string_view text() const { return {bytes.data(), length}; }
};
NumberTextBuffer numberTextBuffer(Single v);

}  // namespace console
