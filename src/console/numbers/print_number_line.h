// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "console/numbers/single.h"
#include "console/screen/text_screen.h"

namespace console {

// The number's text and one space on a line of its own, from the cursor (a number that does not
// fit on the rest of the row starts on the next one).
void printNumberLine(TextScreen& screen, Single v);

}  // namespace console
