// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/machine/pc.h"
#include "console/machine/video_adapter.h"
#include "console/platform/hot_inline.h"
#include "console/screen/line_place.h"
#include "console/screen/transcript.h"

namespace console {

enum class AdapterClass { cga, mcga, ega, vga, monochrome };

// What the display held when the program started, for putting it back at the stop.
struct StartDisplay {
    std::uint8_t biosMode = 3;
    std::uint8_t screenMode = 0;
    std::uint8_t colorSwitch = 0;
    int columns = 80;
    int rows = 25;
    std::uint16_t cursorShape = 0x0607;
};

// Row 25, outside the text window: blank, or the labels of the function keys.
struct KeyLabelRow {
    bool keyLineShown = false;
    std::array<std::string, 5> functionKeyTexts{};
};

// The entry line's block cursor, while it is drawn.
struct BlockCursor {
    bool drawn = false;
    int row = 0;
    int column = 0;
    machine::CursorShape shape = machine::CursorShape::fullBlock;
};

// The program's one output device: a grid of character cells with a cursor, a scrolling text
// window (rows 1 to 24 in the quiz's mode) and a bottom row outside it, drawn on the machine's
// video adapter. Rows and columns are 1-based; cursorColumn one past the last column is the
// pending-wrap state. With standard output redirected, what is written goes to the transcript
// instead, as bytes, and is not drawn; the cursor's moves stay the screen's.
class TextScreen {
public:
    explicit TextScreen(machine::Pc& machine) : transcript(machine), machine_(machine) {}
    TextScreen(const TextScreen&) = delete;
    TextScreen& operator=(const TextScreen&) = delete;

    machine::Pc& machine() const { return machine_; }

    int columns = 40;
    int rows = 25;
    int windowTop = 1;
    int windowBottom = 24;
    int cursorRow = 1;
    int cursorColumn = 1;
    std::uint8_t textColor = 3;
    std::uint8_t fillColor = 0;
    bool cursorVisible = false;
    // Whether anyone sees the display: not in the scripted mode, where both standard handles are
    // redirected. Unseen, the cells, the block cursor and the entry line's echo are not drawn;
    // every check, the screen's state and everything written to the output stay as they are.
    bool displayShown = true;
    KeyLabelRow bottomRow;
    Transcript transcript;
    BlockCursor block;

    // Display mode and colours (display_mode.h).
    std::uint8_t screenMode = 0;
    std::uint8_t colorSwitch = 0;
    std::uint8_t backgroundColor = 0;
    std::uint8_t palette = 0;
    bool brightPalette = false;
    AdapterClass adapterClass = AdapterClass::vga;
    bool colorDisplay = true;
    std::uint8_t equipmentSeen = 0;
    StartDisplay start{};
    bool screenOperationRan = false;

    void clearScreen();
    // Refuses (fatal "Illegal function call") a row outside the text window, row 25 while the key
    // labels are shown, and a column outside the row.
    void locate(int row, int column);
    void moveCursor(int row, int column);
    void printInline(std::string_view text);
    void printLine(std::string_view text);
    void writeText(std::string_view text);
    // writeText of the first n bytes of a buffer, then newLine; the buffer is read whole and its
    // bytes n and n + 1 may be overwritten, so that redirected output takes fixed-size moves.
    template <std::size_t Capacity>
    void writeLineFromBuffer(std::array<char, Capacity>& bytes, std::size_t n);
    // Redirected, at the start of an output line, with every place in the box one that locate
    // allows in the text window: room for up to `most` bytes of plain lines (each a text with no
    // control code and its CR LF) straight in the output; null otherwise, or when the output's
    // buffer has no such room. plainLinesWritten() then takes the first n bytes written there and
    // leaves the cursor where the last line started, as the lines' locates and printLines would.
    char* plainLinesRoom(const LineBox& places, std::size_t most);
    void plainLinesWritten(std::size_t n, LinePlace last);
    void putChar(std::uint8_t character);
    // putChar on the display alone, even with standard output redirected: the entry line's echo,
    // which never reaches the output.
    void echoChar(std::uint8_t character);
    void newLine();
    void scrollWindow();
    void showCursor(bool insertMode);
    void hideCursor();
    void toggleKeyLine();
    void redrawBottomRow();
    // The bell, through the console.
    void ringBell();

private:
    [[noreturn]] void refuseLocate();
    void removeBlock();
    // The fit rule on the display's row, then the text.
    void printInlineOnDisplay(std::string_view text);
    void writeOnDisplay(std::string_view text);
    void putPrintable(std::uint8_t character);
    void newLineOnDisplay();

    machine::Pc& machine_;
};

inline void TextScreen::locate(int row, int column) {
    // A row of the window or the free bottom row, and a column of the row: both then also lie
    // within 0 to 255, which every argument must.
    const bool rowAllowed = (row >= windowTop && row <= windowBottom) || (row == rows && !bottomRow.keyLineShown);
    if (!rowAllowed || column < 1 || column > columns) refuseLocate();
    moveCursor(row, column);
}

inline void TextScreen::moveCursor(int row, int column) {
    screenOperationRan = true;
    if (block.drawn) removeBlock();
    cursorRow = row;
    cursorColumn = column;
}

// Each operation that writes hands its bytes to the transcript when the output is redirected.

COMBUSTION_HOT_INLINE void TextScreen::printLine(std::string_view text) {
    if (transcript.outputRedirected) {
        transcript.printLine(text, columns);
        return;
    }
    printInlineOnDisplay(text);
    newLineOnDisplay();
}

COMBUSTION_HOT_INLINE void TextScreen::writeText(std::string_view text) {
    if (transcript.outputRedirected) {
        transcript.writeText(text);
        return;
    }
    writeOnDisplay(text);
}

COMBUSTION_HOT_INLINE void TextScreen::newLine() {
    if (transcript.outputRedirected) {
        transcript.newLine();
        return;
    }
    newLineOnDisplay();
}

template <std::size_t Capacity>
COMBUSTION_HOT_INLINE void TextScreen::writeLineFromBuffer(std::array<char, Capacity>& bytes, std::size_t n) {
    if (transcript.outputRedirected) {
        transcript.writeLineFromBuffer(bytes, n);
        return;
    }
    writeOnDisplay(std::string_view(bytes.data(), std::min(n, Capacity)));
    newLineOnDisplay();
}

COMBUSTION_HOT_INLINE char* TextScreen::plainLinesRoom(const LineBox& places, std::size_t most) {
    if (!transcript.outputRedirected) return nullptr;
    if (places.top < windowTop || places.bottom > windowBottom || places.left < 1 || places.right > columns) return nullptr;
    return transcript.plainLinesRoom(most);
}

COMBUSTION_HOT_INLINE void TextScreen::plainLinesWritten(std::size_t n, LinePlace last) {
    transcript.plainLinesWritten(n);
    moveCursor(last.row, last.column);
}

}  // namespace console
