#pragma once

#include <cstdint>

namespace test_support {

// A random state from which the next two draws give the compound C(x)H(2(x + k)): the first draw
// x = floor(v * 30) + 1, the second k = floor(v * 3) - 1 (forced to +1 when x is 1).
std::uint32_t stateDrawing(int x, int k);

// The smallest whole coefficients of a CxHy + b O2 -> c CO2 + d H2O, from the atom balance.
struct Coefficients {
    int a, b, c, d;
};
Coefficients balancedCoefficients(int carbon, int hydrogen);

}  // namespace test_support
