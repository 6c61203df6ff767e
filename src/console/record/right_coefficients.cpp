#include "console/record/right_coefficients.h"

namespace console {

Coefficients rightCoefficients(int carbonCount, int familyOffset) {
    const int hydrogenPairs = carbonCount + familyOffset;
    const int a = hydrogenPairs % 2 == 0 ? 1 : 2;
    const int c = a * carbonCount;
    return {a, a * hydrogenPairs / 2 + c, c, a * hydrogenPairs};
}

std::string compoundText(int carbonCount, int hydrogenCount) {
    const auto count = [](int n) { return n == 1 ? std::string() : std::to_string(n); };
    return "C" + count(carbonCount) + "H" + count(hydrogenCount);
}

}  // namespace console
