// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <initializer_list>
#include <optional>
#include <string>

#include "console/machine/video_adapter.h"

namespace console::platform {

// Whether the terminal database knows `term` (and, when the grid is to be drawn, whether that
// terminal can place the cursor). Asked before ncurses starts: a refusal leaves the terminal
// untouched, with the reason in `error`.
bool terminalTypeUsable(const char* term, int fd, bool draws, std::string& error);

// The named string capabilities of the current ncurses terminal, one after the other; missing
// ones are skipped, and so are their padding delays, which only a real tputs could honour.
std::string capabilityBytes(std::initializer_list<const char*> names);

// What the current ncurses terminal can do with a cursor. `colorsInUse`: cells are drawn in
// colour pairs, so the attributes that its no_color_video forbids are lost.
struct CursorAbilities {
    bool canHide = true;         // civis
    bool blockShows = true;      // the full block, drawn in the colours its XOR gives, else in reverse video
    bool underlineShows = true;  // the lower half, drawn as an underline
    bool twoShapes = true;       // cvvis and cnorm: a very visible and a normal cursor
};
CursorAbilities cursorAbilitiesOfTerminal(bool colorsInUse);
// The same for a terminal type, without a terminal: in colour when it has colours.
std::optional<CursorAbilities> cursorAbilitiesOfType(const char* term);

// How the one cursor the user sees is shown: the drawn block where the terminal can show its
// shape and hide its own cursor, else the terminal's own cursor on that cell with no block under
// it (a terminal draws its cursor by inverting the cell, which would undo the block); a cursor
// that cannot be hidden waits on the grid's last cell while no entry waits.
enum class TerminalCursor { hidden, normal, veryVisible };
struct CursorPlan {
    bool drawBlock = false;
    TerminalCursor terminalCursor = TerminalCursor::hidden;
    bool onEntryCell = false;  // where the terminal's cursor goes when shown; else the last cell
    friend bool operator==(const CursorPlan&, const CursorPlan&) = default;
};
// `entry`: the shape of the entry line's cursor, when one is drawn.
CursorPlan planCursor(const CursorAbilities& abilities, std::optional<machine::CursorShape> entry);

}  // namespace console::platform
