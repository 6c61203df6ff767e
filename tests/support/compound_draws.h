// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <numeric>

namespace test_support {

// The program's random source, computed independently: one step of its 24-bit state.
inline std::uint32_t nextRandomState(std::uint32_t state) { return (state * 0xFD43FDu + 0xC39EC3u) & 0xFFFFFFu; }

// A random state from which the next two draws give the compound C(x)H(2(x + k)): the first draw
// x = floor(v * 30) + 1, the second k = floor(v * 3) - 1 (forced to +1 when x is 1).
std::uint32_t stateDrawing(int x, int k);

// The smallest whole coefficients of a CxHy + b O2 -> c CO2 + d H2O, from the atom balance.
struct Coefficients {
    int a = 0, b = 0, c = 0, d = 0;
};
// c = a*x, d = a*y/2, 2b = 2c + d: with a = 4 every coefficient is whole; then divide by the gcd.
inline Coefficients balancedCoefficients(int carbon, int hydrogen) {
    const int a = 4;
    const int c = a * carbon;
    const int d = a * hydrogen / 2;
    const int b = (2 * c + d) / 2;
    const int g = std::gcd(std::gcd(a, b), std::gcd(c, d));
    return {a / g, b / g, c / g, d / g};
}

}  // namespace test_support
