// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <optional>

#include "console/platform/terminal/terminal_database.h"

namespace console::platform {
namespace {

// The one cursor of each terminal type, from its database entry: outside an entry, in overtype
// (full block) and in insert mode (lower half). A cursor that cannot be hidden is the cursor, with
// no block under it. The end-to-end test shows the same in tmux; cons25 is only here, as tmux does
// not follow its cursor sequences.
TEST(CursorPlan, OneCursorOnEveryTerminalType) {
    constexpr CursorPlan hidden{};
    constexpr CursorPlan lastCell{false, TerminalCursor::normal, false};
    constexpr CursorPlan block{true, TerminalCursor::hidden, true};
    constexpr CursorPlan ownCursor{false, TerminalCursor::normal, true};
    constexpr CursorPlan ownBlockCursor{false, TerminalCursor::veryVisible, true};
    struct Case {
        const char* term;
        CursorPlan outside, overtype, insert;
    };
    const Case cases[] = {
        // Underline is lost with colours: its own underline-shaped cursor in insert mode.
        {"linux", hidden, block, ownCursor},
        // Cannot hide its cursor.
        {"ansi", lastCell, ownCursor, ownCursor},
        {"vt100", lastCell, ownCursor, ownCursor},
        // Nor this one, which has two cursor shapes.
        {"cons25", lastCell, ownBlockCursor, ownCursor},
        {"xterm", hidden, block, block},
        {"screen", hidden, block, block},
        {"tmux-256color", hidden, block, block},
        {"xterm-256color", hidden, block, block},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.term);
        const std::optional<CursorAbilities> abilities = cursorAbilitiesOfType(c.term);
        ASSERT_TRUE(abilities.has_value());
        EXPECT_EQ(planCursor(*abilities, std::nullopt), c.outside);
        EXPECT_EQ(planCursor(*abilities, machine::CursorShape::fullBlock), c.overtype);
        EXPECT_EQ(planCursor(*abilities, machine::CursorShape::lowerHalf), c.insert);
    }
    EXPECT_FALSE(cursorAbilitiesOfType("no-such-terminal").has_value());
}

}  // namespace
}  // namespace console::platform
