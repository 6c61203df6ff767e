// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace console {

// Where a line is printed: its row and the column it starts at.
struct LinePlace {
    int row = 1;
    int column = 1;
};

// The rows and columns that a set of places spans.
struct LineBox {
    int top = 1;
    int bottom = 1;
    int left = 1;
    int right = 1;
};

}  // namespace console
