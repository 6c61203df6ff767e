// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/platform/window/window_panel.h"

#include <SDL2/SDL2_gfxPrimitives_font.h>

#include <vector>

#include "console/machine/code_page_437.h"
#include "console/platform/panel_text.h"

namespace console::platform {

namespace {

// Draws the panel's text into a pixel array in memory, one 8 x 8 glyph at a time. renderPanel()
// clears the array, wraps the three parts to the text width and decides which rows fit; drawRow()
// turns each row's characters into pixels. One row counter runs through heading, body and footer,
// so each part starts where the one before ended.
constexpr int cellSize = 8;
constexpr int panelRows = pictureHeight / cellSize;
constexpr std::size_t textColumns = panelColumns - 2;
constexpr std::uint32_t background = 0x000000;
constexpr std::uint32_t headingColour = 0xFFFFFF;
constexpr std::uint32_t textColour = 0xAAAAAA;

// `row` must be below panelRows, as it is not checked here; characters past textColumns are
// dropped.
void drawRow(PanelPicture& picture, int row, const std::u32string& text, std::uint32_t colour) {
    for (std::size_t column = 0; column < text.size() && column < textColumns; ++column) {
        const std::uint8_t code = machine::codePage437Of(text[column]).value_or('?');
        const unsigned char* glyph = &gfxPrimitivesFontdata[cellSize * code];
        const int left = static_cast<int>(column + 1) * cellSize;
        for (int y = 0; y < cellSize; ++y) {
            std::uint32_t* out = &picture[static_cast<std::size_t>((row * cellSize + y) * panelWidth + left)];
            // The high bit of a glyph's byte is its leftmost pixel.
            for (int x = 0; x < cellSize; ++x) out[x] = (glyph[y] & (0x80 >> x)) != 0 ? colour : background;
        }
    }
}

}  // namespace

void renderPanel(std::string_view heading, std::span<const std::string> body, std::span<const std::string_view> footer,
                 PanelPicture& picture) {
    picture.fill(background);
    const std::vector<std::u32string> headingRows = wrappedRows(std::span(&heading, 1), textColumns);
    const std::vector<std::string_view> bodyLines(body.begin(), body.end());
    std::vector<std::u32string> bodyRows = wrappedRows(bodyLines, textColumns);
    const std::vector<std::u32string> footerRows = wrappedRows(footer, textColumns);
    int row = 0;
    // The heading stands apart by its colour: no row is lost under it.
    for (const std::u32string& text : headingRows) {
        if (row < panelRows) drawRow(picture, row++, text, headingColour);
    }
    const std::size_t room = static_cast<std::size_t>(std::max(0, panelRows - row));
    // With 25 rows, 2 of them heading, room is 23: a body of 30 rows loses its first 7.
    if (bodyRows.size() > room) bodyRows.erase(bodyRows.begin(), bodyRows.end() - static_cast<std::ptrdiff_t>(room));
    // Tested on the trimmed body, so the footer appears whole or not at all.
    const bool footerFits = bodyRows.size() + footerRows.size() <= room;
    for (const std::u32string& text : bodyRows) drawRow(picture, row++, text, textColour);
    if (!footerFits) return;
    for (const std::u32string& text : footerRows) drawRow(picture, row++, text, textColour);
}

}  // namespace console::platform
