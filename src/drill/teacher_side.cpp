// SPDX-License-Identifier: GPL-3.0-or-later
#include "drill/teacher_side.h"

#include <cstdio>

#include "drill/record/record_csv.h"
#include "drill/report/side_channel_teller.h"

namespace drill {

using namespace console;

// Follows the drill's events into a session record and passes rows made from it to a store, a
// page, or both. Each handler updates the record first, because the rows are built from its
// present state, then publishes what changed. TeacherSide sets the draws, decides which observers
// the report gets, and closes the record through finish().
RecordKeeper::RecordKeeper(platform::Clock& clock, SessionSettings settings, platform::RecordStore* store,
                           platform::SideChannel* page, bool holdMessages)
    : record_(clock, std::move(settings)), store_(store), page_(page), holdMessages_(holdMessages) {}

std::string RecordKeeper::rowsAsStopped() const { return solvedRows_ + unfinishedRow(); }

std::string RecordKeeper::unfinishedRow() const {
    const auto equation = record_.unfinished();
    return equation ? recordRow(record_, *equation) : std::string();
}

// Only the equation on the screen: the solved ones are in the store already, so that the cost of
// every event is that of one row.
void RecordKeeper::keepForSignal() {
    if (store_ != nullptr) store_->keepForSignal(unfinishedRow());
}

void RecordKeeper::showRecord() {
    if (page_ == nullptr) return;
    std::string rows = rowsAsStopped();
    // Several events can leave the rows as they were; the page is told only of a difference, and
    // so hears nothing while there are no rows at all.
    if (rows == shownRows_) return;
    shownRows_ = std::move(rows);
    page_->recordChanged(std::string(recordHeaderLine) + shownRows_);
}

void RecordKeeper::store(const std::string& rows) {
    if (store_ == nullptr) return;
    // A value returned here is a failure message; no value means there is nothing to tell.
    const auto message = store_->add(rows);
    if (!message) return;
    if (holdMessages_) {
        heldMessage_ = *message;
    } else {
        std::fprintf(stderr, "combustion: %s\n", message->c_str());
    }
}

namespace {

// The values as JSON: numbers' texts, which JSON takes as they are, or null.
std::string valuesJson(const EquationRecord& equation) {
    std::string values;
    for (const auto& value : equation.lastValues) {
        // Every entry adds some text, null included, so an empty string marks the first entry and
        // no comma leads the list.
        if (!values.empty()) values += ',';
        values += value ? '"' + readableNumber(*value) + '"' : std::string("null");
    }
    return values;
}

}  // namespace

void RecordKeeper::tellEquation(const EquationRecord& equation) {
    if (page_ == nullptr) return;
    const std::string values = valuesJson(equation);
    bool refused = false;
    // The counts per coefficient shrink to one flag: 0, 2, 0, 0 gives true.
    for (const int count : equation.refused) refused = refused || count > 0;
    // The seconds come from an integer division, which rounds down: a duration count of 59999 is
    // told as 59.
    page_->notice("equationRecorded", "{\"number\":" + std::to_string(equation.number) + ",\"values\":[" + values +
                                          "],\"refused\":" + (refused ? "true" : "false") +
                                          ",\"seconds\":" + std::to_string(equation.duration.count() / 1000) +
                                          ",\"solved\":" + (equation.solved ? "true" : "false") + "}");
}

void RecordKeeper::equationShown(int number, int carbonCount, int familyOffset) {
    record_.equationShown(number, carbonCount, familyOffset);
    keepForSignal();
    showRecord();
}

void RecordKeeper::valueTyped(int slot, float value) {
    record_.valueTyped(static_cast<Coefficient>(slot), Single::fromFloat(value));
    // The page is not told here: a value just typed reaches its rows at the next showRecord(), as
    // when the attempt ends.
    keepForSignal();
}

// Only notes the values in the record; attemptEnded() publishes the outcome once the checks are
// over.
void RecordKeeper::valuesChecked(const std::array<float, 4>& values) {
    std::array<Single, 4> checked{};
    for (std::size_t i = 0; i < checked.size(); ++i) checked[i] = Single::fromFloat(values[i]);
    record_.valuesChecked(checked);
}

void RecordKeeper::attemptEnded(const std::array<bool, 4>& open) {
    record_.attemptEnded(open);
    keepForSignal();
    showRecord();
    // back() needs at least one equation, and once the record has ended no more checks are told.
    if (page_ != nullptr && !record_.equations().empty() && !record_.ended()) {
        const EquationRecord& equation = record_.equations().back();
        page_->notice("equationChecked", "{\"number\":" + std::to_string(equation.number) + ",\"values\":[" +
                                             valuesJson(equation) + "]}");
    }
}

void RecordKeeper::equationSolved() {
    // A second call for the same equation stops here, so its row is not stored twice; so does a
    // call with no equation or after the end.
    if (record_.ended() || record_.equations().empty() || record_.equations().back().solved) return;
    record_.equationSolved();
    // Taken after the record has marked the equation solved, so that the row and the notice both
    // show it as such.
    const EquationRecord& solved = record_.equations().back();
    const std::string row = recordRow(record_, solved);
    // Kept whole only for a front end that shows the record.
    if (page_ != nullptr) solvedRows_ += row;
    store(row);
    showRecord();
    tellEquation(solved);
}

void RecordKeeper::sessionEnded() {
    // Lets the end be told twice, by the drill's stop and again by finish(), while the last row is
    // stored once.
    if (record_.ended()) return;
    record_.sessionEnded();
    // Built after the record has ended, so the row shows the equation as the stop left it.
    store(unfinishedRow());
    showRecord();
    if (const auto unfinished = record_.unfinished()) tellEquation(*unfinished);
}

TeacherSide::TeacherSide(Drill& drill, SessionSettings settings, platform::SideChannel* frontEnd,
                         platform::RecordStore* store, bool holdMessages) {
    // Reads the settings before they are moved into the keeper below; it runs even when no record
    // is kept.
    applyDrawOptions(drill.console.random, drill.draws, settings.series, static_cast<Level>(settings.level),
                     settings.equationsBefore);
    if (frontEnd != nullptr) {
        frontEndTeller_ = std::make_unique<SideChannelTeller>(*frontEnd);
        drill.report.addObserver(*frontEndTeller_);
    }
    // A front end that does not want the record still gets the teller above, but the keeper sees
    // it as no page.
    platform::SideChannel* page = frontEnd != nullptr && frontEnd->wantsRecord() ? frontEnd : nullptr;
    if (store == nullptr && page == nullptr) return;
    keeper_ = std::make_unique<RecordKeeper>(clock_, std::move(settings), store, page, holdMessages);
    drill.report.addObserver(*keeper_);
}

std::string TeacherSide::finish() {
    if (!keeper_) return {};
    // Must come before the message is taken, since storing the last row may itself produce one.
    keeper_->sessionEnded();
    return keeper_->takeHeldMessage();
}

}  // namespace drill
