// SPDX-License-Identifier: GPL-3.0-or-later
#include "drill/report/drill_report.h"

#include <cstdio>

#include "console/failure/error_codes.h"
#include "console/failure/message_table.h"
#include "console/machine/code_page_437.h"
#include "drill/right_answers.h"

namespace drill {

using namespace console;

namespace {

// Turns the quiz's calls into events, passed straight to the observers, and into two pieces of
// state, the meaning and the explanation, passed on when they differ from what was last told. A
// handler edits meaning_ and calls tellMeaning, or builds a text in next_ and calls
// tellExplanation. The explanation is layered: checkLines_ keeps what the last check said, a
// refused line is added to that, and the texts of a stop are added to whatever was told last.
constexpr std::string_view anyKeyPrompt = "Appuyez sur une touche";
constexpr std::string_view titleText = "Combustion (complete) des Flamivolbures";
constexpr std::array<char, 4> letters = {'a', 'b', 'c', 'd'};

// Drops any fraction; it serves for the equation's number, x and k, which the drill draws as whole
// numbers.
int wholeNumber(Single value) { return static_cast<int>(value.value()); }

}  // namespace

std::string readableNumber(Single value) {
    char text[32];
    // With seven significant digits, 9999999 is still written in full, while 10000000 becomes
    // 1E+07.
    std::snprintf(text, sizeof text, "%.7G", static_cast<double>(value.value()));
    return text;
}

void DrillReport::addObserver(DrillObserver& observer) {
    if (observerCount_ == observers_.size()) return;
    observers_[observerCount_++] = &observer;
    // Nothing sets this back to false, so from the first observer on the inline calls in the
    // header do their work.
    listening_ = true;
}

std::span<DrillObserver* const> DrillReport::observers() const { return {observers_.data(), observerCount_}; }

// Writes each slot's lead-in, then its accepted value or its letter; the compound follows slot a.
// With a = 2 and c = 16 accepted for C8H18 the line reads "2 C8H18 + b O2 -> 16 CO2 + d H2O".
void DrillReport::composeEquation() {
    static constexpr std::array<std::string_view, 4> before = {"", " + ", " O2 -> ", " CO2 + "};
    std::string& line = meaning_.equation;
    line.clear();
    for (std::size_t slot = 0; slot < known_.size(); ++slot) {
        line += before[slot];
        if (known_[slot].empty()) {
            line += letters[slot];
        } else {
            line += known_[slot];
        }
        if (slot == 0) {
            line += ' ';
            line += compound_;
        }
    }
    line += " H2O";
}

void DrillReport::tellMeaning() {
    if (meaning_ == told_) return;
    told_ = meaning_;
    for (DrillObserver* observer : observers()) observer->meaningChanged(meaning_);
}

void DrillReport::tellExplanation() {
    // At the title both texts are empty and so equal; explanationToldOnce_ lets that first, empty
    // explanation through all the same.
    if (!explaining_ || (explanationToldOnce_ && next_ == explanation_)) return;
    explanationToldOnce_ = true;
    // The swap leaves the previous explanation in next_, so a caller must clear or assign next_
    // before building another. The lines are views into explanation_ and have to be cut again
    // after the swap; they hold until the next one.
    explanation_.swap(next_);
    explanationLines_ = linesOf(explanation_);
    for (DrillObserver* observer : observers()) observer->explanationChanged(explanationLines_);
}

void DrillReport::tellTitleShown() {
    meaning_ = {};
    meaning_.message = titleText;
    meaning_.prompt = anyKeyPrompt;
    tellMeaning();
    next_.clear();
    tellExplanation();
}

void DrillReport::tellEquationShown(Single number, Single carbonCount, Single familyOffset) {
    const int x = wholeNumber(carbonCount);
    const int k = wholeNumber(familyOffset);
    compound_ = compoundText(x, 2 * (x + k));
    carbonCount_ = x;
    familyOffset_ = k;
    // filled_ is left alone on purpose of the origin test in explainCheck: a slot filled earlier
    // but not typed here is a carried answer.
    typedHere_ = {};
    cThatBFitted_.reset();
    checkLines_.clear();
    equationNumber_ = readableNumber(number);
    // The answers carried over from the last equation are checked only at the end of the first
    // attempt: until then nothing is known to be right.
    known_ = {};
    meaning_ = {};
    composeEquation();
    meaning_.counters = "Équation ";
    meaning_.counters += equationNumber_;
    // The event goes out before the changed meaning, so an observer hears of the new equation
    // before its text.
    for (DrillObserver* observer : observers()) observer->equationShown(wholeNumber(number), x, k);
    tellMeaning();
    next_.clear();
    tellExplanation();
}

void DrillReport::tellAttemptStarted(Single failedAttempts) {
    meaning_.counters.clear();
    appendCounters(meaning_.counters, equationNumber_, readableNumber(failedAttempts));
    tellMeaning();
}

void DrillReport::tellCoefficientAsked(std::size_t slot) {
    meaning_.prompt = letters[slot];
    meaning_.prompt += " = ?";
    meaning_.message.clear();
    tellMeaning();
}

void DrillReport::tellValueTyped(std::size_t slot, Single value) {
    for (DrillObserver* observer : observers()) observer->valueTyped(static_cast<int>(slot), value.value());
    filled_[slot] = true;
    typedHere_[slot] = true;
    meaning_.prompt.clear();
    meaning_.message.clear();
    tellMeaning();
    // A refused line's lines go once a number is taken.
    next_ = checkLines_;
    tellExplanation();
}

void DrillReport::tellAttemptEnded(const std::array<bool, 4>& open, const std::array<Single, 4>& values) {
    for (std::size_t slot = 0; slot < known_.size(); ++slot) {
        // An open slot becomes an empty string, which composeEquation shows as the letter. A slot
        // accepted earlier but opened by this check therefore goes back to its letter.
        known_[slot] = open[slot] ? std::string() : readableNumber(values[slot]);
    }
    std::array<float, 4> checked{};
    for (std::size_t slot = 0; slot < checked.size(); ++slot) checked[slot] = values[slot].value();
    for (DrillObserver* observer : observers()) {
        // This order matters to the session record, which parks the checked values and uses them
        // up in attemptEnded.
        observer->valuesChecked(checked);
        observer->attemptEnded(open);
    }
    composeEquation();
    meaning_.prompt.clear();
    tellMeaning();
    if (explaining_) explainCheck(open, values);
}

void DrillReport::explainCheck(const std::array<bool, 4>& open, const std::array<Single, 4>& values) {
    CheckFacts facts{.carbonCount = carbonCount_, .familyOffset = familyOffset_, .cThatBFitted = cThatBFitted_};
    for (std::size_t slot = 0; slot < facts.slots.size(); ++slot) {
        // If b was typed as 25 for the previous equation and not yet for this one, filled_ is true
        // and typedHere_ false, so its origin is carried.
        const ValueOrigin origin = !filled_[slot]     ? ValueOrigin::none
                                   : typedHere_[slot] ? ValueOrigin::typed
                                                      : ValueOrigin::carried;
        facts.slots[slot] = {origin, static_cast<double>(values[slot].value()), open[slot]};
    }
    next_.clear();
    // The instructions come with the first explained check and are not repeated. As part of next_
    // they also enter checkLines_, so they stay until the next check or equation.
    if (!instructionsGiven_) {
        instructionsGiven_ = true;
        appendInstructions(next_);
    }
    drill::explainCheck(facts, next_);
    cThatBFitted_.reset();
    // Remembers a refused c that b passed with, for the next check alone. It is replaced after the
    // facts were used, since they needed the value left by the check before.
    if (open[2] && !open[1]) cThatBFitted_ = static_cast<double>(values[2].value());
    // The copy must be taken before tellExplanation, whose swap puts the old text in next_.
    checkLines_ = next_;
    tellExplanation();
}

void DrillReport::tellEquationSolved() {
    for (DrillObserver* observer : observers()) observer->equationSolved();
    meaning_.message = "BRAVO !";
    meaning_.prompt = anyKeyPrompt;
    tellMeaning();
}

void DrillReport::showMessage(std::string_view text) {
    meaning_.message = machine::utf8OfCodePage437Text(std::string(text));
    tellMeaning();
}

void DrillReport::RefusedLines::lineRefused(std::string_view typed, ParseOutcome::Kind why) {
    if (!report_.listening_) return;
    if (report_.explaining_) {
        // Restarting from checkLines_ means a second refused line replaces the first one's
        // explanation instead of piling up under it.
        report_.next_ = report_.checkLines_;
        explainRefusedLine(typed, why, report_.next_);
        report_.tellExplanation();
    }
    const std::string_view redo = messageText(messages::redoFromStart);
    if (why == ParseOutcome::Kind::refused) {
        report_.showMessage(redo);
        return;
    }
    // Plain refusals have already returned, so whatever is not an overflow is told as a type
    // mismatch. The error's own message then precedes "Redo from start".
    const std::uint16_t error = why == ParseOutcome::Kind::overflow ? errors::overflow : errors::typeMismatch;
    report_.showMessage(std::string(statementErrorMessage(error)) + ". " + std::string(redo));
}

void DrillReport::stopReported(std::uint16_t code, std::string_view line) {
    if (!listening_) return;
    showMessage(line);
    // Unlike a refused line, a stop adds to what was last told, so the pupil keeps the explanation
    // already there. A key prompt after it adds its line below the stop's.
    next_ = explanation_;
    next_ += explainStop(code);
    next_ += '\n';
    tellExplanation();
}

void DrillReport::keyPromptShown(std::string_view text) {
    if (!listening_) return;
    meaning_.prompt = machine::utf8OfCodePage437Text(std::string(text));
    tellMeaning();
    next_ = explanation_;
    next_ += explainStopKeyPrompt();
    next_ += '\n';
    tellExplanation();
}

void DrillReport::tellWaitingForAnyKey(bool waiting) {
    // Repeated calls with the same state are dropped, so observers hear of changes alone. This
    // lets programStopping end a wait without knowing whether there is one.
    if (waiting == waiting_) return;
    waiting_ = waiting;
    for (DrillObserver* observer : observers()) observer->waitingForAnyKey(waiting);
}

void DrillReport::programStopping() {
    if (!listening_ || ended_) return;
    // Set before the observers are called, so a second stop, or one arriving from within them,
    // does not tell sessionEnded again.
    ended_ = true;
    // A wait that the stop cut short is over.
    tellWaitingForAnyKey(false);
    for (DrillObserver* observer : observers()) observer->sessionEnded();
}

}  // namespace drill
