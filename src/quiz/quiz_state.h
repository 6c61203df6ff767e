#pragma once

#include <array>
#include <string>

#include "console/numbers/single.h"

namespace quiz {

using console::Single;

// The row of the equation, where the formula and the four slots stand, and the row of the entry.
inline constexpr int equationRow = 10;
inline constexpr int entryRow = 14;

// One coefficient of the equation, as asked, shown and checked.
struct AnswerSlot {
    char letter = 'a';
    std::string placeholder;  // shown while the slot is open: the letter and a space
    std::string prompt;
    int column = 1;  // where the slot is drawn on the equation row
    std::string shownText;
    Single enteredValue;
};

enum SlotIndex : std::size_t { slotA = 0, slotB = 1, slotC = 2, slotD = 3 };

// Everything the quiz keeps for the whole run; nothing of it is ever reset.
struct QuizState {
    Single equationNumber;
    Single failedAttempts;
    Single carbonCount;
    Single familyOffset;
    std::array<AnswerSlot, 4> slots;  // a, b, c, d
};

// The state at program start: zeros, empty texts and the slots' fixed fields.
QuizState makeQuizState();

// The program's quiz: the title, then equations for ever. Never returns.
[[noreturn]] void runQuiz();
// Clears the screen and draws a new random compound's equation.
void startEquation(QuizState& state);

// One pass over the open slots (asking order a, c, d, b), then the checks; true when all four
// are answered.
bool runAttempt(QuizState& state);
void drawSlots(const QuizState& state);
bool allAnswered(const QuizState& state);

void showTitle();
void showCongratulation();
// Polls the keyboard until a key comes, drawing one random value per poll.
void waitForAnyKey();

}  // namespace quiz
