#pragma once

#include <cstdint>

#include "console/numbers/single.h"

namespace console {

inline constexpr std::uint32_t randomStartState = 0x050000;

// The whole state of the random source (24 bits); the same at every start.
std::uint32_t& randomState();
// Advances the state one step and returns it divided by 2^24: a value in [0, 1).
Single nextRandom();
// The state `steps` steps after `state`, in O(log steps): the step is an affine map modulo 2^24,
// and affine maps compose into affine maps.
std::uint32_t randomStateAfter(std::uint32_t state, std::uint64_t steps);
// As `steps` calls of nextRandom() whose values are thrown away.
void skipRandom(std::uint64_t steps);

}  // namespace console
