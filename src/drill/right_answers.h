// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "console/numbers/single.h"

namespace drill {

// What the checks compare the answers with, for the compound C(x)H(2(x + k)) the quiz draws (x
// from 1, k = -1, 0 or +1, x + k at least 1), reckoned in the quiz's Single arithmetic: with
// h = x + k, a is 1 when h is even and 2 when it is odd, c = a x, d = a h, and b = a h / 2 + c,
// of which bBeforeC is the part that does not take c: the check adds the c the pupil entered.
struct RightAnswers {
    console::Single a;
    console::Single bBeforeC;
    console::Single c;
    console::Single d;
};
inline RightAnswers rightAnswersFor(console::Single carbonCount, console::Single familyOffset) {
    const console::Wide hydrogenPairs = carbonCount + familyOffset;
    const console::Single a(sameNumber(hydrogenPairs / 2 - floorOf(hydrogenPairs / 2), 0) ? 1.0 : 2.0);
    return {a, console::Single(hydrogenPairs * a / 2), console::Single(a * carbonCount), console::Single(hydrogenPairs * a)};
}

// The smallest whole coefficients of a CxHy + b O2 -> c CO2 + d H2O, as the record and the
// explanations name them: the right answers when every value is right.
struct Coefficients {
    int a = 0;
    int b = 0;
    int c = 0;
    int d = 0;
    friend bool operator==(const Coefficients&, const Coefficients&) = default;
};
Coefficients rightCoefficients(int carbonCount, int familyOffset);

// "CH4", "C2H6", ...: the carbon count 1 is left out, as chemists write it (no compound of the
// drill has one hydrogen atom).
std::string compoundText(int carbonCount, int hydrogenCount);

}  // namespace drill
