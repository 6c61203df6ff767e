// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/numbers/number_text.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace console {

namespace {

// unsigned __int128 is a compiler extension; __extension__ keeps -Wpedantic quiet about it.
__extension__ typedef unsigned __int128 Wide128;

// A positive binary value with a 64-bit significand, significand × 2^exponent, top bit set. The
// digits are worked out in this precision, carried by hand so that they do not depend on the
// platform's long double.
struct Extended {
    std::uint64_t significand;
    int exponent;
};

constexpr std::uint64_t topBit = std::uint64_t{1} << 63;

// Keeps the top 64 bits of a 128-bit significand whose bit 127 is set, to nearest, ties to even.
constexpr Extended roundToExtended(Wide128 bits, int exponent) {
    std::uint64_t high = static_cast<std::uint64_t>(bits >> 64);
    const auto low = static_cast<std::uint64_t>(bits);
    if (low > topBit || (low == topBit && (high & 1) != 0)) {
        ++high;
        if (high == 0) {
            high = topBit;
            ++exponent;
        }
    }
    return {high, exponent + 64};
}

constexpr Extended multiply(Extended a, Extended b) {
    Wide128 product = Wide128{a.significand} * b.significand;
    int exponent = a.exponent + b.exponent;
    if ((product >> 127) == 0) {
        product <<= 1;
        --exponent;
    }
    return roundToExtended(product, exponent);
}

// 10^n rounded to the nearest Extended, worked out exactly at compile time in a 256-bit integer.
// A negative power starts as the quotient 2^255 / 10^-n, which keeps at least 68 bits for the
// powers used here and never divides evenly.
constexpr Extended powerOfTen(int n) {
    std::array<std::uint32_t, 8> limbs{};  // least significant first; the value is limbs × 2^exponent
    int exponent = 0;
    bool inexact = false;
    if (n >= 0) {
        limbs[0] = 1;
        for (int i = 0; i < n; ++i) {
            std::uint64_t carry = 0;
            for (auto& limb : limbs) {
                carry += std::uint64_t{limb} * 10;
                limb = static_cast<std::uint32_t>(carry);
                carry >>= 32;
            }
        }
    } else {
        limbs[7] = std::uint32_t{1} << 31;
        exponent = -255;
        for (int i = 0; i < -n; ++i) {
            std::uint64_t remainder = 0;
            for (auto limb = limbs.rbegin(); limb != limbs.rend(); ++limb) {
                remainder = (remainder << 32) | *limb;
                *limb = static_cast<std::uint32_t>(remainder / 10);
                remainder %= 10;
            }
            inexact = inexact || remainder != 0;
        }
    }
    while ((limbs[7] >> 31) == 0) {
        for (std::size_t i = 7; i > 0; --i) limbs[i] = (limbs[i] << 1) | (limbs[i - 1] >> 31);
        limbs[0] <<= 1;
        --exponent;
    }
    // The top 128 bits round like a product, with everything below folded into a sticky bit.
    Wide128 top = 0;
    for (std::size_t i = 8; i-- > 4;) top = (top << 32) | limbs[i];
    inexact = inexact || limbs[0] != 0 || limbs[1] != 0 || limbs[2] != 0 || limbs[3] != 0;
    return roundToExtended(top | (inexact ? 1 : 0), exponent + 128);
}

// Factors 10^(±a·8^j) for a = 1 to 7 and j = 0, 1: a Single's decimal exponent lies within ±46,
// so two base-8 digits of it always suffice.
struct PowerTable {
    std::array<std::array<Extended, 8>, 2> up{};
    std::array<std::array<Extended, 8>, 2> down{};
};

constexpr PowerTable powers = [] {
    PowerTable table;
    for (int j = 0, step = 1; j < 2; ++j, step *= 8) {
        for (int a = 1; a < 8; ++a) {
            table.up[static_cast<std::size_t>(j)][static_cast<std::size_t>(a)] = powerOfTen(a * step);
            table.down[static_cast<std::size_t>(j)][static_cast<std::size_t>(a)] = powerOfTen(-a * step);
        }
    }
    return table;
}();

static_assert(powers.up[0][1].significand == 0xA000000000000000 && powers.up[0][1].exponent == -60);
static_assert(powers.down[0][1].significand == 0xCCCCCCCCCCCCCCCD && powers.down[0][1].exponent == -67);

// x × 10^n, one rounded product per non-zero base-8 digit of |n|, lowest digit first.
Extended scaleByPowerOfTen(Extended x, int n) {
    const auto& table = n < 0 ? powers.down : powers.up;
    unsigned digits = static_cast<unsigned>(std::abs(n));
    for (std::size_t j = 0; digits != 0; ++j, digits /= 8) {
        if (digits % 8 != 0) x = multiply(x, table[j][digits % 8]);
    }
    return x;
}

// The number of digits before the point of |x| = 0.d1d2... × 10^E, or one less. log2 |x| is read
// from below as the binary exponent plus the top eight significand bits taken linearly
// (m - 1 <= log2 m on [1, 2)), then scaled by log10 2 = 0x4D104D42 / 2^32 and floored: an
// underestimate of log10 |x| by less than 0.03.
int digitCountEstimate(Extended x) {
    const std::int64_t log2Times128 =
        128 * std::int64_t{x.exponent + 63} + static_cast<std::int64_t>(x.significand >> 56) - 128;
    return static_cast<int>((log2Times128 * 0x4D104D42) >> 39) + 1;
}

struct Digits {
    std::array<char, 16> digit{};
    int count = 0;     // significant digits, no trailing zeros
    int exponent = 0;  // |v| = 0.d1...dcount × 10^exponent
};

// The first 16 digits of |v| with the half-unit rounding of the 16th digit.
Digits sixteenDigits(Extended magnitude) {
    Digits result;
    result.exponent = digitCountEstimate(magnitude);
    Extended f = scaleByPowerOfTen(magnitude, -result.exponent);
    // f is in [0.1, 10) here; at or above 1 - 922 × 2^-64 its rounded digits would start with 1.
    const bool notBelowOne = f.exponent > -64 || (f.exponent == -64 && f.significand >= 0 - std::uint64_t{922});
    if (notBelowOne) {
        f = multiply(f, powers.down[0][1]);
        ++result.exponent;
    }
    // Now f is in [2^-4, 1): exact as a fixed-point count of 2^-67, to which 922 × 2^-64 is added.
    const Wide128 fixed = (Wide128{f.significand} << (f.exponent + 67)) + (Wide128{922} << 3);
    std::uint64_t value = static_cast<std::uint64_t>((fixed * 10'000'000'000'000'000ULL) >> 67);
    for (std::size_t i = 16; i-- > 0;) {
        result.digit[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    result.count = 16;
    while (result.digit[static_cast<std::size_t>(result.count - 1)] == '0') --result.count;
    return result;
}

// Keeps seven digits, deciding by the 8th alone; a carry out of the leading digit gives a 1.
void roundToSeven(Digits& d) {
    if (d.count <= 7) return;
    const bool up = d.digit[7] >= '5';
    d.count = 7;
    if (up) {
        while (d.count > 0 && d.digit[static_cast<std::size_t>(d.count - 1)] == '9') --d.count;
        if (d.count == 0) {
            d.digit[0] = '1';
            d.count = 1;
            ++d.exponent;
        } else {
            ++d.digit[static_cast<std::size_t>(d.count - 1)];
        }
    } else {
        while (d.digit[static_cast<std::size_t>(d.count - 1)] == '0') --d.count;
    }
}

// The longest text is a sign, seven digits, a point and E+dd.
static_assert(sizeof NumberText{}.bytes >= 13);

struct Text {
    NumberText& buffer;
    void put(char c) { buffer.bytes[buffer.length++] = c; }
    void putDigits(const Digits& d, int from, int to) {
        for (int i = from; i < to; ++i) put(d.digit[static_cast<std::size_t>(i)]);
    }
    void putZeros(int count) {
        for (int i = 0; i < count; ++i) put('0');
    }
};

void layOut(const Digits& d, Text& text) {
    const int n = d.count;
    const int x = d.exponent - n;  // power of ten of the last digit
    if (std::abs(x) > 7 || x + n > 7) {
        text.putDigits(d, 0, 1);
        if (n > 1) {
            text.put('.');
            text.putDigits(d, 1, n);
        }
        // A Single's exponent magnitude is at most 45: two digits always suffice.
        const int e = x + n - 1;
        const int magnitude = std::abs(e);
        text.put('E');
        text.put(e < 0 ? '-' : '+');
        text.put(static_cast<char>('0' + magnitude / 10));
        text.put(static_cast<char>('0' + magnitude % 10));
    } else if (x + n <= 0) {
        text.put('.');
        text.putZeros(-(x + n));
        text.putDigits(d, 0, n);
    } else {
        const int whole = x + n < n ? x + n : n;
        text.putDigits(d, 0, whole);
        if (x > 0) text.putZeros(x);
        if (x < 0) {
            text.put('.');
            text.putDigits(d, whole, n);
        }
    }
}

}  // namespace

NumberText detail::anyNumberText(Single v) {
    NumberText buffer;
    Text text{buffer};
    const float value = v.value();
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    const char sign = (bits >> 31) != 0 ? '-' : ' ';
    const std::uint32_t biased = (bits >> 23) & 0xFF;
    const std::uint64_t fraction = bits & 0x7FFFFF;
    text.put(sign);
    if (biased == 0 && fraction == 0) {
        buffer.bytes[0] = ' ';
        text.put('0');
        return buffer;
    }
    // |v| = whole × 2^exponent exactly, subnormals included; then normalised to 64 bits.
    const std::uint64_t whole = biased != 0 ? fraction | 0x800000 : fraction;
    const int exponent = static_cast<int>(biased != 0 ? biased : 1) - 150;
    const int shift = std::countl_zero(whole);
    Digits digits = sixteenDigits({whole << shift, exponent - shift});
    roundToSeven(digits);
    layOut(digits, text);
    return buffer;
}

}  // namespace console
