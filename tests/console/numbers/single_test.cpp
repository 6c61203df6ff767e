// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/numbers/single.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <optional>

#include "console/failure/error_codes.h"
#include "console/failure/failure.h"

namespace {

using namespace console;

// The error an operation raises, or nothing when it completes.
std::optional<std::uint16_t> errorOf(const std::function<void()>& operation) {
    // Only a Failure becomes a result; another exception passes through, and GoogleTest reports it
    // as a failed test.
    try {
        operation();
    } catch (const Failure& failure) {
        return failure.code;
    }
    return std::nullopt;
}

// Comparing bits tells apart what == on floats treats as equal, such as -0 and +0.
std::uint32_t bitsOf(Single s) {
    const float value = s.value();
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

TEST(Single, ArithmeticThatFailsRaisesItsError) {
    struct Case {
        const char* what;
        std::function<void()> operation;
        // Empty means that the operation must complete without raising.
        std::optional<std::uint16_t> error;
    };
    // The largest Single is 0x1.fffffep127, and 0x1.ffffffp127 lies halfway between it and 2^128.
    // That tie would round to 2^128, so it overflows, while the double just below it still rounds
    // down and fits.
    const Case cases[] = {
        {"the largest Single", [] { Single(Wide{0x1.fffffep127}); }, std::nullopt},
        {"just below the rounding limit", [] { Single(Wide{0x1.fffffefffffffp127}); }, std::nullopt},
        {"overflow on store", [] { Single(Wide{0x1.ffffffp127}); }, errors::overflow},
        {"negative overflow on store", [] { Single(Wide{-1e39}); }, errors::overflow},
        {"overflow of the wide result", [] { Wide{1e308} * Wide{10.0}; }, errors::overflow},
        {"division by zero", [] { Wide{1.0} / Wide{0.0}; }, errors::divisionByZero},
        {"negative by minus zero", [] { Wide{-3.0} / Wide{-0.0}; }, errors::divisionByZero},
        {"0/0 is invalid, an overflow", [] { Wide{0.0} / Wide{0.0}; }, errors::overflow},
        {"a quotient that fits", [] { Single(Wide{1.0} / Wide{3.0}); }, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(errorOf(c.operation), c.error) << c.what;
}

TEST(Single, StoringRoundsToNearestTiesToEven) {
    EXPECT_EQ(bitsOf(Single(Wide{0.1})), 0x3DCCCCCDu);
    // Singles are 2 apart from 2^24 on, so 16777217 and 16777219 are both ties: the first goes
    // down to 16777216, the second up to 16777220.
    EXPECT_EQ(Single(Wide{16777217.0}).value(), 16777216.0f) << "the tie goes to the even neighbour";
    EXPECT_EQ(Single(Wide{16777219.0}).value(), 16777220.0f);
    EXPECT_EQ(bitsOf(Single(Wide{0x1p-149})), 1u) << "the smallest subnormal";
}

TEST(Single, FloorAndComparison) {
    struct Case {
        double value;
        double floor;
    };
    // The negative rows tell floor from truncation, which would turn -0.5 into 0 and -2.5 into -2.
    // The last value needs 25 significant bits, one more than a Single holds.
    const Case cases[] = {{2.5, 2.0}, {-0.5, -1.0}, {-2.0, -2.0}, {-2.5, -3.0}, {0.0, 0.0}, {-16777215.5, -16777216.0}};
    for (const Case& c : cases) EXPECT_EQ(floorOf(Wide{c.value}).value, c.floor) << c.value;
    EXPECT_TRUE(sameNumber(Wide{-0.0}, Wide{0.0})) << "-0 equals +0";
    EXPECT_EQ(compareNumbers(Wide{-1.0}, Wide{0.0}), Comparison::less);
    EXPECT_EQ(compareNumbers(Wide{0.5}, Wide{0.25}), Comparison::greater);
}

}  // namespace
