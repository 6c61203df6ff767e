// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "console/numbers/single.h"

namespace console {

inline constexpr std::uint32_t randomStartState = 0x050000;

// The program's random numbers, from one 24-bit state that is the same at every start.
struct RandomSource {
    std::uint32_t randomState = randomStartState;

    // Advances the state one step and returns it divided by 2^24: a value in [0, 1).
    Single nextRandom();
    // As `steps` calls of nextRandom() whose values are thrown away.
    void skipRandom(std::uint64_t steps);
};

// The state `steps` steps after `state`, in O(log steps): the step is an affine map modulo 2^24,
// and affine maps compose into affine maps.
std::uint32_t randomStateAfter(std::uint32_t state, std::uint64_t steps);

}  // namespace console
