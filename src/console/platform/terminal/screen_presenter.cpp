#include "console/platform/terminal/screen_presenter.h"

#include <curses.h>

#include <algorithm>
#include <string_view>

#include "console/platform/code_page_437.h"

namespace console::platform {

namespace {

constexpr std::string_view tooSmallMessage = "Window too small: 40 x 25 needed";

}  // namespace

ScreenPresenter::ScreenPresenter(ColorDepth depth) : depth_(depth) {}

void ScreenPresenter::invalidate(bool repaint) {
    everything_ = true;
    repaint_ = repaint_ || repaint;
}

bool ScreenPresenter::present(const VideoAdapter& video) {
    if (!everything_ && video.changeCount() == presentedChange_) return false;
    presentedChange_ = video.changeCount();

    const int lines = LINES;
    const int columns = COLS;
    // A mode change from 80 to 40 columns leaves cells on the right that nothing draws over.
    if (video.columns() != presentedColumns_) everything_ = true;
    presentedColumns_ = video.columns();
    if (everything_) {
        werase(stdscr);
        for (auto& row : shown_) row.fill(Shown{});
        if (repaint_) clearok(curscr, TRUE);
    }
    const bool tooSmall = columns < minimumColumns || lines < minimumRows;
    if (tooSmall) {
        if (everything_) drawTooSmallMessage(lines, columns);
    } else {
        const int rowsShown = std::min(VideoAdapter::rows, lines);
        const int columnsShown = std::min(video.columns(), columns);
        for (int row = 1; row <= rowsShown; ++row) {
            for (int column = 1; column <= columnsShown; ++column) {
                const Cell& cell = video.cell(row, column);
                const Shown wanted{unicodeOfCodePage437(cell.character),
                                   terminalColorOf(video.rgbOfPixel(cell.foreground), depth_),
                                   terminalColorOf(video.rgbOfPixel(cell.background), depth_),
                                   cell.cursorOverlay, true};
                Shown& current = shown_[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)];
                if (wanted == current) continue;
                drawCell(row, column, wanted);
                current = wanted;
            }
        }
    }
    everything_ = false;
    repaint_ = false;
    wnoutrefresh(stdscr);
    doupdate();
    return true;
}

void ScreenPresenter::drawCell(int row, int column, const Shown& shown) {
    // The block cursor is an XOR of the whole cell or of its lower half: reverse video and an
    // underline show the two shapes while keeping the character.
    attr_t attributes = A_NORMAL;
    if ((shown.cursor & upperHalf) != 0) {
        attributes |= A_REVERSE;
    } else if ((shown.cursor & lowerHalf) != 0) {
        attributes |= A_UNDERLINE;
    }
    int pair = pairFor(shown.foreground, shown.background);
    const wchar_t text[2] = {static_cast<wchar_t>(shown.glyph), L'\0'};
    cchar_t character;
    setcchar(&character, text, attributes, static_cast<short>(pair), &pair);
    mvwadd_wch(stdscr, row - 1, column - 1, &character);
}

void ScreenPresenter::drawTooSmallMessage(int lines, int columns) {
    // Word by word, so that some of it reads even in a very small window.
    int row = 0;
    int column = 0;
    std::string_view rest = tooSmallMessage;
    while (!rest.empty() && row < lines && columns > 0) {
        const std::size_t space = rest.find(' ');
        const std::string_view word = rest.substr(0, space);
        rest = space == std::string_view::npos ? std::string_view{} : rest.substr(space + 1);
        const int length = static_cast<int>(word.size());
        if (column > 0 && column + 1 + length > columns) {
            ++row;
            column = 0;
            if (row >= lines) break;
        }
        if (column > 0) ++column;
        mvwaddnstr(stdscr, row, column, word.data(), std::min(length, columns - column));
        column += length;
    }
}

int ScreenPresenter::pairFor(int foreground, int background) {
    if (depth_ == ColorDepth::none) return 0;
    const auto key = std::make_pair(foreground, background);
    if (const auto found = pairs_.find(key); found != pairs_.end()) return found->second;
    const int pair = static_cast<int>(pairs_.size()) + 1;
    // Out of pairs: the terminal's own colours rather than wrong ones.
    if (pair >= COLOR_PAIRS || init_extended_pair(pair, foreground, background) == ERR) return 0;
    pairs_.emplace(key, pair);
    return pair;
}

}  // namespace console::platform
