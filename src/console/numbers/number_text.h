#pragma once

#include <string>

#include "console/numbers/single.h"

namespace console {

// The one text form of a number: a sign character (a space, or "-") and then the digits part, at
// most seven significant digits with no zero before the point, and the exponent form (1E+07,
// 1.2E-07) outside the fixed range. 2 to 13 bytes; nothing follows the last digit.
std::string numberText(Single v);

}  // namespace console
