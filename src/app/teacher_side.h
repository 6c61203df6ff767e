// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/command_line.h"
#include "console/console.h"
#include "console/platform/clock.h"
#include "console/platform/drill_observer.h"
#include "console/platform/front_end.h"
#include "console/platform/record_store.h"
#include "console/record/session_record.h"

namespace app {

// The teacher's record of a run, made from what the drill tells: the session in memory, the
// record store (the --bilan file) brought up to date after every solved equation and at the
// stop, and ready at every event for a stop by a signal; and the front end that shows the record
// told of every change.
class RecordKeeper final : public console::platform::DrillObserver {
public:
    // `store` and `shownBy` may be null; both and the clock must outlive the keeper. The store's
    // messages go to standard error at once, or, when `holdMessages` (the front end draws on the
    // terminal, where they would land in its picture), wait for takeHeldMessages().
    RecordKeeper(console::platform::Clock& clock, console::SessionSettings settings,
                 console::platform::RecordStore* store, console::platform::DrillObserver* shownBy, bool holdMessages);

    void equationShown(int number, int carbonCount, int familyOffset) override;
    void valueTyped(int slot, float value) override;
    void attemptEnded(const std::array<bool, 4>& open) override;
    void equationSolved() override;
    void sessionEnded() override;

    const console::SessionRecord& record() const { return record_; }
    // The message held back, without the program's name; empty when there is none. The store
    // tells a failure once, so there is at most one.
    std::string takeHeldMessage() { return std::move(heldMessage_); }

private:
    // This session's rows, the equation on the screen as a stop now would leave it.
    std::string rowsAsStopped() const;
    void keepForSignal();
    void showRecord();
    void store(const std::string& rows);
    void tellEquation(const console::EquationRecord& equation);

    console::SessionRecord record_;
    console::platform::RecordStore* store_;
    console::platform::DrillObserver* shownBy_;
    bool holdMessages_;
    std::string heldMessage_;
    std::string solvedRows_;  // the rows of the solved equations, which no longer change
    std::string shownRows_;   // what the front end was last told
};

// The teacher's side of a run on its console: the draws the options ask for (the series, the
// level), and the record kept when a record store is given or the front end shows one.
class TeacherSide {
public:
    TeacherSide(console::Console& console, const Options& options, const console::platform::FrontEnd& frontEnd,
                console::platform::DrillObserver* frontEndObserver, console::platform::RecordStore* store);
    TeacherSide(const TeacherSide&) = delete;
    TeacherSide& operator=(const TeacherSide&) = delete;

    // Once the program has stopped: the record ended, if its stop did not end it, and the
    // message held back while the front end held the terminal (empty when none).
    std::string finish();

    const RecordKeeper* keeper() const { return keeper_.get(); }

private:
    console::platform::SystemClock clock_;
    std::unique_ptr<RecordKeeper> keeper_;
};

}  // namespace app
