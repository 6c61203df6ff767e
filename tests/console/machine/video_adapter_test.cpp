// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/machine/video_adapter.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace console::machine {
namespace {

constexpr std::uint8_t graphicsMode = 4;  // 40 columns, four colours

// The adapter skips clearing rows it knows to be blank already; whatever came before, a clear
// must leave every cell of the rectangle blank in the fill, and a scroll must move what rows held.
std::string differences(const VideoAdapter& video, int top, int bottom, const Cell& expected) {
    std::string found;
    for (int row = top; row <= bottom; ++row) {
        for (int column = 1; column <= video.columns(); ++column) {
            if (!(video.cell(row, column) == expected)) {
                found += " (" + std::to_string(row) + "," + std::to_string(column) + ")";
            }
        }
    }
    return found;
}

TEST(VideoAdapterTest, ClearingLeavesEveryCellBlankWhateverTheRowsHeld) {
    struct Case {
        const char* name;
        std::function<void(VideoAdapter&)> before;
        std::uint8_t fill;
    };
    const Case cases[] = {
        {"a glyph on a cleared row", [](VideoAdapter& v) { v.setCursorPosition(5, 7); v.writeCharacter('x', 3); }, 0},
        {"a run of text", [](VideoAdapter& v) { v.writeCharacters(12, 3, "abc", 1); }, 0},
        {"a run of blanks in another colour", [](VideoAdapter& v) { v.writeCharacters(12, 1, "    ", 2); }, 0},
        {"the block cursor", [](VideoAdapter& v) { v.xorCursorBlock(23, 1, CursorShape::fullBlock); }, 0},
        {"a clear in another fill", [](VideoAdapter& v) { v.scrollUp(0, 1, 1, 24, 40, 1); }, 0},
        {"a clear in another fill, then cleared back", [](VideoAdapter& v) {
             v.scrollUp(0, 1, 1, 24, 40, 1);
             v.scrollUp(0, 1, 1, 24, 40, 0);
             v.writeCharacters(3, 1, "y", 3);
         }, 2},
        {"a part of a row cleared", [](VideoAdapter& v) {
             v.writeCharacters(8, 1, "abcdefgh", 3);
             v.scrollUp(0, 8, 3, 8, 5, 0);
         }, 0},
        {"a written row scrolled up into a blank one", [](VideoAdapter& v) {
             v.writeCharacters(10, 1, "moved", 3);
             v.scrollUp(1, 1, 1, 24, 40, 0);
         }, 0},
        {"a written row scrolled within part of the width", [](VideoAdapter& v) {
             v.writeCharacters(10, 1, "moved", 3);
             v.scrollUp(1, 1, 1, 24, 20, 0);
         }, 0},
    };
    for (const Case& c : cases) {
        VideoAdapter video;
        video.setMode(graphicsMode);
        video.scrollUp(0, 1, 1, 24, 40, 0);
        c.before(video);
        video.scrollUp(0, 1, 1, 24, 40, c.fill);
        EXPECT_EQ(differences(video, 1, 24, Cell{' ', c.fill, c.fill, 0}), "") << c.name;
    }
}

TEST(VideoAdapterTest, ScrollingMovesRowsAndBlanksTheLastWhenRowsWereBlank) {
    VideoAdapter video;
    video.setMode(graphicsMode);
    video.writeCharacters(10, 1, "moved", 3);
    video.scrollUp(0, 11, 1, 11, 40, 0);  // a row blank already, cleared again
    video.scrollUp(1, 1, 1, 24, 40, 0);
    EXPECT_EQ(video.cell(9, 1).character, 'm');
    EXPECT_EQ(video.cell(9, 5).character, 'd');
    EXPECT_EQ(differences(video, 10, 24, Cell{' ', 0, 0, 0}), "");
    // The moved row is written: a later clear must reach it.
    video.scrollUp(0, 9, 1, 9, 40, 0);
    EXPECT_EQ(differences(video, 1, 24, Cell{' ', 0, 0, 0}), "");

    // A blank row written with blanks in its own colour stays blank; text on it does not.
    video.writeCharacters(25, 1, std::string(40, ' '), 0);
    EXPECT_EQ(differences(video, 25, 25, Cell{' ', 0, 0, 0}), "");
    video.writeCharacters(25, 1, "1", 0);
    EXPECT_EQ(video.cell(25, 1).character, '1');
}

}  // namespace
}  // namespace console::machine
