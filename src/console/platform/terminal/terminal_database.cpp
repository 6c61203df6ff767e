// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/platform/terminal/terminal_database.h"

// term.h defines macros named after capabilities (lines, columns, tab): kept to this file.
#include <curses.h>
#include <term.h>

#include <algorithm>
#include <string_view>

namespace console::platform {

namespace {

// Asks the terminfo database what a terminal can do and turns the answers into a yes or no with an
// error text, a string of bytes to send, or a plan for showing the cursor. Lookups go to the
// current terminal, so capabilityBytes() and cursorAbilitiesOfTerminal() need one set up
// beforehand. terminalTypeUsable() and cursorAbilitiesOfType() set up their own and delete it,
// leaving none current afterwards. A name that is no string capability and a capability the
// terminal lacks both come back as null.
const char* stringCapability(const char* name) {
    const char* value = tigetstr(name);
    if (value == reinterpret_cast<const char*>(-1)) return nullptr;
    return value;
}

}  // namespace

bool terminalTypeUsable(const char* term, int fd, bool draws, std::string& error) {
    int status = 0;
    // Passing a status pointer makes setupterm() return on failure instead of printing a message
    // and ending the program.
    if (setupterm(term, fd, &status) != OK) {
        error = status == -1
                    ? std::string("impossible d'utiliser le terminal : aucune base de données des terminaux (TERM=") + term + ")"
                    : std::string("impossible d'utiliser le terminal : TERM=") + term + " est inconnu de la base de données des terminaux";
        return false;
    }
    const bool hardcopy = tigetflag("hc") > 0;
    const char* cursorAddress = stringCapability("cup");
    // Settled before del_curterm(), which frees the entry that the capability string belongs to.
    const bool addressable = cursorAddress != nullptr && cursorAddress[0] != '\0';
    del_curterm(cur_term);
    if (draws && (hardcopy || !addressable)) {
        error = std::string("impossible d'utiliser le terminal : TERM=") + term + " ne sait pas placer le curseur";
        return false;
    }
    return true;
}

// Joins the capabilities in the order given, skipping absent ones, and leaves out padding marks:
// \"ab$<5>c\" gives \"abc\". Parameters are not expanded.
std::string capabilityBytes(std::initializer_list<const char*> names) {
    std::string bytes;
    for (const char* name : names) {
        const char* value = stringCapability(name);
        if (value == nullptr) continue;
        const std::string_view text(value);
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text.compare(i, 2, "$<") == 0) {
                if (const auto close = text.find('>', i); close != std::string_view::npos) {
                    // The loop's own increment then steps past the '>'. A mark that is never
                    // closed is copied as ordinary text.
                    i = close;
                    continue;
                }
            }
            bytes += text[i];
        }
    }
    return bytes;
}

CursorAbilities cursorAbilitiesOfTerminal(bool colorsInUse) {
    const auto present = [](const char* name) {
        const char* value = stringCapability(name);
        return value != nullptr && value[0] != '\0';
    };
    // The underline bit of no_color_video, as terminfo numbers the attributes.
    constexpr int underlineBit = 2;
    // tigetnum() answers with a negative number when the value is absent, which would read as
    // having every bit set; zero forbids nothing.
    const int forbidden = colorsInUse ? std::max(tigetnum("ncv"), 0) : 0;
    CursorAbilities abilities;
    abilities.canHide = present("civis");
    // In colour the block is drawn in the colours of its XOR, with no attribute to be forbidden.
    abilities.blockShows = colorsInUse || present("rev");
    abilities.underlineShows = present("smul") && (forbidden & underlineBit) == 0;
    const char* normal = stringCapability("cnorm");
    const char* veryVisible = stringCapability("cvvis");
    // Two names for the same sequence give only one shape, so the contents are compared.
    abilities.twoShapes = normal != nullptr && veryVisible != nullptr && std::string_view(normal) != veryVisible;
    return abilities;
}

}  // namespace console::platform

namespace console::platform {

// Works from the type's database entry alone, with no open terminal behind it. The abilities are
// worked out before the entry is deleted.
std::optional<CursorAbilities> cursorAbilitiesOfType(const char* term) {
    int status = 0;
    if (setupterm(term, -1, &status) != OK) return std::nullopt;
    const CursorAbilities abilities = cursorAbilitiesOfTerminal(tigetnum("colors") > 0);
    del_curterm(cur_term);
    return abilities;
}

CursorPlan planCursor(const CursorAbilities& abilities, std::optional<machine::CursorShape> entry) {
    CursorPlan plan;
    if (!entry) {
        if (!abilities.canHide) plan.terminalCursor = TerminalCursor::normal;
        return plan;
    }
    const bool full = *entry == machine::CursorShape::fullBlock;
    // A block is drawn only if the terminal's cursor can be hidden, otherwise two cursors would
    // show. A lower half on a terminal without usable underline therefore falls back to the normal
    // cursor, and a full block to the very visible one where the shapes differ.
    plan.drawBlock = abilities.canHide && (full ? abilities.blockShows : abilities.underlineShows);
    plan.onEntryCell = true;
    if (!plan.drawBlock) {
        plan.terminalCursor = full && abilities.twoShapes ? TerminalCursor::veryVisible : TerminalCursor::normal;
    }
    return plan;
}

}  // namespace console::platform
