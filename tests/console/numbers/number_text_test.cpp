// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/numbers/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>

#include "support/exact_number_text.h"
#include "support/float_bits.h"
#include "support/sweep_stride.h"

namespace console {
namespace {

// Gives the table values at the edges of the format by exact bit pattern, with no dependence on
// how a decimal literal rounds.
float fromBits(std::uint32_t bits) { return test_support::floatOfBits(bits); }

// The expected text includes the leading character: a space for zero and positive values, a minus
// for negative ones.
struct Case {
    const char* what;
    float v;
    const char* text;
};

// Up to seven significant digits are kept, with halves rounded away from zero: 12345665 becomes
// 1.234567E+07, where rounding to even would give 1.234566E+07. Fixed form needs the rounded
// digits to fit in seven places on either side of the point, so .05 stays fixed while .01234567,
// with eight decimals, becomes 1.234567E-02.
const Case cases[] = {
    {"zero", 0.0f, " 0"},
    {"negative zero", -0.0f, " 0"},
    {"whole", 7.0f, " 7"},
    {"negative, no space before the minus", -3.0f, "-3"},
    {"two digits", 42.0f, " 42"},
    {"no zero before the point", 0.5f, " .5"},
    {"negative fraction", -0.25f, "-.25"},
    {"mixed", 1.5f, " 1.5"},
    {"inexact tenth", 0.1f, " .1"},
    {"one third", 1.0f / 3.0f, " .3333333"},
    {"two thirds rounds up", 2.0f / 3.0f, " .6666667"},
    {"inexact three places", 123.456f, " 123.456"},
    {"seven digits", 1234567.0f, " 1234567"},
    {"half rounds up", 1234567.5f, " 1234568"},
    {"carry through nines", 1234999.5f, " 1235000"},
    {"largest fixed whole power", 1000000.0f, " 1000000"},
    {"largest seven-digit whole", 9999999.0f, " 9999999"},
    {"ten million is exponent form", 10000000.0f, " 1E+07"},
    {"eight digits", 12345670.0f, " 1.234567E+07"},
    {"8th digit 5 rounds up", 12345675.0f, " 1.234568E+07"},
    {"8th digit 5 rounds up after an even digit too", 12345665.0f, " 1.234567E+07"},
    {"largest whole Single below 2^24 rounds", 16777215.0f, " 1.677722E+07"},
    {"seven nines in fixed form", 99999.99f, " 99999.99"},
    {"x = -7 keeps the fixed form", 0.0000001f, " .0000001"},
    {"x = -8 is exponent form", 0.00000012f, " 1.2E-07"},
    {"x = -8 with two digits", 0.00000015f, " 1.5E-07"},
    {"leading zeros after the point", 0.0000012f, " .0000012"},
    {"one zero after the point", 0.05f, " .05"},
    {"seven decimals", 0.1234567f, " .1234567"},
    {"eight decimals", 0.01234567f, " 1.234567E-02"},
    {"large power of ten", 1e20f, " 1E+20"},
    {"small power of ten rounds up from nines", 1e-20f, " 1E-20"},
    {"negative exponent form", -1e-20f, "-1E-20"},
    {"carry into a new leading digit", 0.01f, " .01"},
    {"nines kept below a tenth", fromBits(0x3DCCCCCC), " 9.999999E-02"},
    {"largest Single", fromBits(0x7F7FFFFF), " 3.402823E+38"},
    {"longest text", -fromBits(0x7F7FFFFF), "-3.402823E+38"},
    {"smallest normal Single", fromBits(0x00800000), " 1.175494E-38"},
    {"largest subnormal", fromBits(0x007FFFFF), " 1.175494E-38"},
    {"smallest positive Single", fromBits(0x00000001), " 1.401298E-45"},
};

// Checks two implementations against one table: the code under test and the exact reference. A
// mismatch in the second means the reference itself is wrong, and the random comparison below
// would prove nothing.
TEST(NumberText, TypicalValuesAndEdgeCases) {
    for (const auto& c : cases) {
        EXPECT_EQ(numberText(Single::fromFloat(c.v)).text(), c.text) << c.what;
        // The reference the random and exhaustive checks rely on must agree with the table too.
        EXPECT_EQ(test_support::exactNumberText(c.v), c.text) << c.what << " (exact reference)";
    }
}

TEST(NumberText, AgreesWithExactReferenceOnRandomBitPatterns) {
    constexpr int samples = 1'000'000;
    // The fixed seed makes every run test the same patterns, so a reported failure can be
    // repeated.
    std::mt19937 bits(20240611);
    int mismatches = 0;
    for (int i = 0; i < samples; ++i) {
        // Drawing bits instead of values spreads the samples evenly over the exponents, so very
        // small and very large numbers come up as often as ordinary ones.
        const float v = test_support::floatOfBits(static_cast<std::uint32_t>(bits()));
        // Infinities and NaNs, 1 in 256 of all patterns, are left out of the comparison.
        if (!std::isfinite(v)) continue;
        const std::string expected = test_support::exactNumberText(v);
        const std::string actual(numberText(Single::fromFloat(v)).text());
        // Each mismatch is counted but only the first ten are printed, so a broad failure stays
        // readable and the final check still gives the total.
        if (actual != expected && ++mismatches <= 10) {
            ADD_FAILURE() << "bits 0x" << std::hex << test_support::floatBits(v) << ": " << actual
                          << " instead of " << expected;
        }
    }
    EXPECT_EQ(mismatches, 0);
}

// The whole numbers 1 to 9,999,999, whose text is worked out in line, against the general way.
TEST(NumberText, TheWholeNumbersWorkedOutInLineAreTheGeneralText) {
    // Sets how many numbers the sweep skips between checks; a stride above 1 leaves gaps, which
    // the loop over powers of ten fills where they matter most.
    const std::uint32_t stride = test_support::sweepStride(97);
    int mismatches = 0;
    const auto check = [&](std::uint32_t n) {
        // The conversion is exact: a float holds every whole number up to 16,777,216, and the
        // largest n here is 10,000,001.
        const Single v = Single::fromFloat(static_cast<float>(n));
        if (numberText(v).text() != detail::anyNumberText(v).text() && ++mismatches <= 10) {
            ADD_FAILURE() << n << ": " << numberText(v).text() << " instead of " << detail::anyNumberText(v).text();
        }
    };
    for (std::uint32_t n = 1; n < 10'000'000; n += stride) check(n);
    // Every power of ten and its neighbours, where the count of digits changes, whatever the stride.
    for (std::uint32_t power = 1; power <= 10'000'000; power *= 10) {
        // For 1000 this checks 999, 1000 and 1001. The last power also takes in 10,000,000 and
        // 10,000,001, just past the range worked out in line, so the handover to the general way
        // is covered.
        for (const std::uint32_t n : {power - 1, power, power + 1}) {
            // Leaves out the 0 that comes from 1 - 1, which lies below the range under test.
            if (n >= 1) check(n);
        }
    }
    EXPECT_EQ(mismatches, 0);
}

}  // namespace
}  // namespace console
