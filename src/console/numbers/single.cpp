// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/numbers/single.h"

#include <cmath>
#include <limits>

#include "console/failure/error_codes.h"
#include "console/failure/failure.h"

namespace console {

namespace {

// Below this magnitude a binary64 rounds to a finite binary32; from it on, to infinity.
constexpr double singleOverflowThreshold = 0x1.ffffffp127;  // 2^128 - 2^103

// One comparison finds both: a NaN compares false.
Wide checked(double result) {
    if (!(std::fabs(result) <= std::numeric_limits<double>::max())) {
        raiseFailure(errors::overflow, places::arithmeticResult);
    }
    return Wide{result};
}

}  // namespace

std::optional<Single> roundToSingle(double v) {
    if (!(std::fabs(v) < singleOverflowThreshold)) return std::nullopt;
    return Single::fromFloat(static_cast<float>(v));
}

Single::Single(Wide w) {
    const auto rounded = roundToSingle(w.value);
    if (!rounded) raiseFailure(errors::overflow, places::storedResult);
    value_ = rounded->value();
}

Wide operator+(Wide a, Wide b) { return checked(a.value + b.value); }
Wide operator-(Wide a, Wide b) { return checked(a.value - b.value); }
Wide operator*(Wide a, Wide b) { return checked(a.value * b.value); }
Wide operator-(Wide a) { return Wide{-a.value}; }

Wide operator/(Wide a, Wide b) {
    if (b.value == 0.0) {
        // 0/0 is the invalid operation, reported as an overflow.
        raiseFailure(a.value == 0.0 || std::isnan(a.value) ? errors::overflow : errors::divisionByZero,
                     places::division);
    }
    return checked(a.value / b.value);
}

Wide floorOf(Wide v) { return Wide{std::floor(v.value)}; }

Comparison compareNumbers(Wide a, Wide b) {
    if (a.value < b.value) return Comparison::less;
    if (a.value > b.value) return Comparison::greater;
    return Comparison::equal;
}

}  // namespace console
