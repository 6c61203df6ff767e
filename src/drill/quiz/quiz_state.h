// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "console/numbers/single.h"
#include "console/platform/hot_inline.h"
#include "console/screen/short_text.h"
#include "console/screen/text_screen.h"
#include "drill/drill.h"
#include "drill/right_answers.h"

namespace drill {

using console::Single;
using console::TextScreen;

// The row of the equation, where the formula and the four slots stand, and the row of the entry.
inline constexpr int equationRow = 10;
inline constexpr int entryRow = 14;

// What a slot shows: at most two characters, kept in place, as the slots are drawn six times an
// equation.
using SlotText = console::ShortText;

// One coefficient of the equation, as asked, shown and checked.
struct AnswerSlot {
    char letter = 'a';
    SlotText placeholder;  // shown while the slot is open: the letter and a space
    std::string_view prompt;
    SlotText shownText;
    Single enteredValue;
};

enum SlotIndex : std::size_t { slotA = 0, slotB = 1, slotC = 2, slotD = 3 };
// Where the slots a, b, c and d are drawn on the equation row.
inline constexpr std::array<int, 4> slotColumns = {1, 12, 20, 30};

// The right answers of the compound they were reckoned for, kept: the compound alone decides them.
struct KnownRightAnswers {
    bool known = false;
    Single carbonCount;
    Single familyOffset;
    RightAnswers answers;
};

// Everything the quiz keeps for the whole run; nothing of it is ever reset.
struct QuizState {
    Single equationNumber;
    Single failedAttempts;
    Single carbonCount;
    Single familyOffset;
    std::array<AnswerSlot, 4> slots;  // a, b, c, d
    KnownRightAnswers rightAnswers;
    // What the slots show, in their places on the equation row, kept ready to print.
    console::ShortTextLines<4> slotLines{{{{equationRow, slotColumns[0]},
                                        {equationRow, slotColumns[1]},
                                        {equationRow, slotColumns[2]},
                                        {equationRow, slotColumns[3]}}}};
};

// The state at program start: zeros, empty texts and the slots' fixed fields.
QuizState makeQuizState();

// The program's quiz on the drill's console: the title, then equations for ever. Never returns.
[[noreturn]] void runQuiz(Drill& drill);
// Clears the screen and draws a new random compound's equation.
void startEquation(Drill& drill, QuizState& state);

// One pass over the open slots (asking order a, c, d, b), then the checks; true when all four
// are answered.
bool runAttempt(Drill& drill, QuizState& state);
// What each slot shows, in its place on the equation row: six times an equation, so in line.
COMBUSTION_HOT_INLINE void drawSlots(TextScreen& screen, QuizState& state) {
    state.slotLines.print(screen, state.slots, &AnswerSlot::shownText);
}
bool allAnswered(const QuizState& state);

void showTitle(Drill& drill);
void showCongratulation(Drill& drill);
// Polls the keyboard until a key comes, drawing one random value per poll.
void waitForAnyKey(Drill& drill);

}  // namespace drill
