// SPDX-License-Identifier: GPL-3.0-or-later
// parseNumber on any bytes: it always gives an outcome, a value is a finite Single, and neither
// spaces around the line nor the case of its ASCII letters change the outcome.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "console/numbers/parse_number.h"
#include "fuzz/fuzz_check.h"

namespace {

using console::ParseOutcome;

std::uint32_t bitsOf(float f) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

// The same outcome, a value to the bit (so +0 and -0 differ).
bool sameOutcome(const ParseOutcome& a, const ParseOutcome& b) {
    if (a.kind != b.kind) return false;
    return a.kind != ParseOutcome::Kind::value || bitsOf(a.value.value()) == bitsOf(b.value.value());
}

enum class Case { upper, lower, swapped };

std::string withCase(std::string_view line, Case wanted) {
    std::string changed(line);
    for (char& c : changed) {
        const bool lower = c >= 'a' && c <= 'z';
        const bool upper = c >= 'A' && c <= 'Z';
        if (lower && wanted != Case::lower) c = static_cast<char>(c - ('a' - 'A'));
        if (upper && wanted != Case::upper) c = static_cast<char>(c + ('a' - 'A'));
    }
    return changed;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    const ParseOutcome outcome = console::parseNumber(line);
    if (outcome.kind == ParseOutcome::Kind::value) {
        fuzz::require(std::isfinite(outcome.value.value()), "a value is a finite Single");
    }
    const std::string padded = "  " + std::string(line) + "   ";
    fuzz::require(sameOutcome(console::parseNumber(padded), outcome), "spaces around the line change nothing");
    fuzz::require(sameOutcome(console::parseNumber(padded.substr(2)), outcome), "trailing spaces change nothing");
    for (const Case wanted : {Case::upper, Case::lower, Case::swapped}) {
        fuzz::require(sameOutcome(console::parseNumber(withCase(line, wanted)), outcome),
                      "the case of ASCII letters changes nothing");
    }
    return 0;
}
