// SPDX-License-Identifier: GPL-3.0-or-later
#include "drill/right_answers.h"

#include <cstdio>

namespace drill {

using console::Single;
using console::Wide;

// Reckons the coefficients in Single and hands them out as ints. The b here takes the right c,
// where a check takes the pupil's: for x = 2, k = 1, h is 3, so a = 2, c = 4, b = 3 + 4 = 7, d =
// 6.
Coefficients rightCoefficients(int carbonCount, int familyOffset) {
    const RightAnswers right = rightAnswersFor(Single(Wide{static_cast<double>(carbonCount)}),
                                               Single(Wide{static_cast<double>(familyOffset)}));
    // The cast drops no fraction: a is 2 when h is odd, so a h / 2 is whole.
    const auto whole = [](Single value) { return static_cast<int>(value.value()); };
    return {whole(right.a), whole(Single(right.bBeforeC + right.c)), whole(right.c), whole(right.d)};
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

}  // namespace drill
