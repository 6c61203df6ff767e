// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/teacher_side.h"

#include <cstdio>

#include "console/record/record_csv.h"

namespace app {

using namespace console;

// Turns the drill's events into a session record and passes it on to a record store, an observer
// that shows it, or both. Each event updates record_ first; the rows are then built from it,
// solved equations from solvedRows_ and the unfinished one afresh. TeacherSide applies the draw
// options, creates the keeper when someone wants the record, and subscribes it to the console's
// report. Once the program has stopped, finish() closes the record and collects a message held
// back during the run.
RecordKeeper::RecordKeeper(platform::Clock& clock, SessionSettings settings, platform::RecordStore* store,
                           platform::DrillObserver* shownBy, bool holdMessages)
    : record_(clock, std::move(settings)), store_(store), shownBy_(shownBy), holdMessages_(holdMessages) {}

std::string RecordKeeper::rowsAsStopped() const {
    std::string rows = solvedRows_;
    if (const auto equation = record_.unfinished()) rows += recordRow(record_, *equation);
    return rows;
}

void RecordKeeper::keepForSignal() {
    if (store_ != nullptr) store_->keepForSignal(rowsAsStopped());
}

void RecordKeeper::showRecord() {
    if (shownBy_ == nullptr) return;
    std::string rows = rowsAsStopped();
    // Unchanged rows are not sent again; since shownRows_ starts empty, neither is a record
    // without rows.
    if (rows == shownRows_) return;
    shownRows_ = std::move(rows);
    shownBy_->recordChanged(std::string(recordHeaderLine) + shownRows_);
}

void RecordKeeper::store(const std::string& rows) {
    if (store_ == nullptr) return;
    const auto message = store_->update(rows);
    if (!message) return;
    if (holdMessages_) {
        heldMessage_ = *message;
    } else {
        std::fprintf(stderr, "combustion: %s\n", message->c_str());
    }
}

void RecordKeeper::tellEquation(const EquationRecord& equation) {
    if (shownBy_ == nullptr) return;
    platform::RecordedEquation told;
    told.number = equation.number;
    for (std::size_t i = 0; i < told.lastTyped.size(); ++i) {
        if (equation.lastTyped[i]) told.lastTyped[i] = readableNumber(*equation.lastTyped[i]);
    }
    for (const int refused : equation.refused) told.refused = told.refused || refused > 0;
    // Whole seconds, the rest dropped: a count of 12999 gives 12.
    told.seconds = static_cast<int>(equation.duration.count() / 1000);
    told.solved = equation.solved;
    shownBy_->equationRecorded(told);
}

void RecordKeeper::equationShown(int number, int carbonCount, int familyOffset) {
    record_.equationShown(number, carbonCount, familyOffset);
    keepForSignal();
    showRecord();
}

void RecordKeeper::valueTyped(int slot, float value) {
    record_.valueTyped(static_cast<Coefficient>(slot), Single::fromFloat(value));
    // The value is ready for a signal at once, but the shown record waits for the next event that
    // calls showRecord().
    keepForSignal();
}

void RecordKeeper::attemptEnded(const std::array<bool, 4>& open) {
    record_.attemptEnded(open);
    keepForSignal();
    showRecord();
}

void RecordKeeper::equationSolved() {
    // A repeated event for the same equation would append its row to solvedRows_ twice.
    if (record_.ended() || record_.equations().empty() || record_.equations().back().solved) return;
    record_.equationSolved();
    const EquationRecord& solved = record_.equations().back();
    solvedRows_ += recordRow(record_, solved);
    // The store gets all the session's solved rows each time, not just the new one.
    store(solvedRows_);
    showRecord();
    tellEquation(solved);
}

void RecordKeeper::sessionEnded() {
    // finish() also calls this, so a session the drill has already ended must not be stored and
    // told again.
    if (record_.ended()) return;
    record_.sessionEnded();
    store(rowsAsStopped());
    showRecord();
    if (const auto unfinished = record_.unfinished()) tellEquation(*unfinished);
}

TeacherSide::TeacherSide(Console& console, const Options& options, const platform::FrontEnd& frontEnd,
                         platform::DrillObserver* frontEndObserver, platform::RecordStore* store) {
    // Comes before the early return below, so the series and the level apply even when no record
    // is kept.
    applyDrawOptions(console.random, console.draws, options.series, options.level);
    if (frontEndObserver != nullptr) console.report.addObserver(*frontEndObserver);
    platform::DrillObserver* shownBy = frontEndObserver != nullptr && frontEndObserver->wantsRecord() ? frontEndObserver : nullptr;
    if (store == nullptr && shownBy == nullptr) return;
    SessionSettings settings{
        .version = std::string(versionNumber()),
        .frontEnd = std::string(frontEnd.recordName.empty() ? frontEnd.name : frontEnd.recordName),
        .series = options.series,
        .level = static_cast<int>(options.level),
        .pupil = options.pupil.value_or(""),
    };
    keeper_ = std::make_unique<RecordKeeper>(clock_, std::move(settings), store, shownBy, frontEnd.holdsTheTerminal);
    console.report.addObserver(*keeper_);
}

std::string TeacherSide::finish() {
    // No keeper was made when neither a store nor an observer wanted the record.
    if (!keeper_) return {};
    keeper_->sessionEnded();
    return keeper_->takeHeldMessage();
}

}  // namespace app
