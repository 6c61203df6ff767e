// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string_view>

#include "console/numbers/single.h"
#include "console/platform/hot_inline.h"

namespace console {

struct ParseOutcome {
    // refused: the line is not one number followed only by spaces. overflow and typeMismatch are
    // the errors 6 and 13, which the entry line reports before asking again.
    enum class Kind { value, refused, overflow, typeMismatch };
    Kind kind = Kind::refused;
    Single value;  // meaningful for Kind::value
};

// Reads a typed line (up to 255 bytes of code page 437) as one decimal, hexadecimal (&H) or octal
// (&O, &) number with an optional type suffix % & ! #. Has no side effects and never stops the
// program: every error becomes an outcome.
ParseOutcome parseNumber(std::string_view line);

namespace detail {
// Every line but a few digits alone.
ParseOutcome parseAnyLine(std::string_view line);
}  // namespace detail

// The common line, a few digits and nothing else, is its whole number, exact in a Single: worked
// out where it is read.
COMBUSTION_HOT_INLINE ParseOutcome parseNumber(std::string_view line) {
    if (!line.empty() && line.size() <= 7) {
        std::uint32_t whole = 0;
        bool digits = true;
        for (const char c : line) {
            digits = digits && c >= '0' && c <= '9';
            whole = whole * 10 + static_cast<std::uint32_t>(static_cast<unsigned char>(c) - '0');
        }
        if (digits) return {ParseOutcome::Kind::value, Single::fromFloat(static_cast<float>(whole))};
    }
    return detail::parseAnyLine(line);
}

}  // namespace console
