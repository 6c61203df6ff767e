// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/keyboard/line_editor.h"

#include <algorithm>

#include "console/failure/error_codes.h"
#include "console/failure/failure.h"
#include "console/keyboard/key_codes.h"
#include "console/platform/hot_inline.h"

namespace console {

namespace {

using namespace editCodes;

constexpr std::uint8_t escape = 0x1B;

// Control characters that the line keeps as characters; the others are edit codes.
bool staysCharacter(std::uint8_t c) {
    // Asked only for character keys. A typed 1Ah therefore stays in the line, while the editing
    // key whose table code is 1Ah goes to edit() and rings the bell.
    return c == 0x01 || c == 0x04 || c == 0x0F || c == 0x10 || c == 0x11 || c == 0x13 || (c >= 0x16 && c <= 0x1A);
}

bool isWordCharacter(std::uint8_t c) {
    // Only ASCII letters and digits count, so accented letters of the code page separate words for
    // the word moves.
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Edits that end insert mode before they act.
bool endsInsertMode(std::uint8_t code) {
    // Backspace, tab, delete and the key-line toggle leave insert mode as it is. insertToggle must
    // stay out of this list too: cleared first, the mode could only ever be switched on.
    switch (code) {
        case wordLeft: case breakKey: case eraseToEnd: case wordRight: case lineFeed: case home:
        case accept: case end: case eraseLine: case right: case left:
            return true;
        default:
            return false;
    }
}

// Edits one entry line until Enter. handle() sorts each key into type(), which gathers characters
// in the pending group, or edit(), which first puts that group into the text. Between keys the
// screen cursor stands on the cell of line_.position, and since stepBack() and redraw() move it
// relative to where it is, every change to the text or position needs its matching cursor move.
class LineEditor {
public:
    LineEditor(TextScreen& screen, KeySource& keys, EntryLine& line)
        : screen_(screen),
          keys_(keys),
          line_(line),
          fromKeyboard_(keys.machine().standardInputIsConsole()),
          shown_(screen.displayShown) {}

    void run() {
        // The line may start with the cursor already past the last column, left there by earlier
        // output.
        wrapPendingCursor();
        while (!accepted_) {
            if (fromKeyboard_) {
                // While more keys wait the group keeps growing, so a burst of typing is drawn in
                // one go. Redirected input puts its group in only when it is full or an edit
                // arrives.
                if (!line_.pendingGroup.empty() && !keys_.keyWaiting()) putGroupIntoLine();
                handle(awaitKey());
            } else {
                handle(readInputByte());
            }
        }
    }

private:
    KeyCode awaitKey() {
        screen_.showCursor(line_.insertMode);
        // Only here, waiting for the next key, may the program block: the test that gathers
        // waiting characters into a group never does, or slow typing would make other groups.
        while (!keys_.keyWaiting()) keys_.waitForKeyboard();
        screen_.hideCursor();
        return keys_.takeKey();
    }

    // Redirected input has no look-ahead: one byte at a time, NUL skipped.
    KeyCode readInputByte() {
        for (;;) {
            const platform::ReadResult read = keys_.machine().readStandardInput();
            if (read.status == platform::ReadStatus::error) raiseFailure(errors::deviceIoError, places::entryReadFailed);
            // Input that ends in the middle of an entry is a reported failure here, while in
            // pollKeyBytes() the same end is a quiet stop.
            if (read.status == platform::ReadStatus::end) raiseFailure(errors::inputPastEndOfFile, places::entryInputEnded);
            // Each byte counts as a character, so 80h, FEh and FFh go straight into the line,
            // while control bytes still edit: 0Dh accepts it.
            if (read.byte != 0x00) return KeyCode{KeyClass::character, read.byte, 0};
        }
    }

    void handle(const KeyCode& key) {
        switch (key.keyClass) {
            case KeyClass::character:
                if (key.code < 0x20 && !staysCharacter(key.code)) {
                    edit(key.code == escape ? std::uint8_t{eraseLine} : key.code);
                } else {
                    type(key.code);
                }
                return;
            case KeyClass::named:
                if (key.code == character80NamedCode) {
                    type(0x80);
                } else {
                    // Characters typed before the key still belong in the line, even though the
                    // key itself does nothing to it.
                    putGroupIntoLine();
                    // F1 to F12 are silent; the other named keys have no meaning here.
                    if (key.code < 0x20 || key.code > 0x2B) screen_.ringBell();
                }
                return;
            case KeyClass::edit:
                if (key.code == characterFEEditCode) {
                    type(0xFE);
                } else if (key.code == characterFFEditCode) {
                    // FFh cannot be shown in the graphics modes.
                    if (screen_.machine().video.graphicsMode()) {
                        putGroupIntoLine();
                        screen_.ringBell();
                    } else {
                        type(0xFF);
                    }
                } else {
                    edit(key.code);
                }
                return;
            case KeyClass::extended:
                putGroupIntoLine();
                screen_.ringBell();
                return;
        }
    }

    void type(std::uint8_t c) {
        // A full group goes into the line first, so typing never makes one longer than groupSize.
        if (line_.pendingGroup.size() >= EntryLine::groupSize) putGroupIntoLine();
        line_.pendingGroup.push_back(static_cast<char>(c));
    }

    void edit(std::uint8_t code) {
        // The edits work on the text and position, which must already include what was typed
        // before them.
        putGroupIntoLine();
        // Comes after the group is put in, so that the group is inserted or overtyped in the mode
        // it was typed in.
        if (endsInsertMode(code)) line_.insertMode = false;
        switch (code) {
            case wordLeft: moveWordLeft(); break;
            // raiseBreak() does not come back. The cursor goes to the end first, so that the break
            // report follows the line and does not overwrite it.
            case breakKey: moveToEnd(); raiseBreak();
            case eraseToEnd: eraseFromCursor(); break;
            case wordRight: moveWordRight(); break;
            // Changes no text, so in redirected input the line feed left behind by a CR LF pair
            // does not alter the next entry.
            case lineFeed: break;
            case home: moveHome(); break;
            case accept: acceptLine(); break;
            case end: moveToEnd(); break;
            case eraseLine: eraseWholeLine(); break;
            case right: moveRight(); break;
            case left: moveLeft(); break;
            case backspace: backspaceOnce(); break;
            case tab: insertTab(); break;
            case insertToggle: line_.insertMode = !line_.insertMode; break;
            case keyLine: screen_.toggleKeyLine(); break;
            case del: deleteAtCursor(); break;
            default: screen_.ringBell(); break;
        }
    }

    void putGroupIntoLine() {
        auto& group = line_.pendingGroup;
        if (group.empty()) return;
        auto& text = line_.text;
        const std::size_t before = line_.position;
        const std::size_t lengthBefore = text.size();
        // With 10 characters, the position at 8 and a group of 5, inserting gives 15 and
        // overtyping gives 13.
        const std::size_t grownLength =
            line_.insertMode ? text.size() + group.size() : std::max(text.size(), before + group.size());
        // A group that does not fit is refused whole; the text and position stay as they were.
        if (grownLength > EntryLine::maximumLength) {
            group.clear();
            screen_.ringBell();
            return;
        }
        if (before == text.size()) {
            text.append(group.view());  // typing at the end, the usual case: inserting and overtyping agree
        } else if (line_.insertMode) {
            text.insert(before, group.view());
        } else {
            // Only the part that overlaps is replaced. In the case of 10 characters, position 8
            // and a group of 5, two are overwritten and the line grows by three.
            text.replace(before, std::min(group.size(), text.size() - before), group.view());
        }
        line_.position += group.size();
        group.clear();
        // The screen cursor still stands where the group began, so the change start and the old
        // index are the same.
        redraw(before, before, lengthBefore);
    }

    // Rewrites the line from where the change starts, blanks what it gave up, and steps back to
    // the cursor's cell. The echo is on the display even when the output is redirected. Inlined:
    // unseen it is one test, and seen the usual edits (typing at the end, Enter) need only a few
    // of its steps; a call costs more than they do.
    COMBUSTION_HOT_INLINE void redraw(std::size_t changeStart, std::size_t indexBefore, std::size_t lengthBefore) {
        if (!shown_) return;
        const auto& text = line_.text;
        // The line already holds its new state while the cursor is still at the old index.
        // Backspace in "12345" at position 3 calls redraw(2, 3, 5): one step back, "45" written,
        // one blank, one step back over it, then two more to position 2.
        for (std::size_t i = changeStart; i < indexBefore; ++i) stepBack();
        for (std::size_t i = changeStart; i < text.size(); ++i) screen_.echoChar(static_cast<std::uint8_t>(text[i]));
        if (text.size() < lengthBefore) {
            const std::size_t lost = lengthBefore - text.size();
            for (std::size_t i = 0; i < lost; ++i) screen_.echoChar(' ');
            for (std::size_t i = 0; i < lost; ++i) stepBack();
        }
        const std::size_t behind = text.size() - line_.position;
        for (std::size_t i = 0; i < behind; ++i) stepBack();
        // With characters behind the cursor the steps back have already brought it onto a real
        // column.
        if (behind == 0) wrapPendingCursor();
    }

    void stepBack() {
        if (!shown_) return;
        TextScreen& s = screen_;
        // The line can span rows, so column 1 leads to the last column of the row above. From one
        // past the last column a step lands on the last column.
        if (s.cursorColumn > 1) {
            s.moveCursor(s.cursorRow, s.cursorColumn - 1);
        } else {
            s.moveCursor(s.cursorRow - 1, s.columns);
        }
    }

    // Shows a cursor left one past the last column at the start of the next row instead.
    void wrapPendingCursor() {
        const TextScreen& s = screen_;
        if (!shown_ || s.cursorColumn <= s.columns) return;
        const auto& text = line_.text;
        // Writing a character forces the wrap: with 80 columns, a cursor at 81 writes in column 1
        // of the next row and then steps back onto it. The character written is the one that
        // belongs there, or a blank at the end of the line.
        screen_.echoChar(line_.position < text.size() ? static_cast<std::uint8_t>(text[line_.position]) : ' ');
        stepBack();
    }

    void moveLeft() {
        if (line_.position == 0) return;
        stepBack();
        --line_.position;
    }

    void moveRight() {
        if (line_.position < line_.text.size()) {
            // Writing the character again is what moves the cursor on; the cell looks the same
            // afterwards.
            if (shown_) screen_.echoChar(static_cast<std::uint8_t>(line_.text[line_.position]));
            ++line_.position;
            wrapPendingCursor();
        } else {
            // At the end of the line the key types a space, which waits in the pending group like
            // any other character.
            type(' ');
        }
    }

    void moveWordLeft() {
        const auto& text = line_.text;
        // The target is found first and then reached by single moves, which keep the cursor in
        // step. In "12 34" position 5 goes to 3, and 3 goes to 0.
        std::size_t i = line_.position;
        while (i > 0 && !isWordCharacter(static_cast<std::uint8_t>(text[i - 1]))) --i;
        while (i > 0 && isWordCharacter(static_cast<std::uint8_t>(text[i - 1]))) --i;
        while (line_.position > i) moveLeft();
    }

    void moveWordRight() {
        const auto& text = line_.text;
        // Skips the rest of the word and then the gap: in "12 34" position 0 goes to 3. The target
        // never passes the end, so moveRight() types no spaces here.
        std::size_t i = line_.position;
        while (i < text.size() && isWordCharacter(static_cast<std::uint8_t>(text[i]))) ++i;
        while (i < text.size() && !isWordCharacter(static_cast<std::uint8_t>(text[i]))) ++i;
        while (line_.position < i) moveRight();
    }

    void eraseFromCursor() {
        const std::size_t lengthBefore = line_.text.size();
        line_.text.shrink(line_.position);
        // The old length tells redraw() how many cells to blank; the cursor ends where it began.
        redraw(line_.position, line_.position, lengthBefore);
    }

    void moveHome() {
        const std::size_t before = line_.position;
        // Must be set before redraw(), which steps back to the new position after rewriting the
        // tail.
        line_.position = 0;
        redraw(before, before, line_.text.size());
    }

    void moveToEnd() {
        const std::size_t before = line_.position;
        line_.position = line_.text.size();
        // Rewriting the tail carries the cursor to the end; the length is unchanged, so nothing is
        // blanked.
        redraw(before, before, line_.text.size());
    }

    void eraseWholeLine() {
        const std::size_t before = line_.position;
        const std::size_t lengthBefore = line_.text.size();
        line_.text.clear();
        line_.position = 0;
        // Steps back over the old position, then blanks as many cells as the line had.
        redraw(0, before, lengthBefore);
    }

    void backspaceOnce() {
        auto& text = line_.text;
        if (text.empty()) return;
        const std::size_t before = line_.position;
        const std::size_t lengthBefore = text.size();
        // At position 0 of a line that is not empty there is nothing to step over, and the
        // character under the cursor is erased.
        if (line_.position > 0) --line_.position;
        text.erase(line_.position, 1);
        redraw(line_.position, before, lengthBefore);
    }

    void deleteAtCursor() {
        auto& text = line_.text;
        if (line_.position >= text.size()) return;
        const std::size_t lengthBefore = text.size();
        text.erase(line_.position, 1);
        redraw(line_.position, line_.position, lengthBefore);
    }

    void insertTab() {
        // Stops are counted from the start of the line, not the screen: position 5 gives 3 spaces
        // and position 8 gives 8. The assignment loses nothing, since edit() has just emptied the
        // group. Outside insert mode the spaces overtype what is there.
        line_.pendingGroup.assign(8 - line_.position % 8, ' ');
        putGroupIntoLine();
    }

    void acceptLine() {
        TextScreen& s = screen_;
        const int row = s.cursorRow;
        const int column = s.cursorColumn;
        moveToEnd();
        // The position stays at the end of the text, but the cursor returns to where Enter was
        // pressed.
        if (shown_) s.moveCursor(row, column);
        // With the output redirected, the accepted line is written once, as it stands after all
        // its edits.
        if (s.transcript.outputRedirected) s.writeText(line_.text.view());
        accepted_ = true;
    }

    TextScreen& screen_;
    KeySource& keys_;
    // Belongs to the caller, who finds the edited text there once run() returns.
    EntryLine& line_;
    bool fromKeyboard_;
    // Unseen, the echo and the cursor moves that serve it are skipped; the line is edited alike.
    bool shown_;
    bool accepted_ = false;
};

}  // namespace

// The editor lasts for one line; what has to outlive it, such as the text and the insert mode, is
// kept in `line`.
void editLine(TextScreen& screen, KeySource& keys, EntryLine& line) { LineEditor(screen, keys, line).run(); }

}  // namespace console
