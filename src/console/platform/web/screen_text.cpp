// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/platform/web/screen_text.h"

#include "console/machine/code_page_437.h"

namespace console::platform {

// Cells are gathered as single code page 437 bytes and turned into UTF-8 only once the row is
// trimmed, so trimming works on one byte per cell.
ScreenText screenTextOf(const machine::VideoAdapter& video) {
    ScreenText text;
    for (int row = 1; row <= machine::VideoAdapter::rows; ++row) {
        std::string line;
        for (int column = 1; column <= video.columns(); ++column) {
            const machine::Cell& cell = video.cell(row, column);
            line += static_cast<char>(cell.character);
            // Rows count from 1, so 0 means no cursor found yet and the first overlay cell met is
            // kept.
            if (cell.cursorOverlay != 0 && text.cursorRow == 0) {
                text.cursorRow = row;
                text.cursorColumn = column;
            }
        }
        // Code 00h shows as a blank too.
        const auto end = line.find_last_not_of(std::string_view(" \0", 2));
        // "AB" and two blanks gives end 1 and keeps 2 bytes; a row of blanks becomes empty.
        line.erase(end == std::string::npos ? 0 : end + 1);
        if (row > 1) text.rows += '\n';
        text.rows += machine::utf8OfCodePage437Text(line);
    }
    return text;
}

}  // namespace console::platform
