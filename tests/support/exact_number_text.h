// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace test_support {

// The text form of a finite v worked out independently of the program's number text: from the
// exact decimal expansion of v in big-integer arithmetic, with the same decisions (the 16-digit
// rounding that adds 922 × 2^-64, the 7-digit rounding by the 8th digit, the layout).
std::string exactNumberText(float v);

}  // namespace test_support
