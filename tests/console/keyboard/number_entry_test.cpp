// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/keyboard/line_editor.h"
#include "console/keyboard/read_number.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <regex>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "console/failure/error_codes.h"
#include "console/frame/program_frame.h"
#include "console/screen/text_screen.h"
#include "support/headless_session.h"

namespace {

using namespace console;
using machine::Modifiers;
using machine::PcKey;
using test_support::HeadlessSession;
using test_support::SessionOptions;

constexpr Modifiers ctrl{.ctrl = true};
constexpr Modifiers shift{.shift = true};

// One thing the pupil does: typed text, a PC key, or a keyboard test that finds no key, which
// lets the entry put the characters typed so far into the line.
struct Step {
    // The constructors taking one argument stay implicit so that a table row can mix text and keys
    // in one brace list, as in {"12", PcKey::right, "5\r"}.
    Step(const char* typed) : text(typed) {}  // NOLINT(google-explicit-constructor)
    Step(std::string typed) : text(std::move(typed)) {}  // NOLINT(google-explicit-constructor)
    Step(PcKey k, Modifiers m = {}) : key(k), modifiers(m) {}  // NOLINT(google-explicit-constructor)
    // For characters pressed together with a modifier, such as Alt+A, which plain typed text
    // cannot express.
    Step(char c, Modifiers m) : character(c), modifiers(m) {}

    // At most one of text, key, character and idle describes a step. script() tests them in the
    // order idle, key, character, and treats what is left as text.
    std::string text;
    std::optional<PcKey> key;
    std::optional<char> character;
    Modifiers modifiers;
    bool idle = false;
};
using Steps = std::vector<Step>;

// No constructor sets `idle`, so a lambda builds the constant and flips the flag before it becomes
// const.
const Step idlePoll = [] {
    Step s("");
    s.idle = true;
    return s;
}();

std::string ones(std::size_t n) { return std::string(n, '1'); }
// Fills a text to the 40 columns of a screen row for comparison with session.row(). The text must
// be at most 40 bytes long: a longer one makes the unsigned subtraction wrap to a huge count.
// Bytes are counted, so a UTF-8 é would use up two columns.
std::string padded(const std::string& text) { return text + std::string(40 - text.size(), ' '); }

// Queues the steps with the session's host before the entry starts, because the entry itself does
// not return until it has met Enter or been stopped.
void script(HeadlessSession& session, const Steps& steps) {
    for (const Step& s : steps) {
        // Must be tested first: an idle step also has an empty text, and would otherwise end in
        // the last branch as typing nothing.
        if (s.idle) {
            session.host.scriptWait(1);
        } else if (s.key) {
            session.press(*s.key, s.modifiers);
        } else if (s.character) {
            session.pressCharacter(*s.character, s.modifiers);
        } else {
            session.type(s.text);
        }
    }
}

std::pair<int, int> cursorOf(const TextScreen& screen) { return {screen.cursorRow, screen.cursorColumn}; }

// One entry's line as Enter hands it over, after a prompt already written.
std::string editedLine(HeadlessSession& session) {
    // The line lives only in this function, so its text is copied into a string before the return;
    // a view of it would dangle.
    EntryLine line;
    editLine(session.screen(), session.keys(), line);
    return std::string(line.text.view());
}

// Every cell with a block cursor drawn on it: row, column, overlay bits.
std::vector<std::tuple<int, int, int>> drawnCursors(const HeadlessSession& session) {
    std::vector<std::tuple<int, int, int>> found;
    for (int r = 1; r <= 25; ++r) {
        for (int c = 1; c <= 40; ++c) {
            // An overlay of 0 means that no cursor is drawn on the cell. The cells are visited row
            // by row, which gives the result a fixed order for comparison with a literal list.
            if (const int overlay = session.pc.video.cell(r, c).cursorOverlay) found.emplace_back(r, c, overlay);
        }
    }
    return found;
}

// Both halves make the cursor of overtype mode, and the lower half alone makes that of insert
// mode. The tests read the editing mode from this shape.
constexpr int fullBlock = machine::upperHalf | machine::lowerHalf;
constexpr int lowerHalf = machine::lowerHalf;

// The quiz's own call: the prompt "a= " at row 14, column 1, on the quiz's screen.
class NumberEntryTest : public ::testing::Test {
protected:
    void SetUp() override { session.enterQuizMode(); }

    // Runs a whole readNumber() call at row 14 and returns the accepted value. The check of the
    // script catches an entry that ended before it had used its keys, which a correct value alone
    // would not show.
    float enter(const Steps& steps) {
        script(session, steps);
        screen.locate(14, 1);
        const float value = readNumber(screen, keys, "a= ").value();
        EXPECT_TRUE(session.host.scriptDone()) << "keys left over";
        return value;
    }
    // The typed line as Enter hands it over, after the same prompt.
    std::string line(const Steps& steps) {
        script(session, steps);
        screen.locate(14, 1);
        // Writes by hand what readNumber() shows for the prompt "a= ", question mark and blank
        // included, so the line starts in column 6 for both helpers.
        screen.writeText("a= ? ");
        const std::string typed = editedLine(session);
        EXPECT_TRUE(session.host.scriptDone()) << "keys left over";
        EXPECT_TRUE(drawnCursors(session).empty()) << "the cursor is removed as the key is taken";
        return typed;
    }
    // Runs the entry until, after the steps and an idle poll, it waits for a key that never comes.
    void waitAfter(const Steps& steps) {
        script(session, steps);
        // The idle poll makes the entry put typed-ahead characters into the line and onto the
        // screen before the script runs dry. Without it the assertions could see the state before
        // the last group of characters.
        session.host.scriptWait(1);
        screen.locate(14, 1);
        // The exception leaves the entry in mid-wait, with its cursor still drawn. That is what
        // lets the callers inspect row, cursor and shape as the pupil would see them while typing.
        EXPECT_THROW(readNumber(screen, keys, "a= "), test_support::ScriptExhausted);
    }
    std::pair<int, int> cursor() const { return cursorOf(screen); }

    // Must be declared before the two references below, which are initialised from it in
    // declaration order.
    HeadlessSession session;
    TextScreen& screen = session.screen();
    KeySource& keys = session.keys();
};

TEST_F(NumberEntryTest, AcceptedLineIsEchoedAndTheCursorGoesToTheNextRow) {
    struct Case {
        const char* name;
        Steps steps;
        float value;
        std::string row14;
    };
    // Blanks inside a number do not count: Right at the end of "12" adds one, the 5 follows it,
    // and "12 5" is read as 125. Enter takes the whole line even with the cursor in its middle.
    const Case cases[] = {
        {"12", {"12\r"}, 12, "a= ? 12"},
        {"empty line", {"\r"}, 0, "a= ? "},
        {"Enter in the middle", {"123", PcKey::left, PcKey::left, PcKey::enter}, 123, "a= ? 123"},
        {"Right at the end adds a blank", {"12", PcKey::right, "5\r"}, 125, "a= ? 12 5"},
        {"keys typed one by one", {"1", idlePoll, "2", idlePoll, "3", idlePoll, "\r"}, 123, "a= ? 123"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one session, so the screen is cleared to keep the rows of one case out
        // of the next.
        screen.clearScreen();
        EXPECT_EQ(enter(c.steps), c.value);
        EXPECT_EQ(session.row(14), padded(c.row14));
        EXPECT_EQ(session.row(15), padded(""));
        EXPECT_EQ(cursor(), std::make_pair(15, 1));
        EXPECT_TRUE(drawnCursors(session).empty()) << "no cursor after the entry";
        EXPECT_EQ(session.host.bells(), 0);
    }
}

// Follows a refused line through to the second prompt. Enter leaves the cursor on row 15, that row
// is skipped, and messages start on row 16. For "1E39" this gives Overflow on 16, Redo from start
// on 17, the new prompt on 18 and the cursor on 19.
TEST_F(NumberEntryTest, RefusedLineIsAskedAgainBelowItsMessages) {
    struct Case {
        const char* typed;
        std::string shown;    // row 14 as the line was refused, UTF-8
        const char* message;  // before "Redo from start", or none
    };
    const Case cases[] = {
        {"2,5", "a= ? 2,5", nullptr},
        {"\x82", "a= ? é", nullptr},
        {"1E39", "a= ? 1E39", "Overflow"},
        {"40000%", "a= ? 40000%", "Type mismatch"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        screen.clearScreen();
        screen.locate(15, 1);
        // A text on the row below the entry shows that it is passed over and not blanked.
        screen.writeText("untouched");
        // The 7 is typed ahead together with the refused line, so this also shows that a refusal
        // does not throw away waiting keys.
        EXPECT_EQ(enter({std::string(c.typed) + "\r7\r"}), 7);
        // The padding is counted from the typed bytes and not from the shown text: é is the single
        // byte 82h on the screen but two bytes in UTF-8. For it the blanks are 40 - 5 - 1 = 34.
        EXPECT_EQ(session.row(14), c.shown + std::string(40 - 5 - std::string(c.typed).size(), ' '));
        EXPECT_EQ(session.row(15), padded("untouched")) << "the row below the entry is skipped";
        int row = 16;
        if (c.message) {
            EXPECT_EQ(session.row(row++), padded(c.message));
        }
        EXPECT_EQ(session.row(row++), padded("Redo from start"));
        EXPECT_EQ(session.row(row++), padded("a= ? 7")) << "the new prompt where the cursor is";
        EXPECT_EQ(cursor(), std::make_pair(row, 1));
    }
}

// The prompt takes columns 1 to 5, so 35 characters fill row 14 exactly. The position after them
// is row 15, column 1, and Left from there must return to column 40 of row 14.
TEST_F(NumberEntryTest, LineWrapsAtColumn40) {
    struct Case {
        const char* name;
        Steps steps;
        std::pair<int, int> cursorAt;
        std::string row15;
    };
    const Case cases[] = {
        {"35 characters", {ones(35)}, {15, 1}, ""},
        {"Left right after the 35th", {ones(35), PcKey::left}, {14, 40}, ""},
        {"then Right", {ones(35), PcKey::left, PcKey::right}, {15, 1}, ""},
        {"a 36th character", {ones(35) + "2"}, {15, 2}, "2"},
        {"Right onto the 36th", {ones(35) + "2", PcKey::left, PcKey::left, PcKey::right}, {15, 1}, "2"},
        {"Home and End across the wrap", {ones(35) + "2", PcKey::home, PcKey::end}, {15, 2}, "2"},
        {"Backspace over the wrap", {ones(35) + "2", PcKey::backspace}, {15, 1}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        screen.clearScreen();
        waitAfter(c.steps);
        EXPECT_EQ(session.row(14), "a= ? " + ones(35));
        EXPECT_EQ(session.row(15), padded(c.row15));
        EXPECT_EQ(cursor(), c.cursorAt);
        const std::vector<std::tuple<int, int, int>> drawn = {{c.cursorAt.first, c.cursorAt.second, fullBlock}};
        EXPECT_EQ(drawnCursors(session), drawn) << "the cursor is drawn on the cell of the position";
    }
}

TEST_F(NumberEntryTest, CursorIsDrawnOnlyWhileAKeyIsAwaitedInTheShapeOfTheMode) {
    // Column 8 follows from five prompt cells and two digits: the cursor stands on the first free
    // cell.
    waitAfter({"12"});
    EXPECT_EQ(drawnCursors(session), (std::vector<std::tuple<int, int, int>>{{14, 8, fullBlock}}));

    screen.clearScreen();
    // Left moves from column 8 to 7, onto the 2, and Ins changes the shape to the lower half
    // without moving.
    waitAfter({"12", PcKey::left, PcKey::insert});
    EXPECT_EQ(drawnCursors(session), (std::vector<std::tuple<int, int, int>>{{14, 7, lowerHalf}}));
    EXPECT_EQ(session.row(14), padded("a= ? 12")) << "the cursor leaves the glyph under it";

    screen.clearScreen();
    EXPECT_EQ(enter({"12", PcKey::insert, idlePoll, "3", idlePoll, PcKey::enter}), 123);
    EXPECT_TRUE(drawnCursors(session).empty());

    screen.clearScreen();
    // The x is refused on row 14, row 15 is skipped, and Redo from start takes row 16, so the new
    // prompt is on 17 with the line starting in column 6. The full block there shows that insert
    // mode was not carried over.
    waitAfter({PcKey::insert, "x\r"});
    EXPECT_EQ(drawnCursors(session), (std::vector<std::tuple<int, int, int>>{{17, 6, fullBlock}}))
        << "the entry after a refused line starts in overtype";
}

TEST_F(NumberEntryTest, EditingKeys) {
    struct Case {
        const char* name;
        Steps steps;
        std::string line;
    };
    // Tab stops are counted from the start of the line, not of the screen row: after "1" a Tab
    // adds seven blanks, up to position 8. Literals such as "\x05" "9\r" are split because a hex
    // escape would otherwise take the 9 as another digit.
    const Case cases[] = {
        {"Right at the end", {"12", PcKey::right, "5\r"}, "12 5"},
        {"Right inside moves over a character", {"123", PcKey::home, PcKey::right, "9\r"}, "193"},
        {"Left at the start does nothing", {"12", PcKey::home, PcKey::left, "9\r"}, "92"},
        {"Backspace at the start removes the first character", {"123", PcKey::home, PcKey::backspace, "9\r"}, "93"},
        {"Backspace on an empty line", {PcKey::backspace, "1\r"}, "1"},
        {"Del", {"123", PcKey::home, PcKey::del, "\r"}, "23"},
        {"Del at the end", {"123", PcKey::del, "\r"}, "123"},
        {"Ctrl+E erases to the end", {"12345", PcKey::left, PcKey::left, PcKey::left, "\x05" "9\r"}, "129"},
        {"Home and End", {"123", PcKey::home, "9", PcKey::end, "8\r"}, "9238"},
        {"Tab from the start of the line", {"1", PcKey::tab, "2\r"}, "1       2"},
        {"Tab after eight", {"123456789", PcKey::tab, "\r"}, "123456789       "},
        {"Tab inserts in insert mode", {"123", PcKey::home, PcKey::insert, PcKey::tab, "\r"}, "        123"},
        {"Tab overtypes", {"123456789", PcKey::home, PcKey::right, PcKey::tab, "\r"}, "1       9"},
        {"Ins twice overtypes", {"1234", PcKey::home, PcKey::insert, PcKey::insert, "ab\r"}, "ab34"},
        {"Ctrl+Enter does nothing", {"12", {PcKey::enter, ctrl}, "3\r"}, "123"},
        {"word left", {"12 ab+cd", {PcKey::left, ctrl}, "X\r"}, "12 ab+Xd"},
        {"word left twice", {"12 ab+cd", {PcKey::left, ctrl}, {PcKey::left, ctrl}, "X\r"}, "12 Xb+cd"},
        {"word left from inside a word", {"12 abcd", PcKey::left, {PcKey::left, ctrl}, "X\r"}, "12 Xbcd"},
        {"word left to the start", {"  12", {PcKey::left, ctrl}, {PcKey::left, ctrl}, "X\r"}, "X 12"},
        {"word right", {"12 ab+cd", PcKey::home, {PcKey::right, ctrl}, "X\r"}, "12 Xb+cd"},
        {"word right twice", {"12 ab+cd", PcKey::home, {PcKey::right, ctrl}, {PcKey::right, ctrl}, "X\r"},
         "12 ab+Xd"},
        {"word right stops at the end", {"12 ab", PcKey::home, {PcKey::right, ctrl}, {PcKey::right, ctrl}, "X\r"},
         "12 abX"},
        {"é is no word character", {"1\x82" "2", {PcKey::left, ctrl}, "X\r"}, "1\x82X"},
        {"é is no word character to the right", {"1\x82" "2", PcKey::home, {PcKey::right, ctrl}, "X\r"}, "1\x82X"},
        {"Esc on an empty line", {PcKey::escape, "1\r"}, "1"},
        {"a group typed ahead goes in before End ends insert mode",
         {"12", PcKey::home, PcKey::insert, "ab", PcKey::end, "\r"}, "ab12"},
        {"a group typed ahead goes in before a bell", {"12", PcKey::home, PcKey::insert, "ab", PcKey::up, "\r"},
         "ab12"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        screen.clearScreen();
        EXPECT_EQ(line(c.steps), c.line);
    }
}

TEST_F(NumberEntryTest, ControlCodesAndTheirKeysAreTheSameEdits) {
    struct Case {
        const char* name;
        Step key;
        Step control;
        std::string line;  // after "12 ab", Left, the key, "X", Enter
    };
    // The line is "12 ab" with the cursor on the b when the tested key arrives, and the X marks
    // where that key left it. Home gives "X2 ab"; Tab blanks positions 4 to 7, the b among them,
    // and gives "12 a    X".
    const Case cases[] = {
        {"word left", {PcKey::left, ctrl}, "\x02", "12 Xb"},
        {"erase to the end", {PcKey::end, ctrl}, "\x05", "12 aX"},
        {"word right", {PcKey::right, ctrl}, "\x06", "12 abX"},
        {"home", PcKey::home, "\x0b", "X2 ab"},
        {"end", PcKey::end, "\x0e", "12 abX"},
        {"erase the line", PcKey::escape, "\x15", "X"},
        {"right", PcKey::right, "\x1c", "12 abX"},
        {"left", PcKey::left, "\x1d", "12 Xb"},
        {"backspace", PcKey::backspace, "\x08", "12 X"},
        {"tab", PcKey::tab, "\x09", "12 a    X"},
        {"insert", PcKey::insert, "\x12", "12 aXb"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        screen.clearScreen();
        // The same steps run once with the key and once with the control code, against one
        // expected line, so the two routes cannot drift apart.
        EXPECT_EQ(line({"12 ab", PcKey::left, c.key, "X\r"}), c.line) << "the key";
        screen.clearScreen();
        EXPECT_EQ(line({"12 ab", PcKey::left, c.control, "X\r"}), c.line) << "the control code";
    }
}

TEST_F(NumberEntryTest, ScreenAfterAnEdit) {
    struct Case {
        const char* name;
        Steps steps;
        std::string row14;
        std::string row15;
        std::pair<int, int> cursorAt;
    };
    // An insertion can push text over the wrap: "ab" put before 35 ones makes 37 characters, so
    // row 14 holds "ab" and 33 ones, row 15 gets the last two, and the cursor is in column 8,
    // after the b. Deleting pulls the next row back in the same way.
    const Case cases[] = {
        {"Esc in the middle", {"12345", PcKey::left, PcKey::left, PcKey::escape}, "a= ? ", "", {14, 6}},
        {"Esc over two rows", {ones(40), PcKey::escape}, "a= ? ", "", {14, 6}},
        {"Backspace at the start", {"123", PcKey::home, PcKey::backspace}, "a= ? 23", "", {14, 6}},
        {"Backspace inside", {"123", PcKey::left, PcKey::backspace}, "a= ? 13", "", {14, 7}},
        {"Backspace pulls the next row back", {ones(35) + "2", PcKey::home, PcKey::backspace},
         "a= ? " + ones(34) + "2", "", {14, 6}},
        {"Del", {"123", PcKey::home, PcKey::del}, "a= ? 23", "", {14, 6}},
        {"Ctrl+E", {"12345", PcKey::left, PcKey::left, PcKey::left, "\x05"}, "a= ? 12", "", {14, 8}},
        {"insert", {"1234", PcKey::left, PcKey::left, PcKey::insert, "ab"}, "a= ? 12ab34", "", {14, 10}},
        {"insert pushes onto the next row", {ones(35), PcKey::home, PcKey::insert, "ab"}, "a= ? ab" + ones(33),
         "11", {14, 8}},
        {"overtype", {"1234", PcKey::home, PcKey::right, "ab"}, "a= ? 1ab4", "", {14, 9}},
        {"Home", {"123", PcKey::home}, "a= ? 123", "", {14, 6}},
        {"Home from the next row", {ones(38), PcKey::home}, "a= ? " + ones(35), "111", {14, 6}},
        {"End from the start", {ones(38), PcKey::home, PcKey::end}, "a= ? " + ones(35), "111", {15, 4}},
        {"Right at the end", {"12", PcKey::right}, "a= ? 12", "", {14, 9}},
        {"Tab", {"1", PcKey::tab}, "a= ? 1", "", {14, 14}},
        {"Left at the start", {"12", PcKey::home, PcKey::left}, "a= ? 12", "", {14, 6}},
        {"word left", {"12 ab", {PcKey::left, ctrl}}, "a= ? 12 ab", "", {14, 9}},
        {"nothing typed", {}, "a= ? ", "", {14, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        screen.clearScreen();
        // The bell counter runs on over the cases of the shared session, so each case compares it
        // with its own starting value.
        const int bells = session.host.bells();
        waitAfter(c.steps);
        EXPECT_EQ(session.row(14), padded(c.row14));
        EXPECT_EQ(session.row(15), padded(c.row15));
        EXPECT_EQ(cursor(), c.cursorAt);
        // One cursor, not two: moving or redrawing must remove the block from the cell it was on
        // before.
        EXPECT_EQ(drawnCursors(session).size(), 1u);
        EXPECT_EQ(session.host.bells(), bells);
    }
}

// Reads the mode from the cursor's shape after the key. The keys that move the cursor or erase to
// the end of the line return to overtype, whereas Backspace, Del, Tab, a bell and ordinary
// characters leave insert mode on.
TEST_F(NumberEntryTest, KeysThatEndInsertMode) {
    struct Case {
        const char* name;
        Step key;
        bool stillInserting;
    };
    const Case cases[] = {
        {"Home", PcKey::home, false},
        {"End", PcKey::end, false},
        {"Left", PcKey::left, false},
        {"Right", PcKey::right, false},
        {"word left", {PcKey::left, ctrl}, false},
        {"word right", {PcKey::right, ctrl}, false},
        {"Esc", PcKey::escape, false},
        {"Ctrl+E", "\x05", false},
        {"Ctrl+End", {PcKey::end, ctrl}, false},
        {"Ctrl+Enter", {PcKey::enter, ctrl}, false},
        {"Ins again", PcKey::insert, false},
        {"Backspace", PcKey::backspace, true},
        {"Del", PcKey::del, true},
        {"Tab", PcKey::tab, true},
        {"Ctrl+T", "\x14", true},
        {"a bell", PcKey::up, true},
        {"F1", PcKey::f1, true},
        {"a character", "9", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        screen.clearScreen();
        // Two steps left put the cursor on the 3, so keys that move or delete have characters on
        // both sides to work with.
        waitAfter({"1234", PcKey::left, PcKey::left, PcKey::insert, c.key});
        const std::vector<std::tuple<int, int, int>> drawn = drawnCursors(session);
        // Ends the test function if there is not exactly one cursor, because the next line reads
        // the first element.
        ASSERT_EQ(drawn.size(), 1u);
        EXPECT_EQ(std::get<2>(drawn[0]), c.stillInserting ? lowerHalf : fullBlock);
    }
}

TEST_F(NumberEntryTest, KeysWithoutMeaningRingTheBellAndFunctionKeysAreSilent) {
    struct Case {
        const char* name;
        Step key;
        int bells;
    };
    // Function keys without a modifier are ignored silently, but with Shift or Alt they ring like
    // other keys without a meaning. FFh rings here because the quiz's screen is a graphics mode;
    // the text mode test below accepts the same character.
    const Case cases[] = {
        {"Up", PcKey::up, 1},
        {"Down", PcKey::down, 1},
        {"PgUp", PcKey::pageUp, 1},
        {"PgDn", PcKey::pageDown, 1},
        {"Ctrl+PgUp", {PcKey::pageUp, ctrl}, 1},
        {"Ctrl+PgDn", {PcKey::pageDown, ctrl}, 1},
        {"Ctrl+Home", {PcKey::home, ctrl}, 1},
        {"Alt+A", {'a', {.alt = true}}, 1},
        {"Alt+Z", {'z', {.alt = true}}, 1},
        {"Alt+1", {'1', {.alt = true}}, 1},
        {"Ctrl+G", "\x07", 1},
        {"Ctrl+L", "\x0c", 1},
        {"Ctrl+^", "\x1e", 1},
        {"Ctrl+_", "\x1f", 1},
        {"Shift+Tab", {PcKey::tab, shift}, 1},
        {"Shift+F1", {PcKey::f1, shift}, 1},
        {"Shift+F11", {PcKey::f11, shift}, 1},
        {"Alt+F12", {PcKey::f12, {.alt = true}}, 1},
        {"the character FFh in the graphics mode", "\xff", 1},
        {"F1", PcKey::f1, 0},
        {"F5", PcKey::f5, 0},
        {"F10", PcKey::f10, 0},
        {"F11", PcKey::f11, 0},
        {"F12", PcKey::f12, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        screen.clearScreen();
        const int bells = session.host.bells();
        waitAfter({"12", c.key});
        EXPECT_EQ(session.host.bells() - bells, c.bells);
        // Whether the bell rings or not, the key must leave both the line and the cursor as they
        // were.
        EXPECT_EQ(session.row(14), padded("a= ? 12"));
        EXPECT_EQ(cursor(), std::make_pair(14, 8));
    }
}

TEST_F(NumberEntryTest, ControlCharactersThatStayCharactersAreDrawnAsGlyphs) {
    struct Case {
        const char* name;
        Step key;
        std::uint8_t character;
    };
    const Case cases[] = {
        {"Ctrl+A", "\x01", 0x01},         {"Ctrl+D", "\x04", 0x04},  {"Ctrl+O", "\x0f", 0x0F},
        {"Ctrl+P", "\x10", 0x10},         {"Ctrl+Q", "\x11", 0x11},  {"Ctrl+S", "\x13", 0x13},
        {"Ctrl+V", "\x16", 0x16},         {"Ctrl+W", "\x17", 0x17},  {"Ctrl+X", "\x18", 0x18},
        {"Ctrl+Y", "\x19", 0x19},         {"Ctrl+Z", "\x1a", 0x1A},
        {"Ctrl+Backspace", {PcKey::backspace, ctrl}, 0x7F},
        {"80h", "\x80", 0x80},            {"FEh", "\xfe", 0xFE},     {"ê", "\x88", 0x88},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        screen.clearScreen();
        // The expected line is built from single characters, so the code under test stays one byte
        // between the 1 and the 2, just as the entry has to store it.
        EXPECT_EQ(line({"1", c.key, "2\r"}), std::string({'1', static_cast<char>(c.character), '2'}));
        // Column 6 holds the 1, so the tested character is in column 7. The cell is read directly
        // to compare its code, without a conversion to readable text.
        EXPECT_EQ(session.pc.video.cell(14, 7).character, c.character);
        EXPECT_EQ(session.pc.video.cell(14, 8).character, '2');
    }
}

// A plain TEST, not one of the fixture: the fixture's SetUp enters the quiz's graphics mode, where
// FFh rings the bell and is not typed.
TEST(NumberEntryTextMode, TheCharacterFFhIsTypedOutsideTheGraphicsModes) {
    HeadlessSession session;
    session.type("\xff\r");
    EXPECT_EQ(editedLine(session), "\xff");
    EXPECT_EQ(session.host.bells(), 0);
}

TEST_F(NumberEntryTest, LineHoldsAtMost255Characters) {
    struct Case {
        const char* name;
        Steps steps;
        std::string line;
        int bells;
    };
    // Typed characters go in as a group and are refused as a group. With 240 in the line, the
    // first sixteen of twenty 2s would make 256 and are lost with one bell; the other four fit and
    // give 244. An idle poll between steps closes a group, which is why a lone 256th character
    // costs nothing else.
    const Case cases[] = {
        {"a 256th character", {ones(255), idlePoll, "2", idlePoll, "\r"}, ones(255), 1},
        {"overtype at the start of a full line", {ones(255), PcKey::home, "9", PcKey::end, "\r"}, "9" + ones(254), 0},
        {"overtype at the end of a full line", {ones(255), PcKey::left, PcKey::left, "99\r"}, ones(253) + "99", 0},
        {"overtype that would reach past 255", {ones(254), PcKey::left, "999\r"}, ones(254), 1},
        {"insert into a full line", {ones(255), PcKey::home, PcKey::insert, "9", idlePoll, "\r"}, ones(255), 1},
        {"an inserted group is lost whole and the cursor stays",
         {ones(250), PcKey::home, PcKey::insert, "abcdef", idlePoll, "abcde\r"}, "abcde" + ones(250), 1},
        {"an overtyped group is lost whole", {ones(250), idlePoll, "abcdef", idlePoll, "abcde\r"},
         ones(250) + "abcde", 1},
        {"the spaces of a Tab are one group", {ones(250), PcKey::tab, "\r"}, ones(250), 1},
        {"a Tab that fits", {ones(247), PcKey::tab, "\r"}, ones(247) + " ", 0},
        {"Right at the end of a full line", {ones(255), PcKey::right, "\r"}, ones(255), 1},
        {"the blank of Right joins the typed-ahead group", {ones(254), PcKey::right, "2\r"}, ones(254), 1},
        // Typed ahead, the characters are put in sixteen at a time: the group that crosses 255 is lost.
        {"a burst of type-ahead", {ones(240), idlePoll, std::string(20, '2') + "\r"}, ones(240) + "2222", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        screen.clearScreen();
        const int bells = session.host.bells();
        EXPECT_EQ(line(c.steps), c.line);
        EXPECT_EQ(session.host.bells() - bells, c.bells);
    }

    screen.clearScreen();
    // The refused 2 must leave no trace. Five prompt cells and 255 characters make 260, which is
    // six full rows from 14 to 19 and 20 cells on row 20, so the cursor waits in column 21.
    waitAfter({ones(255), idlePoll, "2"});
    EXPECT_EQ(session.row(20), padded(ones(20))) << "the 255th character is shown 259 cells after row 14, column 1";
    EXPECT_EQ(session.row(21), padded(""));
    EXPECT_EQ(cursor(), std::make_pair(20, 21));
}

TEST_F(NumberEntryTest, EntryThatRunsOverRow24ScrollsTheWindowAndKeepsItsCells) {
    screen.locate(3, 1);
    screen.writeText("top");
    // Turns the key line on, so that row 25 holds labels and is kept out of the scrolling.
    screen.toggleKeyLine();
    // 80 characters after the five prompt cells make 85, two rows of 40 and five cells more.
    // Started on row 23, the line needs a third row below 24 and so forces a scroll while it is
    // being typed.
    const std::string typed = "1" + std::string(78, ' ') + "2";
    // Home must find the first cell one row higher than where it was written. The 9 then replaces
    // the 1, and the blanks between 9 and 2 do not count, which gives 92.
    script(session, {typed, PcKey::home, "9", PcKey::end, "\r"});
    screen.locate(23, 1);
    EXPECT_EQ(readNumber(screen, keys, "a= ").value(), 92) << "Home reached the line's first cell after the scroll";
    // Two scrolls: one as the line ran into row 25, one for the line end on row 24.
    EXPECT_EQ(session.row(1), padded("top"));
    EXPECT_EQ(session.row(21), padded("a= ? 9"));
    EXPECT_EQ(session.row(22), padded(""));
    EXPECT_EQ(session.row(23), padded("    2"));
    EXPECT_EQ(session.row(24), padded(""));
    EXPECT_EQ(session.row(25), "1       2       3       4       5       ") << "row 25 does not scroll";
    EXPECT_EQ(cursor(), std::make_pair(24, 1));
}

TEST_F(NumberEntryTest, LineStartsAfterThePromptAndTheCallEndsBelowTheRowOfEnter) {
    struct Case {
        const char* name;
        std::pair<int, int> promptAt;
        Steps steps;
        float value;
        std::vector<std::pair<int, std::string>> rows;
        std::pair<int, int> cursorAt;
    };
    // Near the bottom the scrolls add up: a prompt on row 24 from column 36 fills that row, the
    // line's start scrolls it to 23, and Enter scrolls it to 22, with the 12 on row 23. Elsewhere,
    // Enter moves to the row below the cursor, not below the line, so after Home the call ends on
    // row 15 although the line's tail stands there.
    const Case cases[] = {
        {"prompt ending in column 40", {14, 36}, {"12\r"}, 12,
         {{14, std::string(35, ' ') + "a= ? "}, {15, padded("12")}}, {16, 1}},
        {"Enter on an empty line after a prompt ending in column 40", {14, 36}, {"\r"}, 0,
         {{14, std::string(35, ' ') + "a= ? "}, {15, padded("")}}, {16, 1}},
        {"prompt ending in column 40 of row 24", {24, 36}, {"12\r"}, 12,
         {{22, std::string(35, ' ') + "a= ? "}, {23, padded("12")}, {24, padded("")}}, {24, 1}},
        {"Enter in the middle of two rows", {14, 1}, {"1" + std::string(39, ' ') + "2345", PcKey::home, PcKey::enter},
         12345, {{14, padded("a= ? 1")}, {15, padded("     2345")}}, {15, 1}},
        {"Enter on the second row", {14, 1}, {"1" + std::string(39, ' ') + "2345", PcKey::left, PcKey::enter}, 12345,
         {{14, padded("a= ? 1")}, {15, padded("     2345")}}, {16, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        screen.clearScreen();
        script(session, c.steps);
        screen.locate(c.promptAt.first, c.promptAt.second);
        EXPECT_EQ(readNumber(screen, keys, "a= ").value(), c.value);
        for (const auto& [r, text] : c.rows) EXPECT_EQ(session.row(r), text) << "row " << r;
        EXPECT_EQ(cursor(), c.cursorAt);
    }
}

// Ctrl+T is a toggle whose state belongs to the screen, not to one entry. The steps depend on
// their order: the first press shows the labels, the second hides them in a later entry, and the
// third shows them again.
TEST_F(NumberEntryTest, CtrlTShowsAndHidesTheKeyLabels) {
    const std::string labels = "1       2       3       4       5       ";
    waitAfter({"1", "\x14"});
    EXPECT_EQ(session.row(25), labels);
    EXPECT_EQ(session.row(14), padded("a= ? 1"));
    EXPECT_EQ(cursor(), std::make_pair(14, 7));

    screen.clearScreen();
    EXPECT_EQ(session.row(25), labels) << "the key line outlives the entry";
    waitAfter({"1", "\x14"});
    EXPECT_EQ(session.row(25), padded(""));

    screen.clearScreen();
    // The toggle falls between two digits, and the value 12 shows that neither the line nor the
    // position was disturbed by it.
    EXPECT_EQ(enter({"1", "\x14", "2\r"}), 12);
    EXPECT_EQ(session.row(25), labels);
    screen.clearScreen();
    EXPECT_EQ(session.row(25), labels);
}

TEST_F(NumberEntryTest, BreakKeysGoToTheEndOfTheLineAndStop) {
    struct Case {
        const char* name;
        Steps steps;
        std::string row14;
        std::string row15;
    };
    // The entry first moves to the end of the line, so *Break* follows the last character even
    // when the cursor stood at the start. Typed-ahead characters go in before that: the 9 inserted
    // at Home appears as "912". With 45 characters the end is on row 15, after the ten that
    // wrapped.
    const Case cases[] = {
        {"Ctrl+C", {"123", PcKey::left, PcKey::left, "\x03"}, "a= ? 123*Break*", "Hit any key to return to system"},
        {"Ctrl+Break", {"123", PcKey::home, PcKey::ctrlBreak}, "a= ? 123*Break*", "Hit any key to return to system"},
        {"typed ahead", {"12", PcKey::home, PcKey::insert, "9\x03"}, "a= ? 912*Break*",
         "Hit any key to return to system"},
        {"over two rows", {ones(45), PcKey::home, "\x03"}, "a= ? " + ones(35), ones(10) + "*Break*"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        screen.clearScreen();
        script(session, c.steps);
        screen.locate(14, 1);
        // stopCodeOf() is used in place of enter(), since this call ends by stopping the program
        // and gives no value to return.
        EXPECT_EQ(session.stopCodeOf([](Console& onConsole) { readNumber(onConsole.screen, onConsole.keys, "a= "); }), errors::breakError);
        EXPECT_EQ(session.row(14), padded(c.row14));
        EXPECT_EQ(session.row(15), padded(c.row15));
        EXPECT_TRUE(drawnCursors(session).empty());
    }
}

// Matches the address in an error report, so that transcripts can be compared without depending on
// its digits.
const std::regex reportAddress("[0-9A-F]{4}:[0-9A-F]{4}");

struct RedirectedSession {
    // With its defaults this gives both input and output redirected and nothing drawn. keepDrawing
    // and lentBuffers select the other ways of reading and echoing that the tests compare with
    // each other.
    explicit RedirectedSession(std::string input, bool outputRedirected = true, bool keepDrawing = false,
                               bool lentBuffers = false)
        : session(SessionOptions{.redirectedInput = std::move(input),
                                 .outputRedirected = outputRedirected,
                                 .keepDrawing = keepDrawing,
                                 .lentBuffers = lentBuffers}) {
        session.enterQuizMode();
        session.screen().locate(14, 1);
    }
    std::string transcript() const { return std::regex_replace(session.streams.output(), reportAddress, "XXXX:XXXX"); }
    HeadlessSession session;
};

TEST(NumberEntryRedirected, TranscriptShowsEachAcceptedLineOnce) {
    struct Case {
        const char* name;
        std::string input;
        float value;
        std::string transcript;
    };
    // The transcript holds the finished line and not the keystrokes. In the first case 13 loses
    // its 3, gains a 2, and gets a 9 inserted at the start, yet the output shows just "912". A NUL
    // byte is passed over, and LF returns to overtype, so the 9 replaces the 1 and leaves 92.
    const Case cases[] = {
        {"backspace, home, insert", "13\x08" "2\x0b" "\x12" "9\r", 912, "a= ? 912\r\n"},
        {"NUL is skipped", std::string("1\0" "2\r", 4), 12, "a= ? 12\r\n"},
        {"Tab gives spaces", "12\t3\r", 123, "a= ? 12      3\r\n"},
        {"Esc erases", "99\x1b" "5\r", 5, "a= ? 5\r\n"},
        {"LF ends insert mode", "12\x0b\x12\n9\r", 92, "a= ? 92\r\n"},
        {"Right at the end adds a blank", "12\x1c" "5\r", 125, "a= ? 12 5\r\n"},
        {"Enter in the middle", "123\x1d\x1d\r", 123, "a= ? 123\r\n"},
        {"refused", "2,5\r7\r", 7, "a= ? 2,5\r\n\r\nRedo from start\r\na= ? 7\r\n"},
        {"overflow", "1E39\r7\r", 7, "a= ? 1E39\r\n\r\nOverflow\r\nRedo from start\r\na= ? 7\r\n"},
        {"type mismatch", "40000%\r7\r", 7, "a= ? 40000%\r\n\r\nType mismatch\r\nRedo from start\r\na= ? 7\r\n"},
        {"7Fh and 80h to FFh are characters", "\x7f\x80\xfd\xfe\xff\r7\r", 7,
         "a= ? \x7f\x80\xfd\xfe\xff\r\n\r\nRedo from start\r\na= ? 7\r\n"},
    };
    for (const Case& c : cases) {
        // Nothing drawn, as in the scripted mode, or the echo drawn: the same transcript.
        for (const bool keepDrawing : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (keepDrawing ? ", drawn" : ", not drawn"));
            RedirectedSession s(c.input, true, keepDrawing);
            EXPECT_EQ(readNumber(s.session.screen(), s.session.keys(), "a= ").value(), c.value);
            EXPECT_EQ(s.transcript(), c.transcript);
        }
    }
}

// Unseen, a line already in the input's buffer is read in one go: the same value, transcript,
// bells and input left as the editor's, whether the line is plain, edited, over the buffer's
// edge, too long or refused.
TEST(NumberEntryRedirected, LinesReadInOneGoAreTheEditorsLines) {
    // The trailing "7\r" in many inputs gives the call an acceptable line after a refused one. The
    // single "12" at the end has no Enter and covers input that ends inside an entry.
    std::vector<std::string> inputs = {
        "12\r",
        "\r7\r",
        "1234567\r",
        "12345\r1234567890\r",  // the second line over the edge of the 16 bytes the streams lend
        "2\r3\r",
        "  4 \r",
        "1E39\r7\r",
        "40000%\r7\r",
        "2,5\r7\r",
        "\x7f\x80\xfd\xfe\xff\r7\r",
        std::string("1\0" "2\r", 4),
        "13\x08" "2\r",
        "12\x07" "3\r",
        ones(255) + "\r7\r",
        ones(255) + "2\r7\r",
        "12",
    };
    // Every control code inside a line, where only Enter ends what is read in one go.
    for (int code = 0; code < 0x20; ++code) inputs.push_back("1" + std::string(1, static_cast<char>(code)) + "2\r7\r");
    for (const std::string& input : inputs) {
        SCOPED_TRACE(input.substr(0, 20));
        // A key taken first, as at the title, fills the input's buffer.
        RedirectedSession oneGo("x" + input, true, false, true);
        RedirectedSession editor("x" + input, true, true);
        // Entries until the input runs out, which stops the program.
        const auto read = [](RedirectedSession& s) {
            std::vector<float> values;
            // The loop inside has no exit of its own: the end of the input stops the program. The
            // values are kept outside the lambda, so those read before the stop survive it.
            s.session.stopCodeOf([&](Console& c) {
                c.keys.pollKey();
                // The argument is evaluated before push_back() adds to the list, so the first
                // entry gets "a= " and the later ones "b=".
                for (;;) values.push_back(readNumber(c.screen, c.keys, values.empty() ? "a= " : "b=").value());
            });
            return values;
        };
        // This comparison also runs both sessions, so it has to come before the checks of output,
        // bells and remaining input.
        EXPECT_EQ(read(oneGo), read(editor));
        EXPECT_EQ(oneGo.transcript(), editor.transcript());
        EXPECT_EQ(oneGo.session.host.bells(), editor.session.host.bells());
        // Catches a reader that takes bytes beyond the line's Enter out of the input, which the
        // values and the transcript need not show.
        EXPECT_EQ(oneGo.session.streams.inputLeft(), editor.session.streams.inputLeft());
    }
}

// Lines of 230 to 300 characters, across the entry line's capacity of 255, with the whole line in
// the input's buffer: read in one go where the editor would take them as typed, by the editor
// otherwise, with the same value, transcript, bells and input left either way.
TEST(NumberEntryRedirected, LongLinesInTheBufferAreTheEditorsLines) {
    for (std::size_t length = 230; length <= 300; ++length) {
        SCOPED_TRACE(length);
        // Even 230 ones are far beyond the range of a float, so the long line is refused and the 7
        // gives readNumber() something to accept.
        const std::string input = "x" + ones(length) + "\r7\r";
        // The longest input is x, 300 ones, Enter, 7 and Enter, 304 bytes, so a chunk of 512 holds
        // it whole. With smaller chunks the edge of the buffer would interfere with the capacity
        // of 255 that is tested here.
        HeadlessSession oneGo(SessionOptions{
            .redirectedInput = input, .outputRedirected = true, .lentBuffers = true, .lentInputChunk = 512});
        HeadlessSession editor(SessionOptions{.redirectedInput = input, .outputRedirected = true, .keepDrawing = true});
        const auto read = [](HeadlessSession& session) {
            session.enterQuizMode();
            session.screen().locate(14, 1);
            // Takes the x and thereby fills the buffer, so that the line is already waiting there
            // when readNumber() starts.
            session.keys().pollKey();
            return readNumber(session.screen(), session.keys(), "a= ").value();
        };
        EXPECT_EQ(read(oneGo), read(editor));
        EXPECT_EQ(oneGo.streams.output(), editor.streams.output());
        EXPECT_EQ(oneGo.host.bells(), editor.host.bells());
        EXPECT_EQ(oneGo.streams.inputLeft(), editor.streams.inputLeft());
    }
}

// The scripted mode draws nothing that nobody sees; a test that keeps the drawing sees the echo
// from where locate put the display's cursor, as with the terminal on input.
TEST(NumberEntryRedirected, BothRedirectedTheEchoIsDrawnOnlyWhenTheDrawingIsKept) {
    for (const bool keepDrawing : {false, true}) {
        SCOPED_TRACE(keepDrawing ? "drawn" : "not drawn");
        RedirectedSession s("13\x08" "2\x0b" "\x12" "9\x1d\r", true, keepDrawing);
        EXPECT_EQ(readNumber(s.session.screen(), s.session.keys(), "a= ").value(), 912);
        // The prompt went to the redirected output, so the drawn echo starts in column 1 and the
        // row holds "912" alone.
        EXPECT_EQ(s.session.row(14), padded(keepDrawing ? "912" : ""));
        if (keepDrawing) {
            // The 9 inserted at the start leaves the cursor on the second cell, and the code 1Dh
            // before Enter moves it back to column 1.
            EXPECT_EQ(cursorOf(s.session.screen()), std::make_pair(14, 1)) << "back where Enter was pressed";
        }
        EXPECT_TRUE(drawnCursors(s.session).empty());
    }
}

TEST(NumberEntryRedirected, CharactersGoInSixteenAtATimeOrBeforeAnEdit) {
    struct Case {
        const char* name;
        std::string input;
        std::string line;
        int bells;
    };
    // Without idle polls the groups are counted from the start of the line. 250 ones and twenty 2s
    // make fifteen groups of 16, or 240; the next, ten ones and six 2s, would reach 256 and is
    // lost; the last fourteen fit, giving 254. An edit code closes a group early, which is why 255
    // ones and then Home go in without a bell.
    const Case cases[] = {
        {"a full line", ones(255) + "\r", ones(255), 0},
        // Without look-ahead the last 15 and the 256th make one group, which is lost.
        {"a 256th character", ones(255) + "2\r", ones(240), 1},
        {"the group that crosses 255 is lost", ones(250) + std::string(20, '2') + "\r",
         ones(240) + std::string(14, '2'), 1},
        {"an edit code puts the group in first", ones(255) + "\x0b" "9\r", "9" + ones(254), 0},
        {"the blank of Right joins the group", ones(254) + "\x1c" "2\r", ones(254), 1},
        {"a lost group leaves the position", ones(250) + "\x0b\x12" "abcdef\x1c" "9\r", "19" + ones(248), 1},
        {"the group goes in before End ends insert mode", "12\x0b\x12" "ab\x0e\r", "ab12", 0},
        {"a bell byte", "12\x07" "3\r", "123", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RedirectedSession s(c.input, false);
        s.session.screen().writeText("a= ? ");
        EXPECT_EQ(editedLine(s.session), c.line);
        EXPECT_EQ(s.session.host.bells(), c.bells);
    }
}

// With the output still on the screen, prompt and echo share row 14, and the edits show as their
// result, "912", as they would for keys from the keyboard.
TEST(NumberEntryRedirected, EchoIsDrawnOnTheScreenWhenOnlyInputIsRedirected) {
    RedirectedSession s("13\x08" "2\x0b" "\x12" "9\r", false);
    EXPECT_EQ(readNumber(s.session.screen(), s.session.keys(), "a= ").value(), 912);
    EXPECT_EQ(s.session.row(14), padded("a= ? 912"));
    EXPECT_EQ(cursorOf(s.session.screen()), std::make_pair(15, 1));
    EXPECT_TRUE(drawnCursors(s.session).empty());
}

TEST(NumberEntryRedirected, EndOfInputInsideAnEntryIsFatalError62) {
    const std::string report = "\r\nInput past end of file in module COMBUSTN at address XXXX:XXXX\r\n";
    struct Case {
        const char* name;
        std::string input;
        std::string transcript;
    };
    // The characters of an unfinished line do not reach the output: "12" without Enter gives the
    // same transcript as no input at all. A line accepted earlier stays in it, followed by the
    // prompt at which the input ran out.
    const Case cases[] = {
        {"no input", "", "a= ? " + report},
        {"a line without its end", "12", "a= ? " + report},
        {"after an accepted line", "12\r", "a= ? 12\r\na= ? " + report},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RedirectedSession s(c.input);
        EXPECT_EQ(s.session.stopCodeOf([](Console& onConsole) {
                      // Loops until the end of the input stops the program, so one body serves
                      // both the cases that fail in the first entry and the one that fails in the
                      // second.
                      for (;;) readNumber(onConsole.screen, onConsole.keys, "a= ");
                  }),
                  errors::inputPastEndOfFile);
        EXPECT_EQ(s.transcript(), c.transcript);
    }
}

TEST(NumberEntryRedirected, BreakByteStopsWithoutReadingFurther) {
    RedirectedSession s("1\x03" "9\r");
    EXPECT_EQ(s.session.stopCodeOf([](Console& onConsole) { readNumber(onConsole.screen, onConsole.keys, "a= "); }), errors::breakError);
    // The 1 typed before the break is missing, because the output receives a line when it is
    // accepted and this one never was.
    EXPECT_EQ(s.transcript(), "a= ? *Break*");
    // Reads straight from the stream, past the key source, to prove that the 9 after the break
    // byte is still there.
    const platform::ReadResult next = s.session.streams.readByte();
    EXPECT_EQ(next.status, platform::ReadStatus::byte);
    EXPECT_EQ(next.byte, '9') << "the discard of the type-ahead leaves standard input alone";
}

// The prompt went to the output and left the display's cursor where locate put it: the echo and
// its cursor are drawn from there.
TEST(NumberEntryRedirected, OutputAloneGetsTheWholeLineWhenEnterIsPressed) {
    HeadlessSession session(SessionOptions{.outputRedirected = true});
    TextScreen& screen = session.screen();
    session.enterQuizMode();
    session.type("1234");
    session.press(PcKey::left);
    session.press(PcKey::backspace);
    session.host.scriptWait(1);
    // Runs while the entry is waiting with its script used up, which allows checks in mid-edit;
    // the keys added at the end then let the entry finish.
    session.host.onScriptEmpty([&] {
        EXPECT_EQ(session.streams.output(), "a= ? ") << "no echo in the output while editing";
        EXPECT_EQ(session.row(14), padded("124")) << "the echo on the display";
        // Left puts the cursor on the 4, and Backspace removes the 3 before it and moves back one
        // cell. As the echo starts in column 1, that is column 3.
        EXPECT_EQ(drawnCursors(session), (std::vector<std::tuple<int, int, int>>{{14, 3, fullBlock}}));
        // The callback removes itself before it adds keys, so that it does not run again, with
        // checks that no longer hold, once those keys are used up.
        session.host.onScriptEmpty({});
        // Home before Enter puts the cursor at the start, so the output check below would fail if
        // just the part up to the cursor were written.
        session.press(PcKey::home);
        session.press(PcKey::enter);
    });
    screen.locate(14, 1);
    screen.writeText("a= ? ");
    EXPECT_EQ(editedLine(session), "124");
    EXPECT_EQ(session.streams.output(), "a= ? 124") << "the whole line, whatever the cursor position";
    // Five characters of prompt and three of the line have been written, so the next one would go
    // to column 9.
    EXPECT_EQ(screen.transcript.outputColumn, 9) << "the line counts in the output column";
    EXPECT_TRUE(drawnCursors(session).empty());
    EXPECT_EQ(session.row(14), padded("124"));
}

}  // namespace
