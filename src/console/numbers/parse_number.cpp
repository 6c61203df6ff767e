// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/numbers/parse_number.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace console {

namespace {

// The number itself as read, before the suffix and the rounding to Single.
struct NumberScan {
    double value = 0.0;
    bool fits16 = false;   // integer form with a value in -32768..32767
    bool fits32 = false;   // integer form with a value in the signed 32-bit range
    bool overflow = false;
    std::size_t end = 0;   // the first character after the number
};

constexpr int endOfLine = -1;
constexpr std::size_t maxSignificantDigits = 18;
constexpr int exponentCap = 32767;
constexpr std::uint64_t twoTo31 = 0x80000000u;
constexpr std::uint64_t twoTo32 = 0x100000000u;

// The byte at pos with a-z folded to A-Z (by hand: std::toupper would depend on the locale), or
// endOfLine past the end.
int charAt(std::string_view line, std::size_t pos) {
    if (pos >= line.size()) return endOfLine;
    const int c = static_cast<unsigned char>(line[pos]);
    return c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c;
}

std::size_t skipSpaces(std::string_view line, std::size_t pos) {
    while (pos < line.size() && line[pos] == ' ') ++pos;
    return pos;
}

bool isDecimalDigit(int c) { return c >= '0' && c <= '9'; }

// The value of c as a digit of base 8 or 16, or -1.
int digitValue(int c, unsigned base) {
    if (isDecimalDigit(c)) return c - '0' < static_cast<int>(base) ? c - '0' : -1;
    if (base == 16 && c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

void setInteger(NumberScan& scan, std::int32_t v, bool fits32) {
    scan.value = v;
    scan.fits16 = v >= -32768 && v <= 32767;
    scan.fits32 = fits32;
}

// The binary64 nearest to digits x 10^exponent; digits are 1 to 18 decimal digits, the first not 0.
double nearestBinary64(const std::string& digits, std::int64_t exponent) {
    // Up to 15 digits are exact in binary64, and so is 10^n up to 10^22: one correctly rounded
    // multiplication or division then gives the nearest binary64, as strtod would.
    constexpr std::array<double, 23> exactPowers = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                    1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                                    1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    if (digits.size() <= 15 && exponent >= -22 && exponent <= 22) {
        std::uint64_t whole = 0;
        for (const char c : digits) whole = whole * 10 + static_cast<std::uint64_t>(c - '0');
        const auto v = static_cast<double>(whole);
        return exponent < 0 ? v / exactPowers[static_cast<std::size_t>(-exponent)]
                            : v * exactPowers[static_cast<std::size_t>(exponent)];
    }
    // Past these bounds the result cannot change (10^309 exceeds every binary64; below 10^-343 the
    // 18 digits stay under half the smallest subnormal), and the text stays short.
    exponent = std::clamp<std::int64_t>(exponent, -400, 400);
    // No decimal point in the text: strtod's point would follow the user's locale.
    std::string text = digits;
    text += 'e';
    text += std::to_string(exponent);
    // glibc's strtod rounds correctly; errno is put back so that parsing stays free of side effects.
    const int savedErrno = errno;
    const double v = std::strtod(text.c_str(), nullptr);
    errno = savedErrno;
    return v;
}

NumberScan readDecimal(std::string_view line, std::size_t pos) {
    NumberScan scan;
    pos = skipSpaces(line, pos);
    const bool negative = charAt(line, pos) == '-';
    if (negative || charAt(line, pos) == '+') ++pos;

    std::string digits;       // the significant digits that count, at most 18
    std::int64_t scale = 0;   // the power of ten of the last of them
    std::uint64_t magnitude = 0;  // the digits as an integer, held just above 2^31 once past it
    bool anyDigit = false;
    bool point = false;
    for (;;) {
        pos = skipSpaces(line, pos);
        const int c = charAt(line, pos);
        if (isDecimalDigit(c)) {
            ++pos;
            anyDigit = true;
            magnitude = std::min(magnitude * 10 + static_cast<std::uint64_t>(c - '0'), twoTo31 + 1);
            if (digits.empty() && c == '0') {
                if (point) --scale;
            } else if (digits.size() < maxSignificantDigits) {
                digits.push_back(static_cast<char>(c));
                if (point) --scale;
            } else if (!point) {
                ++scale;  // a digit past the 18th reads as 0 but still moves the point
            }
        } else if (c == '.' && !point) {
            ++pos;
            point = true;
        } else if (c == '.' && !anyDigit) {
            // A second point with no digit before it is read and ends the mantissa; spaces after
            // it still belong to the number.
            pos = skipSpaces(line, pos + 1);
            break;
        } else {
            break;
        }
    }

    bool exponentLetter = false;
    int exponent = 0;
    if (const int c = charAt(line, pos); c == 'E' || c == 'D') {
        exponentLetter = true;
        pos = skipSpaces(line, pos + 1);
        const bool negativeExponent = charAt(line, pos) == '-';
        if (negativeExponent || charAt(line, pos) == '+') ++pos;
        for (;;) {
            pos = skipSpaces(line, pos);
            const int d = charAt(line, pos);
            if (!isDecimalDigit(d)) break;
            ++pos;
            exponent = std::min(exponent * 10 + (d - '0'), exponentCap);
        }
        if (negativeExponent) exponent = -exponent;
    }
    scan.end = pos;

    // A mantissa without a non-zero digit is +0 whatever its sign and exponent.
    if (!digits.empty()) {
        const double v = nearestBinary64(digits, scale + exponent);
        scan.value = negative ? -v : v;
        scan.overflow = std::fabs(v) >= DBL_MAX;
    }
    if (anyDigit && !point && !exponentLetter && magnitude <= (negative ? twoTo31 : twoTo31 - 1)) {
        const auto m = static_cast<std::int64_t>(magnitude);
        setInteger(scan, static_cast<std::int32_t>(negative ? -m : m), true);
    }
    return scan;
}

// pos is at the "&".
NumberScan readBased(std::string_view line, std::size_t pos) {
    NumberScan scan;
    ++pos;
    unsigned base = 8;
    if (charAt(line, pos) == 'H') {
        base = 16;
        ++pos;
    } else if (charAt(line, pos) == 'O') {
        ++pos;
    }
    const bool negative = charAt(line, pos) == '-';
    if (negative || charAt(line, pos) == '+') ++pos;

    std::uint64_t magnitude = 0;  // held at 2^32 once past 32 bits, so leading zeros never count
    bool anyDigit = false;
    for (int d = digitValue(charAt(line, pos), base); d >= 0; d = digitValue(charAt(line, pos), base)) {
        ++pos;
        anyDigit = true;
        magnitude = std::min(magnitude * base + static_cast<std::uint64_t>(d), twoTo32);
    }
    scan.end = pos;
    if (!anyDigit) return scan;

    // Too many bits for 32: an error rather than a partial value. It fits neither width, so a
    // "%" or "&" suffix still reports the type mismatch first.
    if (magnitude >= twoTo32 || (negative && magnitude > twoTo31)) {
        scan.overflow = true;
        return scan;
    }
    const auto low32 = static_cast<std::uint32_t>(magnitude);
    const std::uint32_t bits = negative ? 0u - low32 : low32;
    const bool fits32 = magnitude <= (negative ? twoTo31 : twoTo31 - 1);
    // A result with the high 16 bits clear is a 16-bit integer unless an "&" suffix asks for 32.
    if (bits <= 0xFFFFu && charAt(line, pos) != '&') {
        setInteger(scan, static_cast<std::int16_t>(bits), fits32);
    } else {
        setInteger(scan, static_cast<std::int32_t>(bits), fits32);
    }
    return scan;
}

}  // namespace

ParseOutcome detail::parseAnyLine(std::string_view line) {
    using Kind = ParseOutcome::Kind;
    const std::size_t start = skipSpaces(line, 0);
    const NumberScan scan = charAt(line, start) == '&' ? readBased(line, start) : readDecimal(line, start);

    std::size_t pos = scan.end;
    switch (charAt(line, pos)) {
    case '%':
        if (!scan.fits16) return {Kind::typeMismatch, {}};
        ++pos;
        break;
    case '&':
        if (!scan.fits32) return {Kind::typeMismatch, {}};
        ++pos;
        break;
    case '!':
    case '#':
        ++pos;
        break;
    default:
        break;
    }
    if (scan.overflow) return {Kind::overflow, {}};
    const std::optional<Single> rounded = roundToSingle(scan.value);
    if (!rounded) return {Kind::overflow, {}};
    if (skipSpaces(line, pos) != line.size()) return {Kind::refused, {}};
    return {Kind::value, *rounded};
}

}  // namespace console
