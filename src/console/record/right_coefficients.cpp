// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/record/right_coefficients.h"

#include <cstdio>

namespace console {

// Balances the combustion of a drawn compound and writes its formula: x = 3 and k = 1 give h = 4,
// hence a = 1, b = 2 + 3 = 5, c = 3 and d = 4.
Coefficients rightCoefficients(int carbonCount, int familyOffset) {
    const int hydrogenPairs = carbonCount + familyOffset;
    // An odd h needs a = 2 to keep a h / 2 whole: x = 2 and h = 3 give 2, 7, 4, 6.
    const int a = hydrogenPairs % 2 == 0 ? 1 : 2;
    const int c = a * carbonCount;
    return {a, a * hydrogenPairs / 2 + c, c, a * hydrogenPairs};
}

std::string compoundText(int carbonCount, int hydrogenCount) {
    char text[32];
    if (carbonCount == 1) {
        std::snprintf(text, sizeof text, "CH%d", hydrogenCount);
    } else {
        std::snprintf(text, sizeof text, "C%dH%d", carbonCount, hydrogenCount);
    }
    return text;
}

}  // namespace console
