// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/numbers/random_source.h"

namespace console {

namespace {

constexpr std::uint32_t multiplier = 0xFD43FD;
constexpr std::uint32_t increment = 0xC39EC3;
constexpr std::uint32_t stateMask = 0xFFFFFF;

}  // namespace

Single RandomSource::nextRandom() {
    randomState = (randomState * multiplier + increment) & stateMask;
    // Exact: a 24-bit whole number over a power of two.
    return Single::fromFloat(static_cast<float>(randomState) / 16777216.0f);
}

std::uint32_t randomStateAfter(std::uint32_t state, std::uint64_t steps) {
    // x -> a*x + c applied 2^k times is x -> A*x + C; square that map for each bit of `steps`.
    // 64-bit products keep every intermediate exact before the mask.
    std::uint64_t a = multiplier;
    std::uint64_t c = increment;
    std::uint64_t x = state & stateMask;
    while (steps != 0) {
        if ((steps & 1) != 0) x = (a * x + c) & stateMask;
        c = ((a + 1) * c) & stateMask;
        a = (a * a) & stateMask;
        steps >>= 1;
    }
    return static_cast<std::uint32_t>(x);
}

void RandomSource::skipRandom(std::uint64_t steps) { randomState = randomStateAfter(randomState, steps); }

}  // namespace console
