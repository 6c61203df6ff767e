// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/machine/video_adapter.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "console/machine/adapter_colors.h"

namespace console::machine {

namespace {

// MCGA is not in this class: its colours come from the cga fields, not from the palette registers.
bool isEgaClass(AdapterHardware h) { return h == AdapterHardware::ega || h == AdapterHardware::vga; }

// In the 200-line modes an EGA/VGA display reads register bit 4 as the intensity.
std::uint8_t colorNumberOfRegister(std::uint8_t value) {
    // Bits 3 and 5 are ignored: register 0x14 gives 4 + 8 = 12, and 0x07 gives 7.
    return static_cast<std::uint8_t>((value & 0x07) | ((value & 0x10) ? 0x08 : 0x00));
}

// Entry 6 is 0x14, not 0x06, which gives brown instead of dark yellow on an EGA display.
constexpr std::array<std::uint8_t, 16> textModeRegisters = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07,
                                                            0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F};

// As long as the widest row, so that a prefix of it can be compared with any run that
// writeCharacters() has clipped to the grid.
constexpr std::string_view spaces(
    "                                                                                ");
static_assert(spaces.size() == VideoAdapter::maxColumns);

}  // namespace

VideoAdapter::VideoAdapter(AdapterHardware hardware) : hardware_(hardware) {
    setMode(hardware == AdapterHardware::monochrome ? 7 : 3);
    // setMode() has just counted a change; a new adapter starts from 0.
    changeCount_ = 0;
}

void VideoAdapter::setMode(std::uint8_t biosMode) {
    // Set before anything else, because graphicsMode() below reads it to choose the blank cell and
    // the registers.
    mode_ = biosMode;
    columns_ = (biosMode <= 1 || biosMode == 4 || biosMode == 5) ? 40 : 80;
    cursorRow_ = 1;
    cursorColumn_ = 1;
    const Cell blank = graphicsMode() ? Cell{' ', 0, 0, 0} : Cell{' ', 7, 0, 0};
    for (auto& row : cells_) row.fill(blank);
    blankCell_ = blank;
    // Bits 1 to 25, one per 1-based row: (2^25 - 1) << 1 = 0x3FFFFFE. This holds only because
    // every row was just filled with the cell now in blankCell_.
    blankRows_ = (rowBit(rows) - 1) << 1;
    paletteRegisters_ = textModeRegisters;
    border_ = 0;
    if (graphicsMode()) {
        // The BIOS default for the four-colour mode: cyan, magenta, white, bright.
        paletteRegisters_[0] = 0x00;
        // These registers read as colours 11, 13 and 15, the same that CGA palette 1 with the
        // bright bit gives below.
        paletteRegisters_[1] = 0x13;
        paletteRegisters_[2] = 0x15;
        paletteRegisters_[3] = 0x17;
    }
    cgaBackground_ = 0;
    cgaPalette_ = 1;
    cgaBright_ = true;
    changed();
}

std::optional<int> VideoAdapter::fontRows() const {
    if (!isEgaClass(hardware_) && hardware_ != AdapterHardware::mcga) return std::nullopt;
    return rows;
}

// Any position is accepted; writeCharacter() drops what falls outside the grid. No change is
// counted, as the BIOS cursor is not part of the picture.
void VideoAdapter::setCursorPosition(int row, int column) {
    cursorRow_ = row;
    cursorColumn_ = column;
}

// The row loses its blank mark here, before the caller writes through the reference. A reference
// kept across a scrollUp() could alter a row marked blank again, and a later clear would then skip
// it.
Cell& VideoAdapter::at(int row, int column) {
    rowWritten(std::clamp(row, 1, rows));
    return cells_[static_cast<std::size_t>(std::clamp(row, 1, rows) - 1)]
                 [static_cast<std::size_t>(std::clamp(column, 1, maxColumns) - 1)];
}

const Cell& VideoAdapter::cell(int row, int column) const {
    // A position outside the grid reads the nearest edge cell. The limit is maxColumns, not
    // columns_, so columns 41 to 80 can be read in 40-column modes too.
    return cells_[static_cast<std::size_t>(std::clamp(row, 1, rows) - 1)]
                 [static_cast<std::size_t>(std::clamp(column, 1, maxColumns) - 1)];
}

void VideoAdapter::writeCharacter(std::uint8_t character, std::uint8_t color) {
    if (cursorRow_ < 1 || cursorRow_ > rows || cursorColumn_ < 1 || cursorColumn_ > columns_) return;
    // Within the grid, as just checked: no clamping, as at() would do.
    rowWritten(cursorRow_);
    Cell& c = cells_[static_cast<std::size_t>(cursorRow_ - 1)][static_cast<std::size_t>(cursorColumn_ - 1)];
    if (graphicsMode()) {
        c = Cell{character, static_cast<std::uint8_t>(color & 0x03), 0, 0};
    } else {
        // Colour 0x1F becomes foreground 15 on background 1; bit 7 is dropped. The overlay is
        // reset to 0, so a cursor block on this cell is gone, and XOR-ing it again would draw it.
        c = Cell{character, static_cast<std::uint8_t>(color & 0x0F), static_cast<std::uint8_t>((color >> 4) & 0x07), 0};
    }
    changed();
}

void VideoAdapter::writeCharacters(int row, int column, std::string_view characters, std::uint8_t color) {
    if (characters.empty()) return;
    // The cursor moves even when the run lies wholly outside the grid, as it would with one call
    // per cell.
    cursorRow_ = row;
    cursorColumn_ = column + static_cast<int>(characters.size()) - 1;
    if (row < 1 || row > rows) return;
    Cell pattern = graphicsMode() ? Cell{0, static_cast<std::uint8_t>(color & 0x03), 0, 0}
                                  : Cell{0, static_cast<std::uint8_t>(color & 0x0F), static_cast<std::uint8_t>((color >> 4) & 0x07), 0};
    // Clips the run to the row. "ABCD" at column -1 ends at column 2, so first is 1, last is 2,
    // offset is 2 and "CD" is written.
    const int first = std::max(column, 1);
    const int last = std::min(cursorColumn_, columns_);
    if (first > last) return;
    const auto offset = static_cast<std::size_t>(first - column);
    const auto count = static_cast<std::size_t>(last - first + 1);
    const std::string_view written = characters.substr(offset, count);
    // Filled in now so that the comparison below covers the whole cell, colours included.
    pattern.character = static_cast<std::uint8_t>(written.front());
    // A blank row written with blanks stays as it is.
    if ((blankRows_ & rowBit(row)) != 0 && pattern == blankCell_ && pattern.character == ' ' &&
        written == spaces.substr(0, written.size())) {
        return;
    }
    rowWritten(row);
    auto& cells = cells_[static_cast<std::size_t>(row - 1)];
    for (std::size_t i = 0; i < count; ++i) {
        pattern.character = static_cast<std::uint8_t>(written[i]);
        cells[static_cast<std::size_t>(first - 1) + i] = pattern;
    }
    changed();
}

void VideoAdapter::xorCursorBlock(int row, int column, CursorShape shape) {
    if (row < 1 || row > rows || column < 1 || column > columns_) return;
    Cell& c = at(row, column);
    // The overlay toggles by halves: a full block followed by a lower half leaves the upper half.
    // at() has cleared the row's blank mark, without which the next clear could leave the overlay
    // standing.
    c.cursorOverlay ^= shape == CursorShape::fullBlock ? (upperHalf | lowerHalf) : lowerHalf;
    changed();
}

void VideoAdapter::scrollUp(int lines, int top, int left, int bottom, int right, std::uint8_t fill) {
    top = std::max(top, 1);
    left = std::max(left, 1);
    bottom = std::min(bottom, rows);
    right = std::min(right, columns_);
    if (top > bottom || left > right) return;
    const int height = bottom - top + 1;
    // With lines equal to height the copy loop below does not run, and the whole rectangle is
    // blanked.
    if (lines <= 0 || lines > height) lines = height;
    // In graphics modes both colours are the fill, so the cell is uniform whatever the glyph's
    // shape.
    const Cell blank = graphicsMode()
                           ? Cell{' ', fill, fill, 0}
                           : Cell{' ', static_cast<std::uint8_t>(fill & 0x0F), static_cast<std::uint8_t>((fill >> 4) & 0x07), 0};
    const auto first = static_cast<std::size_t>(left - 1);
    const auto count = static_cast<std::size_t>(right - left + 1);
    const bool wholeRows = left == 1 && right == columns_;
    // Whole rows cleared to the blank they already hold are left alone.
    std::uint32_t keep = 0;
    if (wholeRows && blank == blankCell_) {
        // Still valid after the copying below, which writes only rows above those to be blanked.
        keep = blankRows_;
    } else if (wholeRows) {
        // Only one blank cell is remembered, so a new fill makes every row's mark meaningless.
        blankCell_ = blank;
        blankRows_ = 0;
    }
    const Cell* blankRow = nullptr;  // the first row blanked, copied to the others
    const auto blankOut = [&](int row) {
        Cell* target = &cells_[static_cast<std::size_t>(row - 1)][first];
        if (blankRow != nullptr && count == 40) {
            // The 40-column modes' rows, in a copy of known size that the compiler unrolls.
            std::memcpy(static_cast<void*>(target), blankRow, 40 * sizeof(Cell));
        } else if (blankRow != nullptr) {
            std::memcpy(static_cast<void*>(target), blankRow, count * sizeof(Cell));
        } else {
            // As one 32-bit word a cell, which the compiler fills many cells at a time.
            static_assert(sizeof(Cell) == sizeof(std::uint32_t));
            std::uint32_t word = 0;
            std::memcpy(&word, &blank, sizeof word);
            for (std::size_t i = 0; i < count; ++i) std::memcpy(static_cast<void*>(target + i), &word, sizeof word);
            blankRow = target;
        }
        if (wholeRows) {
            // Whole rows means columns 1 to columns_; a partly blanked row may hold other cells
            // beside the rectangle and loses its mark.
            blankRows_ |= rowBit(row);
        } else {
            rowWritten(row);
        }
    };
    int row = top;
    // Top to bottom, so each source row is read before it is overwritten. Scrolling rows 1 to 25
    // by 2 copies rows 3 to 25 onto 1 to 23 and leaves row at 24.
    for (; row + lines <= bottom; ++row) {
        const int from = row + lines;
        std::memcpy(static_cast<void*>(&cells_[static_cast<std::size_t>(row - 1)][first]),
                    &cells_[static_cast<std::size_t>(from - 1)][first], count * sizeof(Cell));
        // The blank mark travels with the copied row.
        if (wholeRows && (blankRows_ & rowBit(from)) != 0) {
            blankRows_ |= rowBit(row);
        } else {
            rowWritten(row);
        }
    }
    // The rows left to blank, but those that are blank already.
    std::uint32_t toBlank = (rowBit(bottom + 1) - rowBit(row)) & ~keep;
    // For rows 24 and 25 the mask is 2^26 - 2^24. Each turn blanks the row of the lowest set bit,
    // then clears that bit.
    while (toBlank != 0) {
        blankOut(std::countr_zero(toBlank));
        toBlank &= toBlank - 1;
    }
    changed();
}

void VideoAdapter::setBackground(std::uint8_t value) {
    if (isEgaClass(hardware_)) {
        egaIntensity_ = (value & 0x10) != 0;
        // Bit 3 of the value moves to register bit 4: 0x0C becomes 0x14, which reads back as
        // colour 12. Bit 4 of the value is separate and sets the intensity of registers 1 to 3.
        const auto color = static_cast<std::uint8_t>((value & 0x07) | ((value & 0x08) << 1));
        border_ = color;
        if (graphicsMode()) {
            paletteRegisters_[0] = color;
            for (std::size_t i = 1; i <= 3; ++i) {
                paletteRegisters_[i] = static_cast<std::uint8_t>((paletteRegisters_[i] & ~0x10) | (value & 0x10));
            }
        }
    } else {
        cgaBackground_ = value & 0x0F;
        cgaBright_ = (value & 0x10) != 0;
    }
    changed();
}

void VideoAdapter::selectPalette(std::uint8_t value) {
    if (isEgaClass(hardware_)) {
        if (graphicsMode()) {
            const auto intensity = static_cast<std::uint8_t>(egaIntensity_ ? 0x10 : 0x00);
            const std::uint8_t first = (value & 1) ? 3 : 2;
            for (std::size_t i = 1; i <= 3; ++i) {
                // An odd value gives 3, 5, 7 and an even one 2, 4, 6, each with the intensity last
                // given to setBackground().
                paletteRegisters_[i] = static_cast<std::uint8_t>(first + 2 * (i - 1)) | intensity;
            }
        }
    } else {
        cgaPalette_ = value & 1;
    }
    changed();
}

void VideoAdapter::setPaletteRegister(int index, std::uint8_t value) {
    if (!isEgaClass(hardware_) || index < 0 || index > 15) return;
    paletteRegisters_[static_cast<std::size_t>(index)] = value & 0x3F;
    changed();
}

void VideoAdapter::setAllPaletteRegisters(const std::array<std::uint8_t, 16>& registers, std::uint8_t border) {
    if (!isEgaClass(hardware_)) return;
    paletteRegisters_ = registers;
    border_ = border;
    changed();
}

bool VideoAdapter::answersFunctionality() const {
    return hardware_ == AdapterHardware::vga || hardware_ == AdapterHardware::mcga;
}

bool VideoAdapter::supportsMode12h() const { return hardware_ == AdapterHardware::vga; }

std::optional<EgaInformation> VideoAdapter::egaInformation() const {
    if (!isEgaClass(hardware_)) return std::nullopt;
    return EgaInformation{false, 0x09};
}

std::uint8_t VideoAdapter::colorNumberOfPixel(std::uint8_t pixelValue) const {
    // Monochrome has three levels: 0 is dark, values with bit 3 set are bright, and the rest are
    // normal.
    if (hardware_ == AdapterHardware::monochrome) return pixelValue == 0 ? 0 : (pixelValue & 0x08 ? 15 : 7);
    // In text modes the value already is a colour number; the palette registers are not consulted.
    if (!graphicsMode()) return pixelValue & 0x0F;
    const auto pixel = static_cast<std::uint8_t>(pixelValue & 0x03);
    if (isEgaClass(hardware_)) return colorNumberOfRegister(paletteRegisters_[pixel]);
    if (pixel == 0) return cgaBackground_;
    // Palette 1 with pixel 2 gives 3 + 2 = 5, or 13 when bright. Pixel 0 took the background
    // above, which the bright bit does not touch.
    const auto base = static_cast<std::uint8_t>((cgaPalette_ ? 3 : 2) + 2 * (pixel - 1));
    return static_cast<std::uint8_t>(base | (cgaBright_ ? 0x08 : 0x00));
}

std::uint32_t VideoAdapter::rgbOfPixel(std::uint8_t pixelValue) const {
    return adapterColorRgb[colorNumberOfPixel(pixelValue)];
}

std::uint8_t VideoAdapter::borderColorNumber() const {
    if (isEgaClass(hardware_)) return colorNumberOfRegister(border_);
    // Without palette registers, the border and pixel 0 share one colour.
    return cgaBackground_;
}

}  // namespace console::machine
