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

platform::VideoAdapter& video(const TextScreen& s) { return s.machine().video; }

void touched(TextScreen& s) { s.screenOperationRan = true; }

void removeBlock(TextScreen& s) {
    if (!s.block.drawn) return;
    video(s).xorCursorBlock(s.block.row, s.block.column, s.block.shape);
    s.block.drawn = false;
}

void drawGlyph(TextScreen& s, int row, int column, std::uint8_t character, std::uint8_t color) {
    video(s).setCursorPosition(row, column);
    video(s).writeCharacter(character, color);
}

void writeRedirected(TextScreen& s, std::uint8_t character) {
    if (character == carriageReturn || character == lineFeed) {
        s.machine().writeStandardOutput("\r\n");
        s.transcript.outputColumn = 1;
    } else if (character == bell) {
        s.ringBell();
    } else {
        s.machine().writeStandardOutput(std::string_view(reinterpret_cast<const char*>(&character), 1));
        ++s.transcript.outputColumn;
    }
}

void newLineOnDisplay(TextScreen& s);

void putPrintable(TextScreen& s, std::uint8_t character) {
    if (s.cursorColumn > s.columns) newLineOnDisplay(s);
    drawGlyph(s, s.cursorRow, s.cursorColumn, character, s.textColor);
    ++s.cursorColumn;
}

bool onBottomRow(const TextScreen& s) { return s.cursorRow > s.windowBottom; }

void newLineOnDisplay(TextScreen& s) {
    touched(s);
    removeBlock(s);
    s.cursorColumn = 1;
    if (s.cursorRow >= s.windowBottom) {
        s.scrollWindow();
        s.cursorRow = s.windowBottom;
    } else {
        ++s.cursorRow;
    }
}

// Whether a byte below 20h is in the text, four or eight bytes at a time: a byte below 20h is the
// only kind whose subtraction of 20h borrows into its top bit while that bit was clear. Short
// texts are read as two words that overlap.
template <typename Word>
bool controlIn(const char* bytes) {
    constexpr Word spaces = static_cast<Word>(0x2020202020202020u);
    constexpr Word topBits = static_cast<Word>(0x8080808080808080u);
    Word word = 0;
    std::memcpy(&word, bytes, sizeof word);
    return ((word - spaces) & ~word & topBits) != 0;
}

// Inlined: it is most of the work of the scripted mode's every line.
[[gnu::always_inline]] inline bool holdsControlCode(std::string_view text) {
    const char* bytes = text.data();
    const std::size_t n = text.size();
    if (n < 4) {
        // The first, middle and last bytes are all the bytes of a text of one to three.
        if (n == 0) return false;
        const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(bytes[i]); };
        return std::min({byte(0), byte(n / 2), byte(n - 1)}) < 0x20;
    }
    if (n < 8) return controlIn<std::uint32_t>(bytes) || controlIn<std::uint32_t>(bytes + n - 4);
    if (n <= 16) return controlIn<std::uint64_t>(bytes) || controlIn<std::uint64_t>(bytes + n - 8);
    for (std::size_t i = 0; i + 8 < n; i += 8) {
        if (controlIn<std::uint64_t>(bytes + i)) return true;
    }
    return controlIn<std::uint64_t>(bytes + n - 8);
}

// Redirected, a line that the caller found to fit on its row goes out with its CR LF in one move,
// when it holds no control code and the output buffer has room; false, with nothing written,
// otherwise.
[[gnu::always_inline]] inline bool writeUsualLine(TextScreen& s, std::string_view text) {
    if (holdsControlCode(text) || !s.machine().writeStandardOutputLineInPlace(text)) return false;
    s.transcript.outputColumn = 1;
    return true;
}

// Redirected, a text without control codes goes out in one write, counted in the output column;
// nothing else differs from writing it a character at a time.
bool writePlainRedirected(TextScreen& s, std::string_view text) {
    if (holdsControlCode(text)) return false;
    s.machine().writeStandardOutput(text);
    s.transcript.outputColumn += static_cast<int>(text.size());
    return true;
}

}  // namespace

void TextScreen::clearScreen() {
    touched(*this);
    block.drawn = false;
    video(*this).scrollUp(0, 1, 1, rows - 1, columns, fillColor);
    redrawBottomRow();
    cursorRow = windowTop;
    cursorColumn = 1;
}

void TextScreen::locate(int row, int column) {
    // A row of the window or the free bottom row, and a column of the row: both then also lie
    // within 0 to 255, which every argument must.
    const bool rowAllowed = (row >= windowTop && row <= windowBottom) || (row == rows && !bottomRow.keyLineShown);
    if (!rowAllowed || column < 1 || column > columns) {
        raiseFailure(errors::illegalFunctionCall, places::locateRefused);
    }
    moveCursor(row, column);
}

void TextScreen::moveCursor(int row, int column) {
    touched(*this);
    removeBlock(*this);
    cursorRow = row;
    cursorColumn = column;
}

void TextScreen::fitRule(std::size_t length) {
    const int column = transcript.outputRedirected ? transcript.outputColumn : cursorColumn;
    const int room = column > columns ? 0 : columns + 1 - column;
    if (column != 1 && (length > static_cast<std::size_t>(room) || length >= 256)) newLine();
}

void TextScreen::printInline(std::string_view text) {
    fitRule(text.size());
    writeText(text);
}

namespace {

// printLine but for the usual redirected line; out of line, so that the usual one saves no
// registers for the calls it never makes.
[[gnu::noinline]] void printLineOneByOne(TextScreen& s, std::string_view text) {
    if (s.transcript.outputRedirected) {
        s.fitRule(text.size());
        // Moved to a row of its own, it is most often the usual line after all.
        if (s.transcript.outputColumn == 1 && writeUsualLine(s, text)) return;
        s.writeText(text);
        s.newLine();
        return;
    }
    s.printInline(text);
    s.newLine();
}

}  // namespace

void TextScreen::printLine(std::string_view text) {
    if (transcript.outputRedirected) {
        // The usual line, which starts a row or fits on it and holds no control code: one write.
        const int column = transcript.outputColumn;
        const bool fits = column == 1 || (column <= columns &&
                                          text.size() <= static_cast<std::size_t>(columns + 1 - column) &&
                                          text.size() < 256);
        if (fits && writeUsualLine(*this, text)) return;
    }
    printLineOneByOne(*this, text);
}

void TextScreen::writeText(std::string_view text) {
    if (transcript.outputRedirected && writePlainRedirected(*this, text)) return;
    for (const char c : text) putChar(static_cast<std::uint8_t>(c));
}

void TextScreen::putChar(std::uint8_t character) {
    if (transcript.outputRedirected) {
        writeRedirected(*this, character);
        return;
    }
    echoChar(character);
}

void TextScreen::echoChar(std::uint8_t character) {
    TextScreen& s = *this;
    touched(s);
    removeBlock(s);
    if (character >= 0x20) {
        putPrintable(s, character);
        return;
    }
    switch (character) {
        case bell:
            ringBell();
            break;
        case tab:
            do {
                putPrintable(s, ' ');
            } while ((s.cursorColumn - 1) % 8 != 0);
            break;
        case lineFeed:
        case carriageReturn:
            newLineOnDisplay(s);
            break;
        case homeCursor:
            s.cursorRow = s.windowTop;
            s.cursorColumn = 1;
            break;
        case clearWindow:
            video(s).scrollUp(0, s.windowTop, 1, s.windowBottom, s.columns, s.fillColor);
            redrawBottomRow();
            s.cursorRow = s.windowTop;
            s.cursorColumn = 1;
            break;
        case cursorRight:
            if (s.cursorColumn < s.columns) {
                ++s.cursorColumn;
            } else if (s.cursorRow < s.windowBottom) {
                ++s.cursorRow;
                s.cursorColumn = 1;
            }
            break;
        case cursorLeft:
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
            if (s.cursorRow > s.windowTop && !onBottomRow(s)) --s.cursorRow;
            break;
        case cursorDown:
            if (s.cursorRow < s.windowBottom) ++s.cursorRow;
            break;
        default:
            putPrintable(s, character);
            break;
    }
}

void TextScreen::newLine() {
    if (transcript.outputRedirected) {
        writeRedirected(*this, carriageReturn);
        return;
    }
    newLineOnDisplay(*this);
}

void TextScreen::scrollWindow() { video(*this).scrollUp(1, windowTop, 1, windowBottom, columns, fillColor); }

void TextScreen::showCursor(bool insertMode) {
    if (cursorColumn > columns) return;
    removeBlock(*this);
    block.shape = insertMode ? platform::CursorShape::lowerHalf : platform::CursorShape::fullBlock;
    block.row = cursorRow;
    block.column = cursorColumn;
    video(*this).xorCursorBlock(block.row, block.column, block.shape);
    block.drawn = true;
}

void TextScreen::hideCursor() { removeBlock(*this); }

void TextScreen::toggleKeyLine() {
    bottomRow.keyLineShown = !bottomRow.keyLineShown;
    redrawBottomRow();
}

void TextScreen::redrawBottomRow() {
    touched(*this);
    const auto width = static_cast<std::size_t>(columns);
    if (!bottomRow.keyLineShown) {
        // Blank, as after every clear of the screen: no text to build.
        static constexpr std::string_view blanks(
            "                                                                                ");
        video(*this).writeCharacters(rows, 1, blanks.substr(0, std::min(width, blanks.size())), 0);
        return;
    }
    std::string row;
    for (std::size_t key = 0; key < bottomRow.functionKeyTexts.size(); ++key) {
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
