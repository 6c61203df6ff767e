#pragma once

#include <cstdint>

#include "console/numbers/single.h"

namespace console {

inline constexpr std::uint32_t randomStartState = 0x050000;

// The whole state of the random source (24 bits); the same at every start.
std::uint32_t& randomState();
// Advances the state one step and returns it divided by 2^24: a value in [0, 1).
Single nextRandom();

}  // namespace console
