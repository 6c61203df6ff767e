// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/platform/terminal/screen_presenter.h"

#include <curses.h>

#include <algorithm>
#include <string_view>

#include "console/machine/adapter_colors.h"
#include "console/machine/code_page_437.h"
#include "console/platform/panel_text.h"

namespace console::platform {

namespace {

// Brings the terminal in line with the video adapter by comparing each visible cell with a record
// of what was last drawn there and writing only the differences through ncurses. present() drives
// everything: it settles the layout, erases when a full redraw is due, turns cells into pixels,
// then colours, then screen cells, and finishes with the panel and the cursor. invalidate() and
// setPanel() draw nothing themselves; they set flags that the next present() consumes. The grid's
// origin is recomputed only in a full redraw, so whatever moves the grid must request one.
constexpr std::wstring_view tooSmallMessage = L"Fenêtre trop petite : il faut au moins 40 colonnes sur 24 lignes.";

// The entry line's block, if one is drawn: its cell and its shape.
struct EntryCursor {
    int row = 0;
    int column = 0;
    machine::CursorShape shape = machine::CursorShape::fullBlock;
};

// The scan goes row by row and stops at the first cell with an overlay, using the adapter's
// 1-based coordinates. Only the rows and columns shown are searched: with 24 rows shown, a block
// on row 25 gives no cursor.
std::optional<EntryCursor> entryCursorOf(const machine::VideoAdapter& video, int rows, int columns) {
    for (int row = 1; row <= rows; ++row) {
        for (int column = 1; column <= columns; ++column) {
            const std::uint8_t overlay = video.cell(row, column).cursorOverlay;
            if (overlay == 0) continue;
            return EntryCursor{row, column, (overlay & machine::upperHalf) != 0 ? machine::CursorShape::fullBlock : machine::CursorShape::lowerHalf};
        }
    }
    return std::nullopt;
}

// Glyphs with no pixel set, whose foreground nothing shows.
bool blankGlyph(std::uint8_t character) { return character == 0x00 || character == ' ' || character == 0xFF; }

}  // namespace

// The XOR is done on pixel values, before any terminal colour is chosen. Under a full block, a
// character of pixel 1 on 0 becomes 2 on 3. Under a lower half, the background stays and the
// foreground becomes the background XOR 3, since a plain underline takes the text's colour; the
// character changes colour with it.
CellPixels cellPixelsOf(const machine::Cell& cell, bool drawBlock) {
    constexpr std::uint8_t cursorPixel = 3;
    if (!drawBlock || cell.cursorOverlay == 0) return CellPixels{cell.foreground, cell.background, CursorMark::none};
    const auto xored = [](std::uint8_t pixel) { return static_cast<std::uint8_t>(pixel ^ cursorPixel); };
    if ((cell.cursorOverlay & machine::upperHalf) == 0) {
        return CellPixels{xored(cell.background), cell.background, CursorMark::underline};
    }
    // A blank's foreground is free: the one a character typed there would take under the block,
    // so that the pair stays readable where the terminal's colours are few.
    const std::uint8_t foreground = blankGlyph(cell.character) ? cell.background : xored(cell.foreground);
    return CellPixels{foreground, xored(cell.background), CursorMark::block};
}

// The colours arrive already XORed. With white text on black, the block's cell comes in as black
// on white; the pair is chosen for white on black and then swapped, so the block uses the same two
// colours as the text beside it.
TerminalColorPair terminalPairOfCell(std::uint32_t foreground, std::uint32_t background, CursorMark mark,
                                     ColorDepth depth, TerminalPalette palette) {
    if (mark != CursorMark::block) return terminalPairOf(foreground, background, depth, palette);
    const TerminalColorPair reversed = terminalPairOf(background, foreground, depth, palette);
    return TerminalColorPair{reversed.background, reversed.foreground};
}

ScreenPresenter::ScreenPresenter(ColorDepth depth, CursorAbilities cursor, TerminalPalette palette)
    : depth_(depth), cursorAbilities_(cursor), palette_(palette) {}

TerminalColorPair ScreenPresenter::colorsOf(std::uint32_t foreground, std::uint32_t background, CursorMark mark) {
    const bool block = mark == CursorMark::block;
    // Only block or not enters the key, because an underlined cell gets its colours exactly as an
    // unmarked one does. The depth and palette are fixed at construction, so entries stay valid
    // for the presenter's life.
    const auto key = std::tuple(foreground, background, block);
    if (const auto found = chosenColors_.find(key); found != chosenColors_.end()) return found->second;
    const TerminalColorPair chosen = terminalPairOfCell(foreground, background, mark, depth_, palette_);
    chosenColors_.emplace(key, chosen);
    return chosen;
}

// Requests add up until present() clears them: a later call without `repaint` does not cancel an
// earlier one with it.
void ScreenPresenter::invalidate(bool repaint) {
    everything_ = true;
    repaint_ = repaint_ || repaint;
    // Whatever happened meanwhile may have shown or hidden the terminal's cursor.
    if (repaint) terminalCursor_.reset();
}

bool ScreenPresenter::present(const machine::VideoAdapter& video) {
    const int border = terminalColorOf(machine::adapterColorRgb[video.borderColorNumber() & 0x0F], depth_);
    // This test comes before the window's size is read, so a resize alone goes unnoticed: the
    // caller has to report it through invalidate().
    if (!everything_ && !panelChanged_ && video.changeCount() == presentedChange_ && border == presentedBorder_) {
        return false;
    }
    presentedChange_ = video.changeCount();

    const int lines = LINES;
    const int columns = COLS;
    // A mode change from 80 to 40 columns leaves cells on the right that nothing draws over.
    if (video.columns() != presentedColumns_ || border != presentedBorder_) everything_ = true;
    presentedColumns_ = video.columns();
    presentedBorder_ = border;
    const bool tooSmall = columns < minimumColumns || lines < minimumRows;
    const int rowsShown = std::min(machine::VideoAdapter::rows, lines);
    const int columnsShown = std::min(video.columns(), columns);
    PanelPlace place = PanelPlace::none;
    if (panelOn_ && !tooSmall) {
        // A 40-column grid on a terminal of 79 columns and 27 lines fails the first test and gets
        // its panel below. The two rows demanded there hold the heading and the blank row under
        // it.
        if (video.columns() == 40 && columns >= 2 * 40) place = PanelPlace::right;
        else if (lines >= rowsShown + 2) place = PanelPlace::below;
    }
    // A panel that appears, goes or moves shifts the grid's origin, so cells already drawn would
    // be left in the wrong place.
    if (place != presentedPlace_) everything_ = true;
    presentedPlace_ = place;
    if (everything_) {
        // The background must be set before werase(), which fills the window with it; that is how
        // the border frame gets its colour.
        fillWith(tooSmall ? -1 : border);
        werase(stdscr);
        // A default entry has `valid` false and so differs from every wanted cell, which forces
        // the whole grid to be drawn again after the erase.
        for (auto& row : shown_) row.fill(Shown{});
        if (repaint_) clearok(curscr, TRUE);
        // Odd space leaves the extra line at the bottom: 30 lines with 25 rows shown give a top of
        // 2. A panel below pins the grid to the top, and one on the right pins it to the left
        // edge.
        top_ = place == PanelPlace::below ? 0 : (lines - rowsShown) / 2;
        left_ = place == PanelPlace::right ? 0 : (columns - columnsShown) / 2;
    }
    gridShown_ = !tooSmall;
    const std::optional<EntryCursor> entry =
        tooSmall ? std::nullopt : entryCursorOf(video, rowsShown, columnsShown);
    // The plan is needed before the cells are drawn, since it decides whether the block is painted
    // into its cell or left to the terminal's own cursor.
    const CursorPlan plan = planCursor(cursorAbilities_, entry ? std::optional(entry->shape) : std::nullopt);
    if (tooSmall) {
        if (everything_) drawTooSmallMessage(lines, columns);
    } else {
        for (int row = 1; row <= rowsShown; ++row) {
            for (int column = 1; column <= columnsShown; ++column) {
                const machine::Cell& cell = video.cell(row, column);
                const CellPixels pixels = cellPixelsOf(cell, plan.drawBlock);
                const TerminalColorPair colors =
                    colorsOf(video.rgbOfPixel(pixels.foreground), video.rgbOfPixel(pixels.background), pixels.mark);
                const Shown wanted{machine::unicodeOfCodePage437(cell.character), colors.foreground, colors.background,
                                   pixels.mark, true};
                Shown& current = shown_[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)];
                // The comparison is made on terminal colours, so adapter colours that come out as
                // the same terminal pair send nothing.
                if (wanted == current) continue;
                drawCell(row, column, wanted);
                current = wanted;
            }
        }
    }
    // A full redraw has just erased the panel too, so it is drawn again even when its text is
    // unchanged.
    if (place != PanelPlace::none && (everything_ || panelChanged_)) drawPanel(place, lines, columns, rowsShown);
    panelChanged_ = false;
    if (entry) {
        // Drawing moves the curses cursor, so it is placed last. The entry's position is 1-based
        // and the screen's 0-based, hence the subtraction.
        placeCursor(plan, top_ + entry->row - 1, left_ + entry->column - 1);
    } else if (tooSmall) {
        placeCursor(plan, lines - 1, columns - 1);
    } else {
        // With no block to follow, a cursor that cannot be hidden rests on the last cell shown.
        placeCursor(plan, top_ + rowsShown - 1, left_ + columnsShown - 1);
    }
    everything_ = false;
    repaint_ = false;
    wnoutrefresh(stdscr);
    doupdate();
    return true;
}

void ScreenPresenter::setPanel(Panel panel) {
    panelOn_ = true;
    // The comparison has to precede the move below. Setting an equal panel again causes no redraw,
    // but does not cancel a change still waiting to be drawn.
    panelChanged_ = panelChanged_ || !(panel == panel_);
    panel_ = std::move(panel);
}

void ScreenPresenter::drawPanel(PanelPlace place, int lines, int columns, int rowsShown) {
    // The panel's area in the terminal's own colours, its text a column in from each side.
    const int top = place == PanelPlace::below ? rowsShown : 0;
    const int left = place == PanelPlace::right ? 40 : 0;
    const int width = columns - left;
    const int height = lines - top;
    const int textWidth = std::max(0, width - 2);
    const auto wrapped = [&](const std::vector<std::string>& texts) {
        const std::vector<std::string_view> views(texts.begin(), texts.end());
        return wrappedRows(views, static_cast<std::size_t>(textWidth));
    };
    const std::string_view heading = panel_.heading;
    std::vector<std::u32string> rows = wrappedRows(std::span(&heading, 1), static_cast<std::size_t>(textWidth));
    rows.emplace_back();
    const std::size_t shownRows = static_cast<std::size_t>(std::max(0, height));
    // The smaller of the two sizes is subtracted so that the unsigned result stops at zero when
    // the heading alone overfills the panel.
    const std::size_t room = shownRows - std::min(rows.size(), shownRows);
    std::vector<std::u32string> body = wrapped(panel_.body);
    const std::vector<std::u32string> footer = wrapped(panel_.footer);
    // With room for 10 rows and a body of 14, the first 4 are dropped.
    if (body.size() > room) body.erase(body.begin(), body.end() - static_cast<std::ptrdiff_t>(room));
    rows.insert(rows.end(), body.begin(), body.end());
    // The footer is shown whole or left out: 8 body rows and 3 footer rows do not fit a room of
    // 10.
    if (body.size() + footer.size() <= room) rows.insert(rows.end(), footer.begin(), footer.end());
    int pair = 0;
    for (int row = 0; row < height; ++row) {
        // Each row is written at full width, padded with spaces, so that it covers whatever longer
        // text stood there before.
        std::wstring text(static_cast<std::size_t>(width), L' ');
        if (row < static_cast<int>(rows.size())) {
            const std::u32string& shown = rows[static_cast<std::size_t>(row)];
            for (std::size_t i = 0; i < shown.size() && i + 1 < text.size(); ++i) text[i + 1] = static_cast<wchar_t>(shown[i]);
        }
        wattr_set(stdscr, A_NORMAL, 0, &pair);
        mvwaddnwstr(stdscr, top + row, left, text.c_str(), width);
    }
    wattr_set(stdscr, A_NORMAL, 0, &pair);
}

void ScreenPresenter::placeCursor(const CursorPlan& plan, int row, int column) {
    // The last state sent is remembered to avoid repeating it; invalidate() with `repaint` empties
    // it, so the next call always sends one.
    if (terminalCursor_ != plan.terminalCursor) {
        terminalCursor_ = plan.terminalCursor;
        curs_set(plan.terminalCursor == TerminalCursor::hidden ? 0 : plan.terminalCursor == TerminalCursor::normal ? 1 : 2);
    }
    // A hidden cursor may stay wherever the drawing left it; a shown one is put on its cell.
    const bool shown = plan.terminalCursor != TerminalCursor::hidden;
    leaveok(stdscr, shown ? FALSE : TRUE);
    if (shown && row >= 0 && column >= 0) wmove(stdscr, row, column);
}

void ScreenPresenter::drawCell(int row, int column, const Shown& shown) {
    // The block's colours are its XOR's; without colours, reverse video shows it.
    attr_t attributes = A_NORMAL;
    if (shown.mark == CursorMark::underline) attributes |= A_UNDERLINE;
    if (shown.mark == CursorMark::block && depth_ == ColorDepth::none) attributes |= A_REVERSE;
    int pair = pairFor(shown.foreground, shown.background);
    const wchar_t text[2] = {static_cast<wchar_t>(shown.glyph), L'\0'};
    cchar_t character;
    // The pair goes in through the last argument as an int, which ncurses uses in place of the
    // short, so pair numbers beyond a short's range work.
    setcchar(&character, text, attributes, static_cast<short>(pair), &pair);
    mvwadd_wch(stdscr, top_ + row - 1, left_ + column - 1, &character);
}

void ScreenPresenter::fillWith(int background) {
    // -1: the terminal's own colours.
    int pair = background < 0 ? 0 : pairFor(background, background);
    cchar_t blank;
    setcchar(&blank, L" ", A_NORMAL, static_cast<short>(pair), &pair);
    wbkgrndset(stdscr, &blank);
}

void ScreenPresenter::drawTooSmallMessage(int lines, int columns) {
    // Word by word, so that some of it reads even in a very small window.
    int row = 0;
    int column = 0;
    std::wstring_view rest = tooSmallMessage;
    while (!rest.empty() && row < lines && columns > 0) {
        const std::size_t space = rest.find(L' ');
        const std::wstring_view word = rest.substr(0, space);
        rest = space == std::wstring_view::npos ? std::wstring_view{} : rest.substr(space + 1);
        const int length = static_cast<int>(word.size());
        // In a window of 10 columns, \"trop\" after \"Fenêtre\" would need 7 + 1 + 4 = 12 columns
        // and goes to the next row. A word wider than the window is cut when written.
        if (column > 0 && column + 1 + length > columns) {
            ++row;
            column = 0;
            if (row >= lines) break;
        }
        if (column > 0) ++column;
        mvwaddnwstr(stdscr, row, column, word.data(), std::min(length, columns - column));
        column += length;
    }
}

int ScreenPresenter::pairFor(int foreground, int background) {
    if (depth_ == ColorDepth::none) return 0;
    const auto key = std::make_pair(foreground, background);
    if (const auto found = pairs_.find(key); found != pairs_.end()) return found->second;
    // Numbers start at 1 because pair 0 is the terminal's own colours. They follow the map's size,
    // so removing an entry would hand out a number still in use.
    const int pair = static_cast<int>(pairs_.size()) + 1;
    // Out of pairs: the terminal's own colours rather than wrong ones.
    if (pair >= COLOR_PAIRS || init_extended_pair(pair, foreground, background) == ERR) return 0;
    pairs_.emplace(key, pair);
    return pair;
}

}  // namespace console::platform
