// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "console/platform/terminal/terminal_colors.h"
#include "console/platform/terminal/terminal_database.h"
#include "console/machine/video_adapter.h"

namespace console::platform {

// What a cell shows on the terminal, in the adapter's pixel values: the block cursor, where it is
// drawn, as the XOR of pixel value 3 over the whole cell, and its lower half, which a terminal
// cannot draw, as an underline in the colour the XOR gives the lower half's background.
enum class CursorMark { none, block, underline };
struct CellPixels {
    std::uint8_t foreground = 0;
    std::uint8_t background = 0;
    CursorMark mark = CursorMark::none;
    friend bool operator==(const CellPixels&, const CellPixels&) = default;
};
CellPixels cellPixelsOf(const machine::Cell& cell, bool drawBlock);
// The terminal's colours for a cell whose pixels show `foreground` and `background` (0xRRGGBB).
// The block's are chosen the other way round and exchanged: where the terminal's colours are
// few, the block is then the readable pair of the text around it reversed, as the XOR has it.
TerminalColorPair terminalPairOfCell(std::uint32_t foreground, std::uint32_t background, CursorMark mark,
                                     ColorDepth depth, TerminalPalette palette);

// Shows the adapter's cells on the ncurses screen, centred, in a frame of the border colour,
// sending only the cells that changed, with one cursor where the entry line has its block. Works
// on the current ncurses screen, which the caller has set up.
class ScreenPresenter {
public:
    ScreenPresenter(ColorDepth depth, CursorAbilities cursor, TerminalPalette palette = TerminalPalette::xterm);

    // Draws what changed since the last call, when anything did; says whether it did.
    bool present(const machine::VideoAdapter& video);
    // Everything is drawn again at the next present(); with `repaint` the terminal is cleared
    // first, for when its contents are unknown (a resize, a return from a stop).
    void invalidate(bool repaint);
    // False while the window is too small and a message asks for a larger one.
    bool gridShown() const { return gridShown_; }
    // A panel beside the grid, from now on: to the right of a grid of 40 columns when the
    // terminal has 40 more (the grid then stands at the left edge, its cells as they are), else
    // under it when rows are left, else nowhere; never over the grid. Its heading, then the
    // lines of its body and of its footer, UTF-8, cut to the panel's width; where they are too
    // many, the footer goes first, then the body's first rows: its last lines are the newest.
    struct Panel {
        std::string heading;
        std::vector<std::string> body;
        std::vector<std::string> footer;
        friend bool operator==(const Panel&, const Panel&) = default;
    };
    void setPanel(Panel panel);

    // The grid needs 40 x 24 at least (row 25 is left out with 24 rows).
    static constexpr int minimumColumns = 40;
    static constexpr int minimumRows = 24;

private:
    struct Shown {
        char32_t glyph = 0;
        int foreground = -1;
        int background = -1;
        CursorMark mark = CursorMark::none;
        bool valid = false;
        friend bool operator==(const Shown&, const Shown&) = default;
    };

    enum class PanelPlace { none, right, below };

    void drawCell(int row, int column, const Shown& shown);
    void drawPanel(PanelPlace place, int lines, int columns, int rowsShown);
    void drawTooSmallMessage(int lines, int columns);
    void fillWith(int background);
    void placeCursor(const CursorPlan& plan, int row, int column);
    int pairFor(int foreground, int background);
    TerminalColorPair colorsOf(std::uint32_t foreground, std::uint32_t background, CursorMark mark);

    ColorDepth depth_;
    CursorAbilities cursorAbilities_;
    std::array<std::array<Shown, machine::VideoAdapter::maxColumns>, machine::VideoAdapter::rows> shown_{};
    TerminalPalette palette_;
    std::map<std::pair<int, int>, int> pairs_;
    // The screen uses a handful of colour pairs, and choosing one weighs every pair.
    std::map<std::tuple<std::uint32_t, std::uint32_t, bool>, TerminalColorPair> chosenColors_;
    std::uint64_t presentedChange_ = 0;
    bool everything_ = true;
    bool repaint_ = false;
    bool gridShown_ = false;
    int presentedColumns_ = 0;
    int presentedBorder_ = -1;
    int top_ = 0;   // where the grid starts on the terminal, 0-based
    int left_ = 0;
    std::optional<TerminalCursor> terminalCursor_;
    bool panelOn_ = false;
    bool panelChanged_ = false;
    Panel panel_;
    PanelPlace presentedPlace_ = PanelPlace::none;
};

}  // namespace console::platform
