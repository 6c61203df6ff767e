// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <string>

#include "console/platform/clock.h"
#include "console/platform/record_store.h"
#include "console/platform/side_channel.h"
#include "drill/drill.h"
#include "drill/record/session_record.h"
#include "drill/report/drill_observer.h"

namespace drill {

// The teacher's record of a run, made from what the drill's report tells: the session in memory,
// brought to the record store (the --bilan file) after every solved equation and at the stop, and
// ready at every event for a stop by a signal; and to the front end that keeps the record itself
// (its side channel, when it wants the record), with the moments "equationChecked" {"number",
// "values"} after each attempt's checks and "equationRecorded" {"number", "values", "refused",
// "seconds", "solved"} for each equation solved or left on the screen at the stop, where "values"
// are the pupil's last values as the screen shows them (typed, or carried over and accepted; null
// where none).
class RecordKeeper final : public DrillObserver {
public:
    // `store` and `page` may be null; both and the clock must outlive the keeper. The store's
    // messages go to standard error at once, or, when `holdMessages` (the front end draws on the
    // terminal, where they would land in its picture), wait for takeHeldMessage().
    RecordKeeper(console::platform::Clock& clock, SessionSettings settings, console::platform::RecordStore* store,
                 console::platform::SideChannel* page, bool holdMessages);

    void equationShown(int number, int carbonCount, int familyOffset) override;
    void valueTyped(int slot, float value) override;
    void valuesChecked(const std::array<float, 4>& values) override;
    void attemptEnded(const std::array<bool, 4>& open) override;
    void equationSolved() override;
    void sessionEnded() override;

    const SessionRecord& record() const { return record_; }
    // The message held back, without the program's name; empty when there is none. The store
    // tells a failure once, so there is at most one.
    std::string takeHeldMessage() { return std::move(heldMessage_); }

private:
    // This session's rows, the equation on the screen as a stop now would leave it.
    std::string rowsAsStopped() const;
    // The equation on the screen's row as a stop now would leave it; empty when there is none.
    std::string unfinishedRow() const;
    void keepForSignal();
    void showRecord();
    void store(const std::string& rows);
    void tellEquation(const EquationRecord& equation);

    SessionRecord record_;
    console::platform::RecordStore* store_;
    console::platform::SideChannel* page_;
    bool holdMessages_;
    std::string heldMessage_;
    std::string solvedRows_;  // the rows of the solved equations, for a page that shows them
    std::string shownRows_;   // what the page was last told
};

// The teacher's side of a run: the draws the settings ask for (the series, the level), and the
// record kept when a record store is given or the front end keeps one.
class TeacherSide {
public:
    // The front end's side channel, when it has one, is told what the drill's screen means.
    TeacherSide(Drill& drill, SessionSettings settings, console::platform::SideChannel* frontEnd,
                console::platform::RecordStore* store, bool holdMessages);
    TeacherSide(const TeacherSide&) = delete;
    TeacherSide& operator=(const TeacherSide&) = delete;

    // Once the program has stopped: the record ended, if its stop did not end it, and the
    // message held back while the front end held the terminal (empty when none).
    std::string finish();

    const RecordKeeper* keeper() const { return keeper_.get(); }

private:
    console::platform::SystemClock clock_;
    std::unique_ptr<DrillObserver> frontEndTeller_;
    std::unique_ptr<RecordKeeper> keeper_;
};

}  // namespace drill
