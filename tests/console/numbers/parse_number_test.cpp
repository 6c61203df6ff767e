// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/numbers/parse_number.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "support/float_bits.h"
#include "support/sweep_stride.h"

namespace console {
namespace {

using Kind = ParseOutcome::Kind;

const char* kindName(Kind k) {
    switch (k) {
    case Kind::value: return "value";
    case Kind::refused: return "refused";
    case Kind::overflow: return "Overflow";
    case Kind::typeMismatch: return "Type mismatch";
    }
    return "?";
}

struct Case {
    std::string line;
    Kind kind;
    std::uint32_t bits = 0;  // of the expected Single, for Kind::value
};

Case value(std::string line, float v) { return {std::move(line), Kind::value, test_support::floatBits(v)}; }
Case bits(std::string line, std::uint32_t b) { return {std::move(line), Kind::value, b}; }
Case outcome(std::string line, Kind k) { return {std::move(line), k}; }

// Values are compared bit for bit, so that -0 for +0 or a neighbouring Single is caught.
void expectAll(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        const ParseOutcome got = parseNumber(c.line);
        EXPECT_EQ(kindName(got.kind), std::string(kindName(c.kind))) << "line \"" << c.line << '"';
        if (got.kind == Kind::value && c.kind == Kind::value) {
            EXPECT_EQ(test_support::floatBits(got.value.value()), c.bits)
                << "line \"" << c.line << "\" gave " << got.value.value();
        }
    }
}

constexpr Kind refused = Kind::refused;
constexpr Kind overflow = Kind::overflow;
constexpr Kind mismatch = Kind::typeMismatch;

TEST(ParseNumber, DecimalForm) {
    expectAll({
        value("", 0.0f), value("    ", 0.0f), value("-", 0.0f), value(".", 0.0f),
        value("E", 0.0f), value("D", 0.0f), value("-E5", 0.0f),
        value("-0", 0.0f), value("-0.0E5", 0.0f), value("-000.000", 0.0f),
        value("12", 12.0f), value("+12", 12.0f), value("007", 7.0f), value(".5", 0.5f),
        value("5.", 5.0f), value("  12  ", 12.0f), value("-.25", -0.25f),
        value("1 2", 12.0f), value("- 5", -5.0f), value("1 . 5", 1.5f), value("1 E 3", 1000.0f),
        value("1 2 3", 123.0f), value("1E - 3 ", 0.001f), value("1E1 2", 1e12f),
        value("1E", 1.0f), value("1E+", 1.0f), value("1e-", 1.0f), value("2D3", 2000.0f),
        value("2d3", 2000.0f), bits("2e-3", 0x3B03126F), bits(".1", 0x3DCCCCCD),
        value("1E0000000000003", 1000.0f),
        value("..", 0.0f), value(". .", 0.0f), outcome("..5", refused),
        // Spaces after the second point that ends an empty mantissa: the exponent and the suffix
        // after them still count.
        value(".. E5", 0.0f), value(". .  !", 0.0f), value("..  #", 0.0f), value("- . . D 3 ", 0.0f),
        outcome(". . 5", refused), outcome("..  %", mismatch),
        outcome("2,5", refused), outcome("1.2.3", refused), outcome("5..", refused),
        outcome("12abc", refused), outcome("1;2", refused), outcome("1E3.5", refused),
        outcome("+-5", refused), outcome("12\x82", refused),
    });
}

TEST(ParseNumber, Suffixes) {
    expectAll({
        value("12%", 12.0f), value("12 %", 12.0f), value("12 % ", 12.0f), value("-32768%", -32768.0f),
        value("32767%", 32767.0f), outcome("32768%", mismatch), outcome("-32769%", mismatch),
        outcome("40000%", mismatch), outcome("1.5%", mismatch), outcome("1.0%", mismatch),
        outcome("1E2%", mismatch), outcome("1E%", mismatch), outcome("%", mismatch),
        value("0000000000012%", 12.0f), value("-0%", 0.0f),
        value("2147483647&", 2147483648.0f), outcome("2147483648&", mismatch),
        value("-2147483648&", -2147483648.0f), outcome("-2147483649&", mismatch),
        value("12&", 12.0f), outcome("1.5&", mismatch),
        value("1.5#", 1.5f), value("1.5!", 1.5f), value("1E3!", 1000.0f), outcome("12%%", refused),
        outcome("12%!", refused),
        // A sign cannot precede the "&": the empty decimal number before it has no integer form.
        outcome("-&H10", mismatch),
    });
}

TEST(ParseNumber, HexadecimalAndOctalForms) {
    expectAll({
        value("&H1F", 31.0f), value("&h1f", 31.0f), value("&Hff", 255.0f), value("&O17", 15.0f),
        value("&o17", 15.0f), value("&17", 15.0f), value("  &H1F  ", 31.0f), value("&HE", 14.0f),
        value("&HFFFF", -1.0f), value("&HFFFF&", 65535.0f), value("&HFFFF%", -1.0f),
        value("&H8000", -32768.0f), value("&H8000&", 32768.0f), value("&H7FFF%", 32767.0f),
        value("&H10000", 65536.0f), outcome("&H10000%", mismatch), value("&H10000&", 65536.0f),
        value("&H-10", -16.0f), value("&H+10", 16.0f), value("&-10", -8.0f), value("&H-0", 0.0f),
        value("&HFFFFFFFF", -1.0f), outcome("&HFFFFFFFF&", mismatch), value("&H7FFFFFFF&", 2147483648.0f),
        value("&O37777777777", -1.0f), value("&H1F!", 31.0f), value("&H1F#", 31.0f),
        value("&", 0.0f), value("&H", 0.0f), value("&O", 0.0f), value("&H-", 0.0f),
        outcome("&H%", mismatch), outcome("&H&", mismatch),
        outcome("&8", refused), outcome("&O8", refused), outcome("&H 1F", refused),
        outcome("& H1F", refused), outcome("&H1G", refused),
        // No spaces inside these forms, so a suffix after a space is left over.
        outcome("&HFFFF &", refused),
        // Beyond 32 bits: an error, judged by value, and still behind the suffix check.
        outcome("&H100000000", overflow), outcome("&H100000000%", mismatch),
        outcome("&H100000000&", mismatch), outcome("&H100000000!", overflow),
        outcome("&H100000000X", overflow), outcome("&O40000000000", overflow),
        outcome("&H-80000001", overflow), value("&H-80000000", -2147483648.0f),
        value("&H-80000000&", -2147483648.0f), value("&H00000000FF", 255.0f),
        value("&O0000000000000000017", 15.0f),
    });
}

TEST(ParseNumber, RangeAndRounding) {
    expectAll({
        outcome("1E39", overflow), outcome("1E309", overflow), outcome("1E99999", overflow),
        outcome("1E39X", overflow), outcome("-1E39", overflow), outcome("1E999%", mismatch),
        outcome("1E39#", overflow),
        bits("3.4028235E+38", 0x7F7FFFFF), bits("-3.4028235E+38", 0xFF7FFFFF),
        outcome("3.4028236E+38", overflow),
        // Only a mantissa without a non-zero digit is forced to +0; a tiny negative value rounds to -0.
        value("1E-50", 0.0f), bits("-1E-50", 0x80000000), bits("1E-40", 0x000116C2),
        bits("1.4E-45", 0x00000001), value("0E99999", 0.0f), value("1E-99999", 0.0f),
        // Rounding straight to binary32 would give the next Single up; the binary64 in between is
        // the exact tie 1 + 2^-24, which goes to even.
        value("1.00000005960464478", 1.0f),
        // The 19th digit reads as 0: with it the value would be the tie that rounds up (0x5F000002).
        bits("9223373686122216448", 0x5F000001), bits("9223373686122216449", 0x5F000001),
        value("16777217", 16777216.0f), value("16777219", 16777220.0f),
    });
}

TEST(ParseNumber, LongLines) {
    const std::string zeros(200, '0');
    expectAll({
        outcome(std::string(255, '1'), overflow),
        outcome("1" + std::string(254, '0'), overflow),
        value(std::string(255, ' '), 0.0f),
        value(std::string(255, '0'), 0.0f),
        value(zeros + "1", 1.0f),
        value(zeros + "1%", 1.0f),
        value("." + std::string(253, '0') + "1", 0.0f),
        value("." + zeros + "1E+201", 1.0f),
        outcome("." + zeros + "1E+240", overflow),
        bits("1" + std::string(38, '0'), 0x7E967699),
        bits("1" + std::string(20, '0') + "." + std::string(60, '9') + "E+18", 0x7E967699),
        value("1" + std::string(30, '0') + "E-30", 1.0f),
        outcome("1E" + std::string(250, '9'), overflow),
        value("1E-" + std::string(250, '9'), 0.0f),
        value(std::string(200, '9') + "E-" + std::string(50, '9'), 0.0f),
        outcome(std::string(254, '1') + "X", overflow),
        outcome("1" + std::string(253, ' ') + "X", refused),
    });
}

// Plain decimals (at most 18 significant digits, so nothing is cut) must agree with the C
// library's own reading of the same text with the spaces taken out.
TEST(ParseNumber, AgreesWithStrtodOnPlainDecimals) {
    std::mt19937 random(20240517);
    auto below = [&](unsigned n) { return static_cast<unsigned>(random() % n); };
    auto digit = [&](unsigned from) { return static_cast<char>('0' + from + below(10 - from)); };
    for (int i = 0; i < 20000; ++i) {
        std::string text;
        if (below(3) == 0) text += below(2) ? '-' : '+';
        std::string mantissa(below(4) == 0 ? below(30) : 0, '0');
        mantissa += digit(1);
        for (unsigned n = below(18); n > 0; --n) mantissa += digit(0);
        mantissa += std::string(below(4) == 0 ? below(30) : 0, '0');
        if (below(3) != 0) mantissa.insert(below(static_cast<unsigned>(mantissa.size()) + 1), ".");
        text += mantissa;
        if (below(2) == 0) {
            text += below(2) ? 'E' : 'e';
            if (below(2) == 0) text += below(2) ? '-' : '+';
            for (unsigned n = below(4); n > 0; --n) text += digit(0);
        }

        std::string typed;
        for (char c : text) {
            while (below(6) == 0) typed += ' ';
            typed += c;
        }
        const double reference = std::strtod(text.c_str(), nullptr);
        const std::optional<Single> expected = roundToSingle(reference);
        const ParseOutcome got = parseNumber(typed);
        SCOPED_TRACE("line \"" + typed + '"');
        if (!expected) {
            EXPECT_EQ(got.kind, Kind::overflow);
        } else {
            ASSERT_EQ(got.kind, Kind::value);
            EXPECT_EQ(test_support::floatBits(got.value.value()),
                      test_support::floatBits(expected->value()));
        }
    }
}

// Arbitrary lines, most of them from the number alphabet, give one of the four outcomes, a finite
// value and no change to errno.
TEST(ParseNumber, ArbitraryLinesGiveAnOutcome) {
    static constexpr char alphabet[] = "0123456789000  +-..EeDdEe&&HhOo%!#FfA";
    static constexpr char others[] = {',', 'X', '\0', '\xFF', '\x82', '\t', '8', ';', '$'};
    std::mt19937 random(1983);
    auto below = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
    int values = 0;
    for (int i = 0; i < 200000; ++i) {
        // Short lines often parse; long ones exercise the digit and exponent bounds.
        const std::size_t length = below(2) ? below(16) : below(256);
        std::string line;
        for (std::size_t n = 0; n < length; ++n) {
            line += below(10) != 0 ? alphabet[below(sizeof alphabet - 1)] : others[below(sizeof others)];
        }
        errno = 12345;
        const ParseOutcome got = parseNumber(line);
        ASSERT_EQ(errno, 12345) << "line \"" << line << '"';
        switch (got.kind) {
        case Kind::value:
            ++values;
            ASSERT_TRUE(std::isfinite(got.value.value())) << "line \"" << line << '"';
            break;
        case Kind::refused:
        case Kind::overflow:
        case Kind::typeMismatch:
            break;
        default:
            FAIL() << "no outcome for line \"" << line << '"';
        }
    }
    EXPECT_GT(values, 1000);  // the generator must reach the value path, or the test proves little
}

// The lines read in line (one to seven digits alone) against the general way: every line of up to
// five digits, and lines of six and seven; and short lines that only look like them.
TEST(ParseNumber, TheLinesReadInLineAreTheGeneralOutcome) {
    int mismatches = 0;
    const auto check = [&](const std::string& line) {
        const ParseOutcome fast = parseNumber(line);
        const ParseOutcome general = detail::parseAnyLine(line);
        const bool same = fast.kind == general.kind &&
                          (fast.kind != Kind::value ||
                           test_support::floatBits(fast.value.value()) == test_support::floatBits(general.value.value()));
        if (!same && ++mismatches <= 10) ADD_FAILURE() << "line \"" << line << '"';
    };
    const std::uint32_t stride = test_support::sweepStride(7);
    for (std::size_t digits = 1; digits <= 7; ++digits) {
        std::uint32_t count = 1;
        for (std::size_t i = 0; i < digits; ++i) count *= 10;
        const std::uint32_t step = digits <= 5 ? 1 : (digits == 6 ? 7 : 101) * stride;
        for (std::uint32_t n = 0; n < count; n += step) {
            std::string line = std::to_string(n);
            line.insert(0, digits - line.size(), '0');
            check(line);
        }
        check(std::string(digits, '9'));
    }
    for (const char* line : {"", " ", "1 ", " 1", "12a", "1.5", "-3", "+4", "1E3", "&H10", "12%", "12345678", "99999999",
                             "0000000", "1234567 ", "/", ":", "1:2", "12/4"}) {
        check(line);
    }
    EXPECT_EQ(mismatches, 0);
}

}  // namespace
}  // namespace console
