// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/numbers/print_number_line.h"

#include <algorithm>
#include <string_view>

#include "console/numbers/number_text.h"

namespace console {

// Flattened: the number's text is worked out in place, and the line goes out as a plain line.
[[gnu::flatten]] void printNumberLine(TextScreen& screen, Single v) {
    NumberText line = numberText(v);
    line.bytes[line.length] = ' ';
    screen.printLine({line.bytes.data(), line.length + 1});
}

}  // namespace console
