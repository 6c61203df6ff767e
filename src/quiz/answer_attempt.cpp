// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/keyboard/number_entry.h"
#include "console/numbers/number_text.h"
#include "quiz/quiz_state.h"

namespace quiz {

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
const RightAnswers& rightAnswersFor(QuizState& state) {
    RightAnswers& right = state.rightAnswers;
    if (right.known && sameNumber(right.carbonCount, state.carbonCount) &&
        sameNumber(right.familyOffset, state.familyOffset)) {
        return right;
    }
    const Wide hydrogenPairs = state.carbonCount + state.familyOffset;
    const Single a((sameNumber(hydrogenPairs / 2 - floorOf(hydrogenPairs / 2), 0)) ? 1.0 : 2.0);
    right = {true, state.carbonCount, state.familyOffset, a, Single(hydrogenPairs * a / 2),
             Single(a * state.carbonCount), Single(hydrogenPairs * a)};
    return right;
}

}  // namespace

void drawSlots(TextScreen& screen, QuizState& state) {
    state.slotLines.print(screen, state.slots, &AnswerSlot::shownText);
}

bool allAnswered(const QuizState& state) {
    for (const AnswerSlot& slot : state.slots) {
        if (isOpen(slot)) return false;
    }
    return true;
}

bool runAttempt(Console& console, QuizState& state) {
    TextScreen& screen = console.screen;
    if (allAnswered(state)) {
        blankEntryRowFiveTimes(screen);
    } else {
        for (const SlotIndex index : askingOrder) {
            // The entry row blanked before each slot and once after them.
            screen.locate(entryRow, 1);
            screen.printLine(entryRowBlank);
            AnswerSlot& slot = state.slots[index];
            if (!isOpen(slot)) continue;
            screen.locate(entryRow, 1);
            console.report.coefficientAsked(index);
            slot.enteredValue = readNumber(screen, console.keys, slot.prompt, &console.report);
            console.report.valueTyped(index, slot.enteredValue);
            showNumberIn(slot);
            state.slotLines.print(screen, state.slots, &AnswerSlot::shownText);  // drawSlots, in line
        }
        screen.locate(entryRow, 1);
        screen.printLine(entryRowBlank);
    }

    auto& slots = state.slots;
    const RightAnswers& right = rightAnswersFor(state);
    check(slots[slotA], right.a);
    // Reckoned with the c the pupil entered, so a b that fits a wrong c passes until c is put right.
    const Single expectedB(right.bBeforeC + slots[slotC].enteredValue);
    check(slots[slotB], expectedB);
    check(slots[slotC], right.c);
    check(slots[slotD], right.d);
    state.slotLines.print(screen, slots, &AnswerSlot::shownText);  // drawSlots, in line
    if (console.report.listening()) reportAttemptEnded(console.report, state);
    return allAnswered(state);
}

}  // namespace quiz
