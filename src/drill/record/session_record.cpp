// SPDX-License-Identifier: GPL-3.0-or-later
#include "drill/record/session_record.h"

#include <utility>

namespace drill {

using namespace console;

// Builds one EquationRecord per equation shown, from a stream of events that work on the last
// element of equations_. valueTyped raises two sets of flags, one per slot and one for the
// attempt; valuesChecked parks the checked values in checked_, and attemptEnded uses up both.
// equationShown clears the typing flags, so nothing typed for one equation counts against the
// next.
SessionRecord::SessionRecord(platform::Clock& clock, SessionSettings settings)
    : clock_(clock), settings_(std::move(settings)), start_(clock.localNow()) {}

void SessionRecord::equationShown(int number, int carbonCount, int familyOffset) {
    if (ended_) return;
    EquationRecord equation;
    equation.number = number;
    equation.carbonCount = carbonCount;
    // For carbonCount 8 and familyOffset 1 this gives 2 * (8 + 1) = 18, the H18 of C8H18.
    equation.hydrogenCount = 2 * (carbonCount + familyOffset);
    equation.right = rightCoefficients(carbonCount, familyOffset);
    equations_.push_back(equation);
    shownAt_ = clock_.monotonicNow();
    typedUnrefused_ = {};
    typedThisAttempt_ = false;
}

void SessionRecord::valueTyped(Coefficient slot, Single value) {
    if (!inEquation()) return;
    const auto index = static_cast<std::size_t>(slot);
    equations_.back().lastTyped[index] = value;
    equations_.back().lastValues[index] = value;
    typedUnrefused_[index] = true;
    typedThisAttempt_ = true;
    updateDuration();
}

void SessionRecord::valuesChecked(const std::array<Single, 4>& values) {
    if (inEquation()) checked_ = values;
}

void SessionRecord::attemptEnded(const std::array<bool, 4>& open) {
    if (!inEquation()) return;
    EquationRecord& equation = equations_.back();
    for (std::size_t i = 0; i < open.size(); ++i) {
        // A closed slot takes the value as checked, which brings in a carried answer accepted
        // without typing. An open slot keeps what was last typed, if anything.
        if (checked_ && !open[i]) equation.lastValues[i] = (*checked_)[i];
    }
    checked_.reset();
    for (std::size_t i = 0; i < open.size(); ++i) {
        if (open[i] && typedUnrefused_[i]) {
            ++equation.refused[i];
            // Lowering the flag keeps a value left open through several attempts from being
            // counted again until the slot is retyped.
            typedUnrefused_[i] = false;
        }
    }
    if (typedThisAttempt_) ++equation.attempts;
    typedThisAttempt_ = false;
    updateDuration();
}

void SessionRecord::equationSolved() {
    if (!inEquation()) return;
    updateDuration();
    equations_.back().solved = true;
}

void SessionRecord::sessionEnded() {
    if (inEquation()) {
        updateDuration();
        // typedThisAttempt_ stays raised here; unfinished() tests ended_ so as not to add the same
        // attempt twice.
        if (typedThisAttempt_) ++equations_.back().attempts;
    }
    ended_ = true;
}

std::optional<EquationRecord> SessionRecord::unfinished() const {
    if (equations_.empty() || equations_.back().solved) return std::nullopt;
    EquationRecord equation = equations_.back();
    if (!ended_ && typedThisAttempt_) ++equation.attempts;
    return equation;
}

RecordTotals SessionRecord::totals() const {
    RecordTotals totals;
    for (const EquationRecord& equation : equations_) {
        if (equation.solved) ++totals.solved;
        for (const int refused : equation.refused) totals.refused += refused;
        totals.time += equation.duration;
    }
    return totals;
}

// Needs a non-empty equations_; the callers test inEquation() first.
void SessionRecord::updateDuration() { equations_.back().duration = clock_.monotonicNow() - shownAt_; }

}  // namespace drill
