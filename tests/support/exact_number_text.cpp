// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/exact_number_text.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <stdexcept>

// Plain arrays and pointers rather than std::array and std::string in the digit work: unoptimised
// sanitizer builds run the random agreement test several times faster that way.

namespace test_support {

namespace {

// Room for the decimal digits of 2^24 × 5^149, the largest numerator a binary32 needs.
constexpr std::size_t maxDigits = 9 * 13;

// A natural number in 32-bit limbs, least significant first.
class Natural {
public:
    explicit Natural(std::uint64_t v) {
        while (v != 0) {
            limbs_[size_++] = static_cast<std::uint32_t>(v);
            v >>= 32;
        }
    }

    // Multiplies by base^count, in steps that keep each factor within 32 bits.
    void multiplyByPower(std::uint32_t base, int count) {
        while (count > 0) {
            std::uint64_t factor = 1;
            for (; count > 0 && factor * base <= 0xFFFFFFFFu; --count) factor *= base;
            multiply(static_cast<std::uint32_t>(factor));
        }
    }

    // Writes the decimal digits without leading zeros to out (room for maxDigits) and returns
    // their count.
    std::size_t decimal(char* out) const {
        Natural rest = *this;
        char digits[maxDigits];
        std::size_t first = maxDigits;
        while (rest.size_ != 0) {
            std::uint32_t group = rest.divideByBillion();
            for (int i = 0; i < 9; ++i) {
                digits[--first] = static_cast<char>('0' + group % 10);
                group /= 10;
            }
        }
        while (first < maxDigits && digits[first] == '0') ++first;
        for (std::size_t i = first; i < maxDigits; ++i) out[i - first] = digits[i];
        return maxDigits - first;
    }

private:
    void multiply(std::uint32_t factor) {
        std::uint64_t carry = 0;
        for (std::size_t i = 0; i < size_; ++i) {
            carry += std::uint64_t{limbs_[i]} * factor;
            limbs_[i] = static_cast<std::uint32_t>(carry);
            carry >>= 32;
        }
        if (carry != 0) {
            if (size_ == std::size(limbs_)) throw std::overflow_error("Natural is full");
            limbs_[size_++] = static_cast<std::uint32_t>(carry);
        }
    }

    std::uint32_t divideByBillion() {
        std::uint64_t remainder = 0;
        for (std::size_t i = size_; i-- > 0;) {
            remainder = (remainder << 32) | limbs_[i];
            limbs_[i] = static_cast<std::uint32_t>(remainder / 1'000'000'000);
            remainder %= 1'000'000'000;
        }
        while (size_ != 0 && limbs_[size_ - 1] == 0) --size_;
        return static_cast<std::uint32_t>(remainder);
    }

    std::uint32_t limbs_[12]{};
    std::size_t size_ = 0;
};

// A decimal fraction 0.d1d2...; digits past count are zeros.
struct Fraction {
    const char* digit;
    std::size_t count;
};

bool operator<(Fraction a, Fraction b) {
    for (std::size_t i = 0; i < a.count || i < b.count; ++i) {
        const char x = i < a.count ? a.digit[i] : '0';
        const char y = i < b.count ? b.digit[i] : '0';
        if (x != y) return x < y;
    }
    return false;
}

// numerator / 2^64 has exactly 64 decimal places: numerator × 5^64 / 10^64.
struct BinaryFraction {
    char digit[64];

    explicit BinaryFraction(std::uint64_t numerator) {
        Natural scaled(numerator);
        scaled.multiplyByPower(5, 64);
        char digits[maxDigits];
        const std::size_t count = scaled.decimal(digits);
        for (std::size_t i = 0; i < 64; ++i) digit[i] = i < 64 - count ? '0' : digits[i - (64 - count)];
    }

    Fraction fraction() const { return {digit, 64}; }
};

// 1 - 922 × 2^-64: a fraction at or above it would round up to 1 at the 16th digit.
const BinaryFraction roundsToOne(0 - std::uint64_t{922});
// 1 - 922 × 10^16 × 2^-64: the remainder behind the 16th digit from which adding 922 × 2^-64
// carries into it.
const BinaryFraction carriesIntoSixteenth(0 - std::uint64_t{9'220'000'000'000'000'000u});

}  // namespace

std::string exactNumberText(float v) {
    if (v == 0.0f) return " 0";
    const char sign = std::signbit(v) ? '-' : ' ';

    // |v| = whole × 2^power exactly, then = digits × 10^-scale.
    int power = 0;
    const float mantissa = std::frexp(std::fabs(v), &power);
    auto whole = static_cast<std::uint64_t>(std::ldexp(mantissa, 24));
    power -= 24;
    for (; whole % 2 == 0; whole /= 2) ++power;  // subnormals would otherwise need 5^172
    Natural exact(whole);
    int scale = 0;
    if (power >= 0) {
        exact.multiplyByPower(2, power);
    } else {
        exact.multiplyByPower(5, -power);
        scale = -power;
    }
    char buffer[1 + maxDigits];
    char* digits = buffer + 1;  // room for a leading zero
    std::size_t count = exact.decimal(digits);
    int exponent = static_cast<int>(count) - scale;  // |v| = 0.digits × 10^exponent

    if (!(Fraction{digits, count} < roundsToOne.fraction())) {
        *--digits = '0';
        ++count;
        ++exponent;
    }
    char sixteen[16];
    for (std::size_t i = 0; i < 16; ++i) sixteen[i] = i < count ? digits[i] : '0';
    if (count > 16 && !(Fraction{digits + 16, count - 16} < carriesIntoSixteenth.fraction())) {
        std::size_t i = 16;
        while (i > 0 && sixteen[i - 1] == '9') sixteen[--i] = '0';
        if (i == 0) throw std::logic_error("16-digit rounding reached 1");
        ++sixteen[i - 1];
    }
    if (sixteen[0] == '0') throw std::logic_error("16-digit rounding below 0.1");

    // Seven digits as a whole number, rounded by the 8th digit alone.
    long long seven = 0;
    for (std::size_t i = 0; i < 7; ++i) seven = seven * 10 + (sixteen[i] - '0');
    if (sixteen[7] >= '5') ++seven;
    if (seven == 10'000'000) {
        seven = 1'000'000;
        ++exponent;
    }
    while (seven % 10 == 0) seven /= 10;
    const std::string kept = std::to_string(seven);

    const int n = static_cast<int>(kept.size());
    std::string body;
    if (std::abs(exponent - n) > 7 || exponent > 7) {
        body = kept.substr(0, 1);
        if (n > 1) {
            body += '.';
            body += kept.substr(1);
        }
        std::string magnitude = std::to_string(std::abs(exponent - 1));
        if (magnitude.size() < 2) magnitude.insert(magnitude.begin(), '0');
        body += (exponent - 1 < 0 ? "E-" : "E+") + magnitude;
    } else if (exponent <= 0) {
        body = ".";
        body.append(static_cast<std::size_t>(-exponent), '0');
        body += kept;
    } else if (n <= exponent) {
        body = kept + std::string(static_cast<std::size_t>(exponent - n), '0');
    } else {
        const auto point = static_cast<std::size_t>(exponent);
        body = kept.substr(0, point) + "." + kept.substr(point);
    }
    return sign + body;
}

}  // namespace test_support
