// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace console {

// The smallest whole coefficients of a CxHy + b O2 -> c CO2 + d H2O.
struct Coefficients {
    int a = 0;
    int b = 0;
    int c = 0;
    int d = 0;
    friend bool operator==(const Coefficients&, const Coefficients&) = default;
};

// For the compound C(x)H(2(x + k)) the quiz draws (x from 1, k = -1, 0 or +1, x + k at least 1),
// reckoned as the quiz's checks do when every value is right: with h = x + k, a is 1 when h is
// even and 2 when it is odd, c = a x, d = a h, b = a h / 2 + c.
Coefficients rightCoefficients(int carbonCount, int familyOffset);

// "CH4", "C2H6", ...: the carbon count 1 is left out, as chemists write it (no compound of the
// drill has one hydrogen atom).
std::string compoundText(int carbonCount, int hydrogenCount);

}  // namespace console
