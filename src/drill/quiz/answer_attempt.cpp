// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/keyboard/read_number.h"
#include "console/numbers/number_text.h"
#include "drill/quiz/quiz_state.h"

namespace drill {

using namespace console;

namespace {

constexpr std::string_view entryRowBlank = "                       ";  // columns 1 to 23 of the entry row
constexpr std::array<SlotIndex, 4> askingOrder = {slotA, slotC, slotD, slotB};

bool isOpen(const AnswerSlot& slot) { return slot.shownText == slot.placeholder; }

// The slot shows the two characters after the sign position of the number's text.
void showNumberIn(AnswerSlot& slot) { slot.shownText = numberText(slot.enteredValue).text().substr(1, 2); }


// What the attempt writes when no slot is open: the entry row blanked for each slot and once
// after them, kept ready to print.
void blankEntryRowFiveTimes(TextScreen& screen) {
    static const PreparedLines<5, entryRowBlank.size()> rows = [] {
        constexpr LinePlace entry{entryRow, 1};
        PreparedLines<5, entryRowBlank.size()> blanks({entry, entry, entry, entry, entry});
        for (std::size_t i = 0; i < 5; ++i) blanks.setText(i, entryRowBlank);
        return blanks;
    }();
    rows.print(screen);
}

void check(AnswerSlot& slot, Single expected) {
    if (!sameNumber(slot.enteredValue, expected)) slot.shownText = slot.placeholder;
}

// What the checks left, for the drill's report, only when someone listens.
void reportAttemptEnded(DrillReport& report, const QuizState& state) {
    std::array<bool, 4> open{};
    std::array<Single, 4> values{};
    for (std::size_t i = 0; i < state.slots.size(); ++i) {
        open[i] = isOpen(state.slots[i]);
        values[i] = state.slots[i].enteredValue;
    }
    report.attemptEnded(open, values);
}

// The compound alone decides them, so they are reckoned once for each compound.
const RightAnswers& rightAnswersOf(QuizState& state) {
    KnownRightAnswers& right = state.rightAnswers;
    if (!right.known || !sameNumber(right.carbonCount, state.carbonCount) ||
        !sameNumber(right.familyOffset, state.familyOffset)) {
        right = {true, state.carbonCount, state.familyOffset, rightAnswersFor(state.carbonCount, state.familyOffset)};
    }
    return right.answers;
}

}  // namespace

bool allAnswered(const QuizState& state) {
    for (const AnswerSlot& slot : state.slots) {
        if (isOpen(slot)) return false;
    }
    return true;
}

bool runAttempt(Drill& drill, QuizState& state) {
    TextScreen& screen = drill.console.screen;
    DrillReport& report = drill.report;
    if (allAnswered(state)) {
        blankEntryRowFiveTimes(screen);
    } else {
        for (const SlotIndex index : askingOrder) {
            // The entry row blanked before each slot and once after them.
            screen.locate(entryRow, 1);
            screen.printLine(entryRowBlank);
            AnswerSlot& slot = state.slots[index];
            if (!isOpen(slot)) continue;
            report.coefficientAsked(index);
            screen.locate(entryRow, 1);
            slot.enteredValue = readNumber(screen, drill.console.keys, slot.prompt, &report.entryListener());
            report.valueTyped(index, slot.enteredValue);
            showNumberIn(slot);
            drawSlots(screen, state);
        }
        screen.locate(entryRow, 1);
        screen.printLine(entryRowBlank);
    }

    auto& slots = state.slots;
    const RightAnswers& right = rightAnswersOf(state);
    check(slots[slotA], right.a);
    // Reckoned with the c the pupil entered, so a b that fits a wrong c passes until c is put right.
    const Single expectedB(right.bBeforeC + slots[slotC].enteredValue);
    check(slots[slotB], expectedB);
    check(slots[slotC], right.c);
    check(slots[slotD], right.d);
    drawSlots(screen, state);
    if (report.listening()) reportAttemptEnded(report, state);
    return allAnswered(state);
}

}  // namespace drill
