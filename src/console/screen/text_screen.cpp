// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/screen/text_screen.h"

#include <algorithm>
#include <cstring>

#include "console/failure/error_codes.h"
#include "console/failure/failure.h"

namespace console {

namespace {

// The control codes that the screen acts on when they are written.
constexpr std::uint8_t bell = 0x07;
constexpr std::uint8_t tab = 0x09;
constexpr std::uint8_t lineFeed = 0x0A;
constexpr std::uint8_t homeCursor = 0x0B;
constexpr std::uint8_t clearWindow = 0x0C;
constexpr std::uint8_t carriageReturn = 0x0D;
constexpr std::uint8_t cursorRight = 0x1C;
constexpr std::uint8_t cursorLeft = 0x1D;
constexpr std::uint8_t cursorUp = 0x1E;
constexpr std::uint8_t cursorDown = 0x1F;

machine::VideoAdapter& video(const TextScreen& s) { return s.machine().video; }

void noteScreenOperation(TextScreen& s) { s.screenOperationRan = true; }

// Moves the adapter's cursor, not the screen's cursorRow and cursorColumn, which the callers
// advance themselves.
void drawGlyph(TextScreen& s, int row, int column, std::uint8_t character, std::uint8_t color) {
    video(s).setCursorPosition(row, column);
    video(s).writeCharacter(character, color);
}

bool onBottomRow(const TextScreen& s) { return s.cursorRow > s.windowBottom; }

}  // namespace

void TextScreen::clearScreen() {
    noteScreenOperation(*this);
    // Dropped without an XOR, since the clear wipes the block with the cells; XORing afterwards
    // would draw it anew.
    block.drawn = false;
    // Zero lines means blank the whole area. The area stops at rows - 1, and the bottom row is
    // redrawn on its own.
    if (displayShown) video(*this).scrollUp(0, 1, 1, rows - 1, columns, fillColor);
    redrawBottomRow();
    cursorRow = windowTop;
    cursorColumn = 1;
}

void TextScreen::printInline(std::string_view text) {
    if (transcript.outputRedirected) {
        transcript.printInline(text, columns);
        return;
    }
    printInlineOnDisplay(text);
}

void TextScreen::printInlineOnDisplay(std::string_view text) {
    // Decided before the first character is written, so a text that does not fit starts on a new
    // row.
    if (!fitsOnRow(cursorColumn, columns, text.size())) newLineOnDisplay();
    writeOnDisplay(text);
}

void TextScreen::refuseLocate() { raiseFailure(errors::illegalFunctionCall, places::locateRefused); }

void TextScreen::removeBlock() {
    if (!block.drawn) return;
    // A second XOR at the same cell with the same shape restores what was under it. That is why
    // the block keeps its own position, as the cursor may have moved since.
    video(*this).xorCursorBlock(block.row, block.column, block.shape);
    block.drawn = false;
}

void TextScreen::putPrintable(std::uint8_t character) {
    // The wrap waits for the next printable character: one written in column 40 of 40 leaves
    // cursorColumn at 41, so filling the last row does not scroll by itself.
    if (cursorColumn > columns) newLineOnDisplay();
    drawGlyph(*this, cursorRow, cursorColumn, character, textColor);
    ++cursorColumn;
}

void TextScreen::newLineOnDisplay() {
    noteScreenOperation(*this);
    removeBlock();
    cursorColumn = 1;
    // Also true on the bottom row: from row 25 the window scrolls and the cursor lands on row 24.
    if (cursorRow >= windowBottom) {
        scrollWindow();
        cursorRow = windowBottom;
    } else {
        ++cursorRow;
    }
}

void TextScreen::writeOnDisplay(std::string_view text) {
    for (const char c : text) echoChar(static_cast<std::uint8_t>(c));
}

void TextScreen::putChar(std::uint8_t character) {
    if (transcript.outputRedirected) {
        transcript.putChar(character);
        return;
    }
    echoChar(character);
}

void TextScreen::echoChar(std::uint8_t character) {
    TextScreen& s = *this;
    noteScreenOperation(s);
    // Unseen, the cursor does not advance either.
    if (!displayShown) {
        // The bell is heard, or written to the output, all the same.
        if (character == bell) ringBell();
        return;
    }
    // Must come before any drawing: once the cell under the block has changed, the second XOR no
    // longer restores it.
    removeBlock();
    if (character >= 0x20) {
        putPrintable(character);
        return;
    }
    switch (character) {
        case bell:
            ringBell();
            break;
        case tab:
            // Writes at least one space and stops at columns 1 + 8n: from column 3 it writes six
            // and ends at 9, from 9 it writes eight and ends at 17.
            do {
                putPrintable(' ');
            } while ((s.cursorColumn - 1) % 8 != 0);
            break;
        // Each of the two codes makes a whole new line on the display, so a CR LF pair moves down
        // twice.
        case lineFeed:
        case carriageReturn:
            newLineOnDisplay();
            break;
        case homeCursor:
            s.cursorRow = s.windowTop;
            s.cursorColumn = 1;
            break;
        case clearWindow:
            // Clears the window only; the row below it is redrawn by the next call.
            video(s).scrollUp(0, s.windowTop, 1, s.windowBottom, s.columns, s.fillColor);
            redrawBottomRow();
            s.cursorRow = s.windowTop;
            s.cursorColumn = 1;
            break;
        case cursorRight:
            // Goes on to the next row's start at the end of a row, but stays put in the window's
            // last cell.
            if (s.cursorColumn < s.columns) {
                ++s.cursorColumn;
            } else if (s.cursorRow < s.windowBottom) {
                ++s.cursorRow;
                s.cursorColumn = 1;
            }
            break;
        case cursorLeft:
            // From the pending-wrap state (41 of 40) the cursor steps back onto column 40, not 39.
            if (s.cursorColumn > s.columns) {
                s.cursorColumn = s.columns;
            } else if (s.cursorColumn > 1) {
                --s.cursorColumn;
            } else if (s.cursorRow > s.windowTop && !onBottomRow(s)) {
                --s.cursorRow;
                s.cursorColumn = s.columns;
            }
            break;
        case cursorUp:
            // The bottom row is excluded, so the cursor cannot climb from it into the window.
            if (s.cursorRow > s.windowTop && !onBottomRow(s)) --s.cursorRow;
            break;
        case cursorDown:
            if (s.cursorRow < s.windowBottom) ++s.cursorRow;
            break;
        // Control codes with no case of their own, such as 01h, are drawn as characters.
        default:
            putPrintable(character);
            break;
    }
}

void TextScreen::scrollWindow() { video(*this).scrollUp(1, windowTop, 1, windowBottom, columns, fillColor); }

void TextScreen::showCursor(bool insertMode) {
    // In the pending-wrap state there is no cell under the cursor to draw on.
    if (!displayShown || cursorColumn > columns) return;
    // Takes away a block drawn earlier, so that at most one is on the display and its place is not
    // lost.
    removeBlock();
    block.shape = insertMode ? machine::CursorShape::lowerHalf : machine::CursorShape::fullBlock;
    block.row = cursorRow;
    block.column = cursorColumn;
    video(*this).xorCursorBlock(block.row, block.column, block.shape);
    block.drawn = true;
}

void TextScreen::hideCursor() { removeBlock(); }

void TextScreen::toggleKeyLine() {
    bottomRow.keyLineShown = !bottomRow.keyLineShown;
    redrawBottomRow();
}

void TextScreen::redrawBottomRow() {
    noteScreenOperation(*this);
    if (!displayShown) return;
    const auto width = static_cast<std::size_t>(columns);
    if (!bottomRow.keyLineShown) {
        // Blank, as after every clear of the screen: no text to build.
        static constexpr std::string_view blanks(
            "                                                                                ");
        // At most 80 blanks are written, and 40 in the quiz's mode.
        video(*this).writeCharacters(rows, 1, blanks.substr(0, std::min(width, blanks.size())), 0);
        return;
    }
    std::string row;
    for (std::size_t key = 0; key < bottomRow.functionKeyTexts.size(); ++key) {
        // Each label takes eight cells, a digit, six characters and a space: "LIST" on the first
        // key gives "1LIST" and three spaces. Five keys fill 40 columns exactly, and a wider row
        // is padded with spaces.
        std::string label = bottomRow.functionKeyTexts[key].substr(0, 6);
        label.resize(6, ' ');
        row += static_cast<char>('1' + key);
        row += label;
        row += ' ';
    }
    row.resize(width, ' ');
    video(*this).writeCharacters(rows, 1, row, textColor);
}

void TextScreen::ringBell() { machine_.consoleOutput(bell); }

}  // namespace console
