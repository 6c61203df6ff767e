// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/platform/web/screen_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using namespace console::platform;
namespace machine = console::machine;

// Sets the cursor before each character, so placement doesn't depend on writeCharacter moving it;
// nothing wraps, so the text must fit in its row.
void write(machine::VideoAdapter& video, int row, int column, const std::string& text) {
    for (const char c : text) {
        video.setCursorPosition(row, column++);
        video.writeCharacter(static_cast<std::uint8_t>(c), 3);
    }
}

// Rows count from 1: row 4 starts after the third newline. The last row has no newline, so find
// gives npos and substr stops at the end of the string.
std::string rowOf(const ScreenText& text, int row) {
    std::size_t start = 0;
    for (int i = 1; i < row; ++i) start = text.rows.find('\n', start) + 1;
    return text.rows.substr(start, text.rows.find('\n', start) - start);
}

TEST(ScreenText, RowsInUtf8WithoutTrailingBlanks) {
    machine::VideoAdapter video;
    video.setMode(4);
    write(video, 1, 30, " 1 ");
    write(video, 4, 1, "R\x82ponse");  // code page 437 82h is é
    write(video, 25, 40, "x");
    const ScreenText text = screenTextOf(video);
    EXPECT_EQ(std::count(text.rows.begin(), text.rows.end(), '\n'), 24);
    // Column 30 holds a blank and column 31 the 1, hence 29 + 1 leading spaces; the blank in
    // column 32 is trimmed.
    EXPECT_EQ(rowOf(text, 1), std::string(29, ' ') + " 1");
    EXPECT_EQ(rowOf(text, 2), "");
    EXPECT_EQ(rowOf(text, 4), "Réponse");
    EXPECT_EQ(rowOf(text, 25), std::string(39, ' ') + "x");
    EXPECT_EQ(text.cursorRow, 0);
}

TEST(ScreenText, TheBlockCursorsCellAndTheTextModesWidth) {
    machine::VideoAdapter video;
    video.setMode(4);
    write(video, 14, 1, "a= ? 2");
    video.xorCursorBlock(14, 7, machine::CursorShape::lowerHalf);
    ScreenText text = screenTextOf(video);
    EXPECT_EQ(text.cursorRow, 14);
    EXPECT_EQ(text.cursorColumn, 7);
    // The same XOR again erases the block, and row 0 then means no cursor.
    video.xorCursorBlock(14, 7, machine::CursorShape::lowerHalf);
    EXPECT_EQ(screenTextOf(video).cursorRow, 0);

    video.setMode(3);
    // Column 80 exists only in the 80-column mode.
    write(video, 2, 80, "z");
    EXPECT_EQ(rowOf(screenTextOf(video), 2), std::string(79, ' ') + "z");
}

}  // namespace
