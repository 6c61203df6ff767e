// SPDX-License-Identifier: GPL-3.0-or-later
#include <string_view>

#include "console/numbers/print_number_line.h"
#include "console/numbers/random_source.h"
#include "drill/series.h"
#include "console/screen/display_mode.h"
#include "drill/quiz/quiz_state.h"

namespace drill {

using namespace console;

namespace {

// Runs the quiz on one state kept for the whole run: the title, then for each equation a newly
// drawn compound and passes of runAttempt until all four coefficients are right. The key waits
// after the title and the congratulation draw from the same random source, so they shift the
// compounds that follow.
constexpr std::string_view instructionLine = "Equilibrez l'\x82quation bilan suivante";
// Its first 40 characters fill row 22 exactly, so no space stands between "entiers" and "et".
constexpr std::string_view coefficientNote = "Nota: a, b, c, et d doivent \x88tre entierset les plus petits possibles";
constexpr std::string_view formulaSkeleton = "  C   H   +   O  ->   C O   +   H";

void showAttemptCount(TextScreen& screen, const QuizState& state) {
    screen.locate(1, 35);
    printNumberLine(screen, state.failedAttempts);
}

}  // namespace

QuizState makeQuizState() {
    QuizState state;
    // The shown text starts empty, which differs from the placeholder, so no slot counts as open:
    // the first pass asks nothing, and its checks open each slot whose zero value is not right.
    state.slots[slotA] = AnswerSlot{'a', SlotText("a "), "a= ", {}, Single{}};
    state.slots[slotB] = AnswerSlot{'b', SlotText("b "), "b=", {}, Single{}};
    state.slots[slotC] = AnswerSlot{'c', SlotText("c "), "c=", {}, Single{}};
    state.slots[slotD] = AnswerSlot{'d', SlotText("d "), "d=", {}, Single{}};
    return state;
}

void startEquation(Drill& drill, QuizState& state) {
    TextScreen& screen = drill.console.screen;
    RandomSource& random = drill.console.random;
    screen.clearScreen();
    // The solving pass was counted like the others, so it is taken off here. At program start 1
    // becomes 0; after two failed passes and a solving one, 3 becomes 2, and the count runs on
    // into the new equation.
    state.failedAttempts = Single(state.failedAttempts - 1);
    screen.locate(4, 2);
    screen.printLine(instructionLine);
    screen.locate(22, 1);
    screen.printInline(coefficientNote);
    // Drawn before the family offset, which depends on it; swapping the two draws would change the
    // compounds.
    state.carbonCount = drawnCarbonCount(drill.draws.level, random.nextRandom());
    screen.locate(1, 30);
    printNumberLine(screen, state.equationNumber);
    state.familyOffset = drawnFamilyOffset(drill.draws.level, state.carbonCount, random.nextRandom());
    screen.locate(equationRow, 1);
    screen.printLine(formulaSkeleton);
    screen.locate(equationRow, 35);
    screen.printLine("O");
    screen.locate(equationRow + 1, 3);
    printNumberLine(screen, state.carbonCount);
    screen.locate(equationRow + 1, 7);
    // The hydrogen count: 3 carbons with an offset of 1 give 8.
    printNumberLine(screen, Single((state.carbonCount + state.familyOffset) * 2));
    screen.locate(equationRow + 1, 16);
    screen.printLine("2");
    screen.locate(equationRow + 1, 26);
    screen.printLine("2");
    screen.locate(equationRow + 1, 34);
    screen.printLine("2");
    // The slots still hold the last equation's answers; the next pass checks them against the new
    // compound before any is asked again.
    drawSlots(screen, state);
    drill.report.equationShown(state.equationNumber, state.carbonCount, state.familyOffset);
}

void runQuiz(Drill& drill) {
    TextScreen& screen = drill.console.screen;
    QuizState state = makeQuizState();
    showTitle(drill);
    setScreenMode(screen, 1);
    // With 5 equations before, numbering starts at 6.
    state.equationNumber = Single(Wide{1.0 + drill.draws.equationsBefore});
    state.failedAttempts = Single(Wide{1});
    for (;;) {
        startEquation(drill, state);
        for (;;) {
            showAttemptCount(screen, state);
            drill.report.attemptStarted(state.failedAttempts);
            const bool solved = runAttempt(drill, state);
            state.failedAttempts = Single(state.failedAttempts + 1);
            if (solved) {
                state.equationNumber = Single(state.equationNumber + 1);
                drill.report.equationSolved();
                showCongratulation(drill);
                break;
            }
        }
    }
}

}  // namespace drill
