// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "console/machine/video_adapter.h"

namespace console::platform {

// The screen as text, for the page's text mirror that screen readers read: each row in UTF-8
// without its trailing blanks, the rows joined by line feeds, and the cell that carries the block
// cursor (row and column 0 when none is drawn).
struct ScreenText {
    std::string rows;
    int cursorRow = 0;
    int cursorColumn = 0;
    friend bool operator==(const ScreenText&, const ScreenText&) = default;
};

ScreenText screenTextOf(const machine::VideoAdapter& video);

}  // namespace console::platform
