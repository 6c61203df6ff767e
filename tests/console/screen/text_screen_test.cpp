// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/screen/text_screen.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "console/failure/error_codes.h"
#include "console/numbers/print_number_line.h"
#include "console/screen/display_mode.h"
#include "support/headless_session.h"

namespace {

using namespace console;
using test_support::HeadlessSession;
using test_support::SessionOptions;

// The text screen is checked by worked cases on the 40-column quiz display: fitting, wrapping,
// scrolling, control codes, the key line and the block cursor. The fixture enters the quiz mode
// before each test; a test then places the cursor, prints, and reads back the cursor fields and
// the cells of the emulated video. The tests after the fixture's build their own sessions, since
// redirected handles decide whether text is drawn or sent to standard output, which keeps a column
// of its own.
class TextScreenTest : public ::testing::Test {
protected:
    void SetUp() override { session.enterQuizMode(); }
    // Row first, then column, both counted from 1. Column 41 means that row is full and the wrap
    // is still to come.
    std::pair<int, int> cursor() const { return {screen.cursorRow, screen.cursorColumn}; }

    // Must stay above `screen`: members are initialised in the order of their declaration, and the
    // reference is taken from this session.
    HeadlessSession session;
    TextScreen& screen = session.screen();
};

TEST_F(TextScreenTest, WorkedCasesOfTheQuizLayout) {
    // The first 40 characters end with "entiers", so the missing space before "et" falls on the
    // row's edge and does not show. The remaining 28 leave the cursor at column 29. Byte 88h is
    // drawn as ê.
    const std::string note = "Nota: a, b, c, et d doivent \x88tre entierset les plus petits possibles";
    screen.locate(22, 1);
    screen.printInline(note);
    EXPECT_EQ(session.row(22), "Nota: a, b, c, et d doivent être entiers");
    EXPECT_EQ(session.row(23), "et les plus petits possibles            ");
    EXPECT_EQ(cursor(), std::make_pair(23, 29));

    screen.locate(22, 1);
    // 29 characters and 48 blanks make 77: row 22 and the first 37 columns of row 23, enough to
    // wipe the 28 characters the note left there. The line end then moves to row 24.
    screen.printLine("       Appuyez sur une touche" + std::string(48, ' '));
    EXPECT_EQ(session.row(22), "       Appuyez sur une touche           ");
    EXPECT_EQ(session.row(23), std::string(40, ' '));
    EXPECT_EQ(cursor(), std::make_pair(24, 1));

    screen.locate(23, 1);
    // Exactly 40 characters, so the wrap stays pending at column 41 and the cursor does not go
    // down to row 24.
    screen.printInline("         Appuyez sur une touche         ");
    EXPECT_EQ(cursor(), std::make_pair(23, 41));
    EXPECT_EQ(session.row(1), std::string(40, ' ')) << "nothing scrolled";

    screen.locate(1, 30);
    // A positive number is printed with a blank in the sign's place and a blank after it, so 1
    // takes three columns.
    printNumberLine(screen, Single::fromFloat(1));
    EXPECT_EQ(session.cells(1, 30, 32), " 1 ");
    EXPECT_EQ(cursor(), std::make_pair(2, 1));
}

TEST_F(TextScreenTest, FailedCountAtColumn35FitsUpToFiveCharacters) {
    struct Case {
        float value;
        int endRow;
        std::string rowOneTail;  // columns 35-40 of row 1
    };
    // Columns 35 to 40 are six cells. 9999 needs all six with its sign place and trailing blank;
    // the line end then completes the pending wrap, so the cursor ends on row 2 and not on row 3.
    // -999 needs five, its minus taking the sign place.
    const Case cases[] = {
        {9999, 2, " 9999 "},
        {1000, 2, " 1000 "},
        {-999, 2, "-999  "},
    };
    for (const Case& c : cases) {
        screen.clearScreen();
        screen.locate(1, 35);
        printNumberLine(screen, Single::fromFloat(c.value));
        EXPECT_EQ(session.cells(1, 35, 40), c.rowOneTail) << c.value;
        EXPECT_EQ(cursor(), std::make_pair(c.endRow, 1));
    }
    screen.clearScreen();
    screen.locate(1, 35);
    // 10000 needs seven cells with its two blanks, one more than are left, so the whole number
    // moves to row 2 and its line end to row 3.
    printNumberLine(screen, Single::fromFloat(10000));
    EXPECT_EQ(session.cells(1, 35, 40), "      ");
    EXPECT_EQ(session.cells(2, 1, 7), " 10000 ");
    EXPECT_EQ(cursor(), std::make_pair(3, 1));
}

TEST_F(TextScreenTest, WrapWaitsForTheNextCharacterAndScrollsAtRow24) {
    screen.locate(1, 1);
    // A mark on row 1 that disappears as soon as the window scrolls.
    screen.printLine("top");
    screen.locate(24, 40);
    screen.putChar('x');
    EXPECT_EQ(cursor(), std::make_pair(24, 41));
    EXPECT_EQ(session.row(1), "top" + std::string(37, ' '));
    // The pending wrap is carried out first: the window scrolls, which takes 'x' up to row 23, and
    // 'y' then lands in column 1 of row 24.
    screen.putChar('y');
    EXPECT_EQ(cursor(), std::make_pair(24, 2));
    EXPECT_EQ(session.row(23).back(), 'x');
    EXPECT_EQ(session.row(24).front(), 'y');
    EXPECT_EQ(session.row(1), std::string(40, ' ')) << "row 1 scrolled away";

    // A line end in the pending-wrap state moves down once, without a blank row.
    screen.locate(5, 40);
    screen.putChar('z');
    screen.newLine();
    EXPECT_EQ(cursor(), std::make_pair(6, 1));
}

TEST_F(TextScreenTest, LineEndOnRow25ScrollsTheWindowAndLeavesRow25) {
    screen.locate(25, 1);
    screen.writeText("bottom");
    screen.locate(2, 1);
    screen.writeText("second");
    screen.locate(25, 7);
    // Row 25 lies below the window, so there is no row to move down to. The window scrolls
    // instead, taking "second" from row 2 to row 1, and the cursor comes back to row 24.
    screen.newLine();
    EXPECT_EQ(cursor(), std::make_pair(24, 1));
    EXPECT_EQ(session.cells(1, 1, 6), "second");
    EXPECT_EQ(session.cells(25, 1, 6), "bottom");
}

TEST_F(TextScreenTest, FitRuleMovesAWholeTextThatDoesNotFit) {
    // One character more than a row holds, so it fits nowhere whole. From column 1 it is written
    // in place and runs over by one; from column 2 it first moves to the next row, leaving row 6
    // blank.
    const std::string text41(41, 'w');
    screen.locate(3, 1);
    screen.printInline(text41);
    EXPECT_EQ(session.row(3), std::string(40, 'w'));
    EXPECT_EQ(session.cells(4, 1, 2), "w ");
    screen.locate(6, 2);
    screen.printInline(text41);
    EXPECT_EQ(session.row(6), std::string(40, ' '));
    EXPECT_EQ(session.row(7), std::string(40, 'w'));
    EXPECT_EQ(session.cells(8, 1, 2), "w ");

    // Three cells are left from column 38 and " 123 " needs five, so nothing of it is split off
    // onto row 10.
    screen.locate(10, 38);
    printNumberLine(screen, Single::fromFloat(123));
    EXPECT_EQ(session.cells(10, 38, 40), "   ");
    EXPECT_EQ(session.cells(11, 1, 5), " 123 ");
    EXPECT_EQ(cursor(), std::make_pair(12, 1));

    screen.locate(12, 5);
    // An empty text needs no room, so only the line end acts and the cursor moves down one row.
    screen.printLine("");
    EXPECT_EQ(cursor(), std::make_pair(13, 1));
}

TEST_F(TextScreenTest, ControlCodes) {
    screen.locate(3, 3);
    // Neither byte moves the cursor back or is dropped: each takes a cell, so the cursor goes from
    // column 3 to 5.
    screen.putChar(0x08);
    screen.putChar(0x00);
    EXPECT_EQ(session.cells(3, 3, 4), "◘ ") << "08h and 00h are glyphs";
    EXPECT_EQ(cursor(), std::make_pair(3, 5));

    // The tab goes from column 5 to column 9, and 1Ch then moves one column right.
    screen.putChar(0x09);
    EXPECT_EQ(cursor(), std::make_pair(3, 9));
    screen.putChar(0x1C);
    EXPECT_EQ(cursor(), std::make_pair(3, 10));
    screen.locate(3, 1);
    // Moving left from column 1 goes to the last column of the row above.
    screen.putChar(0x1D);
    EXPECT_EQ(cursor(), std::make_pair(2, 40));
    screen.locate(1, 1);
    // At the window's first cell, neither left (1Dh) nor up (1Eh) has anywhere to go.
    screen.putChar(0x1D);
    screen.putChar(0x1E);
    EXPECT_EQ(cursor(), std::make_pair(1, 1)) << "stays at the window top";
    screen.locate(24, 40);
    // Right (1Ch) in the last cell leaves the cursor at column 40, not at the 41 of a pending
    // wrap, and down (1Fh) does not scroll.
    screen.putChar(0x1C);
    screen.putChar(0x1F);
    EXPECT_EQ(cursor(), std::make_pair(24, 40)) << "stays at the window bottom";
    screen.locate(7, 7);
    screen.putChar(0x0B);
    EXPECT_EQ(cursor(), std::make_pair(1, 1));

    // Counted as a difference, so the check does not depend on bells rung earlier in the session.
    const int bellsBefore = session.host.bells();
    screen.putChar(0x07);
    EXPECT_EQ(session.host.bells(), bellsBefore + 1);
    EXPECT_EQ(cursor(), std::make_pair(1, 1));

    // Unlike a scroll, which leaves row 25 alone, 0Ch clears this row along with the window.
    screen.locate(25, 1);
    screen.writeText("keep");
    screen.locate(5, 5);
    screen.writeText("gone");
    screen.putChar(0x0C);
    EXPECT_EQ(session.row(5), std::string(40, ' '));
    EXPECT_EQ(session.cells(25, 1, 4), "    ") << "row 25 is redrawn blank";
    EXPECT_EQ(cursor(), std::make_pair(1, 1));
}

TEST_F(TextScreenTest, LocateRefusesPositionsOutsideTheScreen) {
    struct Case {
        int row, column;
    };
    // Column 41 is refused here although printing can leave the cursor there: a pending wrap is
    // reached by filling a row, not by a locate.
    for (const Case c : {Case{0, 1}, Case{1, 0}, Case{1, 41}, Case{26, 1}, Case{-1, 1}, Case{1, 256}}) {
        screen.locate(5, 5);
        EXPECT_EQ(session.stopCodeOf([&](Console&) { screen.locate(c.row, c.column); }), errors::illegalFunctionCall)
            << c.row << "," << c.column;
    }
    screen.locate(25, 1);
    EXPECT_EQ(cursor(), std::make_pair(25, 1));
    // Row 25 can be chosen only while the key line is hidden; the same locate that just worked is
    // now refused.
    screen.toggleKeyLine();
    EXPECT_EQ(session.stopCodeOf([&](Console&) { screen.locate(25, 1); }), errors::illegalFunctionCall);
}

TEST_F(TextScreenTest, KeyLineLabelsRow25AndClearingRedrawsThem) {
    screen.toggleKeyLine();
    // Five labels of eight columns each fill the 40 columns.
    const std::string labels = "1       2       3       4       5       ";
    EXPECT_EQ(session.row(25), labels);
    // Clearing blanks the row and draws the labels again as long as the key line is shown; the
    // second toggle below removes them.
    screen.clearScreen();
    EXPECT_EQ(session.row(25), labels);
    screen.toggleKeyLine();
    EXPECT_EQ(session.row(25), std::string(40, ' '));
}

TEST_F(TextScreenTest, ClearedScreenIsBrightWhiteWithTheCursorHome) {
    screen.locate(9, 9);
    screen.writeText("text");
    screen.clearScreen();
    EXPECT_EQ(cursor(), std::make_pair(1, 1));
    for (int r = 1; r <= 25; ++r) {
        EXPECT_EQ(session.row(r), std::string(40, ' ')) << r;
        EXPECT_EQ(session.backgroundRgb(r, 40), 0xFFFFFFu) << r;
    }
}

TEST_F(TextScreenTest, BlockCursorIsAnOverlayThatWritingRemoves) {
    screen.locate(14, 6);
    screen.writeText("7");
    // Writing the 7 left the cursor at column 7, so it is moved back to have a drawn character
    // under the overlay.
    screen.moveCursor(14, 6);
    // false shows the full block, both halves of the cell; true, further down, shows the lower
    // half only.
    screen.showCursor(false);
    EXPECT_EQ(session.pc.video.cell(14, 6).cursorOverlay, machine::upperHalf | machine::lowerHalf);
    EXPECT_EQ(session.cells(14, 6, 6), "7") << "the character stays under the cursor";
    screen.hideCursor();
    EXPECT_EQ(session.pc.video.cell(14, 6).cursorOverlay, 0);
    screen.showCursor(true);
    EXPECT_EQ(session.pc.video.cell(14, 6).cursorOverlay, machine::lowerHalf);
    // Written while the cursor is still shown: the overlay has to go without a hideCursor call, or
    // it would stay behind on the new character.
    screen.putChar('8');
    EXPECT_EQ(session.pc.video.cell(14, 6).cursorOverlay, 0);
    EXPECT_EQ(session.cells(14, 6, 6), "8");
}

TEST(RedirectedOutputTest, BytesGoToStandardOutputWithTheirOwnColumn) {
    HeadlessSession session({.outputRedirected = true});
    TextScreen& screen = session.screen();
    session.enterQuizMode();
    screen.locate(22, 1);
    screen.printInline("Nota: a, b, c, et d doivent \x88tre entierset les plus petits possibles");
    screen.locate(1, 30);  // moves the display's cursor only: the output column is still 69
    // The note's 68 bytes were written without a break, so the output column is past 40 and " 1 "
    // starts on a new line, even though the display's cursor was moved to column 30.
    printNumberLine(screen, Single::fromFloat(1));
    screen.locate(14, 1);
    screen.writeText(std::string(38, '.'));
    screen.printLine("abc");  // does not fit in the 2 columns left
    screen.putChar(0x07);
    screen.printLine("");
    EXPECT_EQ(session.streams.output(),
              "Nota: a, b, c, et d doivent \x88tre entierset les plus petits possibles\r\n 1 \r\n" +
                  std::string(38, '.') + "\r\nabc\r\n\x07\r\n");
    EXPECT_EQ(session.row(14), std::string(40, ' ')) << "nothing is drawn";
}

// The start-up leaves the display undrawn only when both handles are redirected; unseen, every
// check is still made and the start display is still put back at the stop.
TEST(UnseenDisplayTest, OnlyTheScriptedModeDrawsNothingAndItsChecksStay) {
    struct Case {
        const char* name;
        bool inputRedirected;
        bool outputRedirected;
        bool keepDrawing;
        bool drawn;
        SessionOptions options() const {
            SessionOptions o{.outputRedirected = outputRedirected, .keepDrawing = keepDrawing};
            // Set only for cases with redirected input; otherwise the option keeps its default and
            // the session reads from the console.
            if (inputRedirected) o.redirectedInput = "";
            return o;
        }
    };
    const Case cases[] = {
        {"both handles the console", false, false, false, true},
        {"input redirected", true, false, false, true},
        {"output redirected, the terminal on input", false, true, false, true},
        {"both redirected: the scripted mode", true, true, false, false},
        {"both redirected, the drawing kept by the test", true, true, true, true},
    };
    // Three checks that must hold with or without drawing: row 25 under the key line, a column
    // past the edge, and a mode that is not accepted.
    const std::function<void(Console&)> refusals[] = {
        [](Console& c) {
            c.screen.toggleKeyLine();
            c.screen.locate(25, 1);
        },
        [](Console& c) { c.screen.locate(1, 41); },
        [](Console& c) { setScreenMode(c.screen, 2); },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeadlessSession session(c.options());
        TextScreen& screen = session.screen();
        // Settled while the session is built, before any mode change.
        EXPECT_EQ(screen.displayShown, c.drawn);
        session.enterQuizMode();
        screen.locate(14, 3);
        // The echoed 7 moves the cursor to column 4 and the bell leaves it there, which is why the
        // overlay is looked for at column 4.
        screen.echoChar('7');
        screen.echoChar(0x07);
        screen.toggleKeyLine();
        screen.showCursor(false);
        EXPECT_EQ(session.cells(14, 3, 3), c.drawn ? "7" : " ");
        EXPECT_EQ(session.pc.video.cell(14, 4).cursorOverlay, c.drawn ? machine::upperHalf | machine::lowerHalf : 0);
        EXPECT_EQ(session.cells(25, 1, 1), c.drawn ? "1" : " ");
        // The echoed 7 is not in the output: an echo goes to the display only. The bell is a byte
        // in redirected output, and otherwise a sound counted by the host.
        EXPECT_EQ(session.streams.output(), c.outputRedirected ? "\x07" : "") << "the bell is written all the same";
        EXPECT_EQ(session.host.bells(), c.outputRedirected ? 0 : 1);

        for (const auto& refusal : refusals) {
            // A refusal stops the session, so each one gets a new session with the same handles.
            HeadlessSession refused(c.options());
            refused.enterQuizMode();
            EXPECT_EQ(refused.stopCodeOf(refusal), errors::illegalFunctionCall);
            // With both handles the console, the stop first waits for a key that the test never types.
            if (c.inputRedirected || c.outputRedirected) {
                EXPECT_EQ(refused.pc.video.mode(), 3) << "the start display is put back";
            }
        }
    }
}

}  // namespace
