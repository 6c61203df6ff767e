// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace console::machine {

// Which hardware the emulated PC carries. It decides how the video BIOS answers the questions
// that tell adapter classes apart, and how pixel values map to colours.
enum class AdapterHardware { vga, mcga, ega, cga, monochrome };

// The XOR block cursor drawn over a cell, as two halves: drawing the same shape twice removes it.
enum CursorHalf : std::uint8_t { upperHalf = 1, lowerHalf = 2 };
enum class CursorShape { lowerHalf, fullBlock };

// One character cell. In graphics modes the glyph's set pixels have the pixel value `foreground`
// and its clear pixels `background`; in text modes both are colour numbers of the attribute.
struct Cell {
    std::uint8_t character = ' ';
    std::uint8_t foreground = 0;
    std::uint8_t background = 0;
    std::uint8_t cursorOverlay = 0;  // CursorHalf bits, XOR-ed with pixel value 3
    friend bool operator==(const Cell&, const Cell&) = default;
};

struct EgaInformation {
    bool monochrome = false;       // the EGA's own monochrome/colour setting
    std::uint8_t switches = 0x09;  // low four bits: the display attached
};

// The video adapter and its BIOS services. Rows and columns are 1-based. The picture is a pure
// function of the cells, the font and the colour registers, so hosts render it on demand.
class VideoAdapter {
public:
    static constexpr int maxColumns = 80;
    static constexpr int rows = 25;

    explicit VideoAdapter(AdapterHardware hardware = AdapterHardware::vga);

    AdapterHardware hardware() const { return hardware_; }

    // 00h: set the mode; the display is cleared (to pixel value 0 in graphics modes).
    void setMode(std::uint8_t biosMode);
    // 0Fh
    std::uint8_t mode() const { return mode_; }
    int columns() const { return columns_; }
    std::uint8_t activePage() const { return 0; }
    // BIOS modes 4 to 6, where glyphs are drawn in pixels.
    bool graphicsMode() const { return mode_ == 4 || mode_ == 5 || mode_ == 6; }
    // 11h/30h: the row count, where the adapter answers it.
    std::optional<int> fontRows() const;

    // 01h, 02h, 03h
    void setCursorShape(std::uint16_t shape) { cursorShape_ = shape; }
    std::uint16_t cursorShape() const { return cursorShape_; }
    void setCursorPosition(int row, int column);
    int cursorRow() const { return cursorRow_; }
    int cursorColumn() const { return cursorColumn_; }

    // 09h: one glyph at the BIOS cursor, in `color`; the BIOS cursor is left where it was.
    void writeCharacter(std::uint8_t character, std::uint8_t color);
    // 09h at each cell of a run along one row, as setCursorPosition() and writeCharacter() for each
    // would do: the BIOS cursor is left on the run's last cell.
    void writeCharacters(int row, int column, std::string_view characters, std::uint8_t color);
    // 09h with bit 7 of the colour and the program's two block glyphs: the XOR cursor.
    void xorCursorBlock(int row, int column, CursorShape shape);
    // 06h: scroll the rectangle up by `lines` (0 clears it), filling with `fill`.
    void scrollUp(int lines, int top, int left, int bottom, int right, std::uint8_t fill);

    // 0Bh: BH = 0 background / border (bit 4 the palette intensity), BH = 1 palette select.
    void setBackground(std::uint8_t value);
    void selectPalette(std::uint8_t value);
    // 10h/00h, 10h/01h, 10h/02h (EGA and VGA)
    void setPaletteRegister(int index, std::uint8_t value);
    void setBorder(std::uint8_t value) { border_ = value; }
    void setAllPaletteRegisters(const std::array<std::uint8_t, 16>& registers, std::uint8_t border);

    // 1Bh: answered by VGA and MCGA; a VGA's static table reports mode 12h.
    bool answersFunctionality() const;
    bool supportsMode12h() const;
    // 12h with BL = 10h: answered by EGA and VGA.
    std::optional<EgaInformation> egaInformation() const;

    // For hosts and tests.
    const Cell& cell(int row, int column) const;
    std::uint8_t colorNumberOfPixel(std::uint8_t pixelValue) const;  // 0 to 15
    std::uint32_t rgbOfPixel(std::uint8_t pixelValue) const;         // 0xRRGGBB
    std::uint8_t borderColorNumber() const;
    // Grows by one with every change a host may have to show.
    std::uint64_t changeCount() const { return changeCount_; }

private:
    Cell& at(int row, int column);
    void changed() { ++changeCount_; }
    // Rows known to hold nothing but blankCell_ in their columns, so that clearing them again to it
    // can be skipped: the scripted mode clears a screen it barely writes, every equation.
    static constexpr std::uint32_t rowBit(int row) { return std::uint32_t{1} << row; }
    void rowWritten(int row) { blankRows_ &= ~rowBit(row); }

    AdapterHardware hardware_;
    std::uint8_t mode_ = 3;
    int columns_ = 80;
    std::uint16_t cursorShape_ = 0x0607;
    int cursorRow_ = 1;
    int cursorColumn_ = 1;
    std::array<std::array<Cell, maxColumns>, rows> cells_{};
    std::uint32_t blankRows_ = 0;  // rowBit(row)
    Cell blankCell_{};
    // CGA colour select register
    std::uint8_t cgaBackground_ = 0;
    std::uint8_t cgaPalette_ = 0;
    bool cgaBright_ = false;
    // EGA/VGA attribute controller
    std::array<std::uint8_t, 16> paletteRegisters_{};
    std::uint8_t border_ = 0;
    bool egaIntensity_ = false;  // kept by the BIOS for later palette selects
    std::uint64_t changeCount_ = 0;
};

}  // namespace console::machine
