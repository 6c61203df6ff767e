// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

namespace console {

// An intermediate result of arithmetic between Singles. It is carried in binary64, which is exact
// for every value the quiz computes (whole numbers below 2^24 and their halves); only storing it
// into a Single rounds it.
struct Wide {
    double value = 0.0;
    constexpr Wide() = default;
    constexpr Wide(double v) : value(v) {}  // NOLINT(google-explicit-constructor): literals mix freely
};

// IEEE 754 binary32, the type of every number the quiz stores.
class Single {
public:
    constexpr Single() = default;
    // Rounds to the nearest binary32, ties to even. A NaN or a result beyond the largest finite
    // Single is a fatal "Overflow".
    explicit Single(Wide w);
    static constexpr Single fromFloat(float f) { Single s; s.value_ = f; return s; }

    constexpr float value() const { return value_; }
    constexpr operator Wide() const { return Wide{static_cast<double>(value_)}; }  // NOLINT

private:
    float value_ = 0.0f;
};

// The nearest binary32 (ties to even, subnormals included), or nothing for a NaN or a value whose
// rounding lies beyond the largest finite Single (magnitude 2^128 - 2^103 or more).
std::optional<Single> roundToSingle(double v);

// Every operator checks its result: an invalid operation or an overflow is a fatal "Overflow",
// a division of a non-zero value by zero a fatal "Division by zero".
Wide operator+(Wide a, Wide b);
Wide operator-(Wide a, Wide b);
Wide operator*(Wide a, Wide b);
Wide operator/(Wide a, Wide b);
Wide operator-(Wide a);

// The greatest whole number not above v, still as an intermediate value.
Wide floorOf(Wide v);

enum class Comparison { less, equal, greater };
// Exact comparison, no tolerance; +0 and -0 are equal.
Comparison compareNumbers(Wide a, Wide b);
inline bool sameNumber(Wide a, Wide b) { return compareNumbers(a, b) == Comparison::equal; }
// The same for two Singles, compared as they are: widening them changes neither value nor order.
inline bool sameNumber(Single a, Single b) { return !(a.value() < b.value()) && !(a.value() > b.value()); }

}  // namespace console
