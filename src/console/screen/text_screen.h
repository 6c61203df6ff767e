#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/platform/pc.h"
#include "console/platform/video_adapter.h"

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
    platform::CursorShape shape = platform::CursorShape::fullBlock;
};

// The program's one output device: a grid of character cells with a cursor, a scrolling text
// window (rows 1 to 24 in the quiz's mode) and a bottom row outside it, drawn on the machine's
// video adapter. Rows and columns are 1-based; cursorColumn one past the last column is the
// pending-wrap state.
class TextScreen {
public:
    explicit TextScreen(platform::Pc& machine) : machine_(machine) {}
    TextScreen(const TextScreen&) = delete;
    TextScreen& operator=(const TextScreen&) = delete;

    platform::Pc& machine() const { return machine_; }

    int columns = 40;
    int rows = 25;
    int windowTop = 1;
    int windowBottom = 24;
    int cursorRow = 1;
    int cursorColumn = 1;
    std::uint8_t textColor = 3;
    std::uint8_t fillColor = 0;
    bool cursorVisible = false;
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
    platform::Pc& machine_;
};

}  // namespace console
