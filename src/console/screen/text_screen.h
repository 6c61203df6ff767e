// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "console/platform/hot_inline.h"
#include "console/machine/pc.h"
#include "console/machine/video_adapter.h"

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

// With standard output redirected, written text goes there as bytes and is not drawn.
struct TranscriptColumn {
    bool outputRedirected = false;
    // The bytes written there since the last line end, from 1.
    int outputColumn = 1;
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

// Where a line is printed: its row and the column it starts at.
struct LinePlace {
    int row = 1;
    int column = 1;
};

// The rows and columns that a set of places spans.
struct LineBox {
    int top = 1;
    int bottom = 1;
    int left = 1;
    int right = 1;
};

// The program's one output device: a grid of character cells with a cursor, a scrolling text
// window (rows 1 to 24 in the quiz's mode) and a bottom row outside it, drawn on the machine's
// video adapter. Rows and columns are 1-based; cursorColumn one past the last column is the
// pending-wrap state.
class TextScreen {
public:
    explicit TextScreen(machine::Pc& machine) : machine_(machine) {}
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
    TranscriptColumn transcript;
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
    // printLine of the first n bytes of a buffer, alike.
    template <std::size_t Capacity>
    void printLineFromBuffer(std::array<char, Capacity>& bytes, std::size_t n);
    // Redirected, at the start of an output line, with every place in the box one that locate
    // allows in the text window: room for up to `most` bytes of usual lines (each a text with no
    // control code and its CR LF) straight in the output; null otherwise, or when the output's
    // buffer has no such room. usualLinesWritten() then takes the first n bytes written there and
    // leaves the cursor where the last line started, as the lines' locates and printLines would.
    char* usualLinesRoom(const LineBox& places, std::size_t most);
    void usualLinesWritten(std::size_t n, LinePlace last);
    void putChar(std::uint8_t character);
    // putChar on the display alone, even with standard output redirected: the entry line's echo,
    // which never reaches the output.
    void echoChar(std::uint8_t character);
    void newLine();
    void scrollWindow();
    // Starts a text that does not fit on the rest of the row on the next row instead.
    void fitRule(std::size_t length);
    void showCursor(bool insertMode);
    void hideCursor();
    void toggleKeyLine();
    void redrawBottomRow();
    // The bell, through the console.
    void ringBell();

private:
    // The general cases of the operations below, whose usual cases are written here, in line:
    // the quiz writes some fifty short lines an equation, and a call costs more than they do.
    [[noreturn]] void refuseLocate();
    void removeBlock();
    void printLineOneByOne(std::string_view text);
    void writeOneByOne(std::string_view text);
    void putPrintable(std::uint8_t character);
    void newLineOnDisplay();
    // Redirected, a text without control codes goes out as it is, and a line with its CR LF,
    // when the output buffer has room; false, with nothing written, otherwise.
    bool writePlainRedirected(std::string_view text);
    bool writeUsualLine(std::string_view text);
    bool fitsOnOutputRow(std::size_t length) const;

public:
    static bool holdsControlCode(std::string_view text);
    // The same for the first n bytes of a buffer that can be read whole.
    template <std::size_t Capacity>
    static bool holdsControlCode(const std::array<char, Capacity>& bytes, std::size_t n);

private:

    machine::Pc& machine_;
};

// Whether a byte below 20h is in the text, four or eight bytes at a time: a byte below 20h is the
// only kind whose subtraction of 20h borrows into its top bit while that bit was clear. Short
// texts are read as two words that overlap.
COMBUSTION_HOT_INLINE bool TextScreen::holdsControlCode(std::string_view text) {
    const auto controlIn = [](const char* bytes, auto word) {
        using Word = decltype(word);
        constexpr auto spaces = static_cast<Word>(0x2020202020202020u);
        constexpr auto topBits = static_cast<Word>(0x8080808080808080u);
        std::memcpy(&word, bytes, sizeof word);
        return ((word - spaces) & ~word & topBits) != 0;
    };
    const char* bytes = text.data();
    const std::size_t n = text.size();
    if (n < 4) {
        // The first, middle and last bytes are all the bytes of a text of one to three.
        if (n == 0) return false;
        const auto control = [&](std::size_t i) { return static_cast<std::uint8_t>(bytes[i]) < 0x20; };
        return control(0) || control(n / 2) || control(n - 1);
    }
    if (n < 8) return controlIn(bytes, std::uint32_t{}) || controlIn(bytes + n - 4, std::uint32_t{});
    if (n <= 16) return controlIn(bytes, std::uint64_t{}) || controlIn(bytes + n - 8, std::uint64_t{});
    for (std::size_t i = 0; i + 8 < n; i += 8) {
        if (controlIn(bytes + i, std::uint64_t{})) return true;
    }
    return controlIn(bytes + n - 8, std::uint64_t{});
}

template <std::size_t Capacity>
COMBUSTION_HOT_INLINE bool TextScreen::holdsControlCode(const std::array<char, Capacity>& bytes, std::size_t n) {
    static_assert(Capacity % 8 == 0);
    if constexpr (std::endian::native != std::endian::little) {
        return holdsControlCode(std::string_view(bytes.data(), std::min(n, Capacity)));
    } else {
        // As above, a word at a time, each word's flags kept for the text's bytes only; a byte
        // past the text never borrows from one in it.
        std::uint64_t found = 0;
        const std::size_t length = std::min(n, Capacity);
        for (std::size_t i = 0; i < length; i += 8) {
            std::uint64_t word;
            std::memcpy(&word, bytes.data() + i, sizeof word);
            const std::uint64_t flags = (word - 0x2020202020202020u) & ~word & 0x8080808080808080u;
            const std::size_t inText = length - i;
            found |= inText >= 8 ? flags : flags & ((std::uint64_t{1} << (8 * inText)) - 1);
        }
        return found != 0;
    }
}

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

COMBUSTION_HOT_INLINE bool TextScreen::writePlainRedirected(std::string_view text) {
    if (holdsControlCode(text)) return false;
    machine_.writeStandardOutput(text);
    transcript.outputColumn += static_cast<int>(text.size());
    return true;
}

COMBUSTION_HOT_INLINE bool TextScreen::writeUsualLine(std::string_view text) {
    if (holdsControlCode(text) || !machine_.writeStandardOutputLineInPlace(text)) return false;
    transcript.outputColumn = 1;
    return true;
}

// A printed line of this length stays on the output's row: it starts the row, or the row has room.
COMBUSTION_HOT_INLINE bool TextScreen::fitsOnOutputRow(std::size_t length) const {
    const int column = transcript.outputColumn;
    return column == 1 ||
           (column <= columns && length <= static_cast<std::size_t>(columns + 1 - column) && length < 256);
}

COMBUSTION_HOT_INLINE void TextScreen::printLine(std::string_view text) {
    if (transcript.outputRedirected) {
        // The usual line, which starts a row or fits on it and holds no control code: one write.
        if (fitsOnOutputRow(text.size()) && writeUsualLine(text)) return;
    }
    printLineOneByOne(text);
}

COMBUSTION_HOT_INLINE char* TextScreen::usualLinesRoom(const LineBox& places, std::size_t most) {
    if (!transcript.outputRedirected || transcript.outputColumn != 1) return nullptr;
    if (places.top < windowTop || places.bottom > windowBottom || places.left < 1 || places.right > columns) return nullptr;
    return machine_.reserveStandardOutput(most);
}

COMBUSTION_HOT_INLINE void TextScreen::usualLinesWritten(std::size_t n, LinePlace last) {
    machine_.commitStandardOutput(n);
    moveCursor(last.row, last.column);
}

template <std::size_t Capacity>
COMBUSTION_HOT_INLINE void TextScreen::writeLineFromBuffer(std::array<char, Capacity>& bytes, std::size_t n) {
    static_assert(Capacity >= 2);
    if (transcript.outputRedirected && n <= Capacity - 2 && !holdsControlCode(bytes, n)) {
        if (char* const to = machine_.reserveStandardOutput(Capacity)) {
            bytes[n] = '\r';
            bytes[n + 1] = '\n';
            std::memcpy(to, bytes.data(), Capacity);
            machine_.commitStandardOutput(n + 2);
            transcript.outputColumn = 1;
            return;
        }
    }
    writeText(std::string_view(bytes.data(), std::min(n, Capacity)));
    newLine();
}

template <std::size_t Capacity>
COMBUSTION_HOT_INLINE void TextScreen::printLineFromBuffer(std::array<char, Capacity>& bytes, std::size_t n) {
    if (transcript.outputRedirected && n != 0 && n <= Capacity - 2) {
        if (!fitsOnOutputRow(n)) newLine();  // the fit rule's: the line starts the next row
        writeLineFromBuffer(bytes, n);
        return;
    }
    printLine(std::string_view(bytes.data(), std::min(n, Capacity)));
}

inline void TextScreen::writeText(std::string_view text) {
    if (transcript.outputRedirected && writePlainRedirected(text)) return;
    writeOneByOne(text);
}

COMBUSTION_HOT_INLINE void TextScreen::newLine() {
    if (transcript.outputRedirected) {
        machine_.writeStandardOutput("\r\n");
        transcript.outputColumn = 1;
        return;
    }
    newLineOnDisplay();
}

}  // namespace console
