// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/compound_draws.h"

#include <stdexcept>

namespace test_support {

namespace {

// A 24-bit state over 2^24 lies in [0, 1), so the result runs from 1 to 30.
int carbonOf(std::uint32_t state) { return static_cast<int>(static_cast<double>(state) / 16777216.0 * 30) + 1; }
int offsetOf(std::uint32_t state) { return static_cast<int>(static_cast<double>(state) / 16777216.0 * 3) - 1; }

}  // namespace

// Walks the generator from a fixed state until the next two draws match; an impossible pair, such
// as x = 1 with k = 0, throws after 2^24 steps.
std::uint32_t stateDrawing(int x, int k) {
    std::uint32_t state = 0x123456;
    for (int i = 0; i < (1 << 24); ++i) {
        const std::uint32_t first = nextRandomState(state);
        const std::uint32_t second = nextRandomState(first);
        const int drawnK = carbonOf(first) == 1 ? 1 : offsetOf(second);
        if (carbonOf(first) == x && drawnK == k) return state;
        state = first;
    }
    throw std::logic_error("no such draw");
}

}  // namespace test_support
