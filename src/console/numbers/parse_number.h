// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

#include "console/numbers/single.h"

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

}  // namespace console
