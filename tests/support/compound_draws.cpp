#include "support/compound_draws.h"

#include <numeric>
#include <stdexcept>

namespace test_support {

namespace {

std::uint32_t step(std::uint32_t state) { return (state * 0xFD43FDu + 0xC39EC3u) & 0xFFFFFFu; }
int carbonOf(std::uint32_t state) { return static_cast<int>(static_cast<double>(state) / 16777216.0 * 30) + 1; }
int offsetOf(std::uint32_t state) { return static_cast<int>(static_cast<double>(state) / 16777216.0 * 3) - 1; }

}  // namespace

std::uint32_t stateDrawing(int x, int k) {
    std::uint32_t state = 0x123456;
    for (int i = 0; i < (1 << 24); ++i) {
        const std::uint32_t first = step(state);
        const std::uint32_t second = step(first);
        const int drawnK = carbonOf(first) == 1 ? 1 : offsetOf(second);
        if (carbonOf(first) == x && drawnK == k) return state;
        state = first;
    }
    throw std::logic_error("no such draw");
}

Coefficients balancedCoefficients(int carbon, int hydrogen) {
    // c = a*x, d = a*y/2, 2b = 2c + d: take a = 4 (every coefficient whole), then divide by the gcd.
    int a = 4;
    int c = a * carbon;
    int d = a * hydrogen / 2;
    int b = (2 * c + d) / 2;
    const int g = std::gcd(std::gcd(a, b), std::gcd(c, d));
    return {a / g, b / g, c / g, d / g};
}

}  // namespace test_support
