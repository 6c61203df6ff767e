// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace console::platform {

// What the drill's screen means, beside the cells that draw it, for a screen reader. UTF-8; a
// text is empty when the screen has nothing of its kind.
struct DrillMeaning {
    // The equation on one line, the coefficients already right in place of their letters:
    // "a C8H18 + b O2 -> c CO2 + d H2O", then "2 C8H18 + b O2 -> 16 CO2 + 18 H2O".
    std::string equation;
    // The two numbers at the top right, named: "Équation 3, essais manqués 2".
    std::string counters;
    // What the program asks for now: "a = ?", "Appuyez sur une touche", the stop's key prompt.
    std::string prompt;
    // What it says: the title, "BRAVO !", "Redo from start" after a line it could not take, a
    // report, "*Break*".
    std::string message;
    friend bool operator==(const DrillMeaning&, const DrillMeaning&) = default;
};

// One equation of the teacher's record, as a learning platform takes it.
struct RecordedEquation {
    int number = 0;
    // The last value typed for a, b, c and d during the equation, as the screen writes numbers
    // ("2", "12.5", "-3"); empty for a coefficient the pupil did not type.
    std::array<std::string, 4> lastTyped;
    bool refused = false;  // the checks refused at least one value the pupil typed
    int seconds = 0;       // from the equation's screen to "BRAVO !", or to the stop
    bool solved = false;
};

// Told by the drill what happens and what its screen means, beside the grid, which none of this
// ever changes. A front end that has a use for it implements what it needs (Host::drillObserver);
// the app adds the teacher's record. Slots are numbered a = 0, b = 1, c = 2, d = 3.
class DrillObserver {
public:
    virtual ~DrillObserver() = default;

    // The equation's screen is drawn: its number and the compound C(x)H(2(x + k)).
    virtual void equationShown(int /*number*/, int /*carbonCount*/, int /*familyOffset*/) {}
    // The number the pupil typed for a slot (not the answers an attempt carries over).
    virtual void valueTyped(int /*slot*/, float /*value*/) {}
    // After an attempt's checks: the slots they left open.
    virtual void attemptEnded(const std::array<bool, 4>& /*open*/) {}
    // All four accepted, before "BRAVO !".
    virtual void equationSolved() {}
    // The program stops, wherever it is (before the stop's key prompt, when it has one).
    virtual void sessionEnded() {}

    // True while the program waits for any key: the title, "BRAVO !", the stop's key prompt.
    virtual void waitingForAnyKey(bool /*waiting*/) {}
    // The screen's meaning changed.
    virtual void meaningChanged(const DrillMeaning& /*meaning*/) {}

    // A front end that shows the teacher's record asks the app to keep one, with or without a
    // record file; it is then told of every change.
    virtual bool wantsRecord() const { return false; }
    // The record as the record file holds it for this session alone: the header line and the
    // session's rows, CSV.
    virtual void recordChanged(std::string_view /*csv*/) {}
    // An equation is solved, or the program stops on one that is not.
    virtual void equationRecorded(const RecordedEquation& /*equation*/) {}
};

}  // namespace console::platform
