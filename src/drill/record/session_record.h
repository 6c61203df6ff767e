// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "console/numbers/single.h"
#include "console/platform/clock.h"
#include "drill/right_answers.h"

namespace drill {

// The four coefficients in the order of the quiz's slots: a, b, c, d.
enum class Coefficient : std::uint8_t { a = 0, b = 1, c = 2, d = 3 };

// The longest pupil's name, in characters, that a record keeps: enough for a full name, short
// enough for a column.
inline constexpr std::size_t maximumPupilName = 100;

// What the command line says of the session, recorded with each of its equations.
struct SessionSettings {
    std::string version;                  // the program's version
    std::string frontEnd;                 // the front end's name
    std::optional<std::uint16_t> series;  // the class's series, when one was given
    int level = 3;                        // 1 to 3
    std::string pupil;                    // UTF-8; empty when no name was given
    unsigned equationsBefore = 0;         // the series' equations solved in earlier runs
};

struct EquationRecord {
    int number = 0;
    int carbonCount = 0;    // x
    int hydrogenCount = 0;  // y
    Coefficients right;
    // Per coefficient (a, b, c, d): how many values the pupil typed that the checks refused.
    std::array<int, 4> refused{};
    // The attempts in which the pupil typed at least one value.
    int attempts = 0;
    // From the equation's screen to "BRAVO !"; for an unfinished one, up to its last event.
    std::chrono::milliseconds duration{};
    bool solved = false;
    // The last value typed for each coefficient during this equation.
    std::array<std::optional<console::Single>, 4> lastTyped;
    // The pupil's last value for each coefficient as the screen shows it: the last typed, or the
    // one carried over from the previous equation that the checks accepted untyped.
    std::array<std::optional<console::Single>, 4> lastValues;
};

struct RecordTotals {
    int solved = 0;
    int refused = 0;
    std::chrono::milliseconds time{};  // the equations' durations added up
};

// The teacher's record of one session, made from what the quiz tells it; it keeps everything in
// memory and writes nothing itself. It is made only when a record is asked for, so that a run
// without one keeps no equation. The quiz tells it, in its own order:
// - equationShown, once the equation's screen is drawn (after startEquation);
// - per attempt: valueTyped for each value readNumber returns, then attemptEnded after the checks
//   (the first attempt of an equation, which asks nothing, ends with no value typed);
// - equationSolved when an attempt accepts all four, before "BRAVO !";
// - sessionEnded at any stop, wherever the program is.
// An event out of place (before the first equation, after the end) is ignored.
class SessionRecord {
public:
    // The session starts now, by the clock, which must outlive the record.
    SessionRecord(console::platform::Clock& clock, SessionSettings settings);

    // The equation's screen is drawn: its number and the compound drawn, as whole numbers.
    void equationShown(int number, int carbonCount, int familyOffset);
    // readNumber gave `value` for the slot (not the carried answers an attempt passes over).
    void valueTyped(Coefficient slot, console::Single value);
    // Just before attemptEnded: every slot's value as the checks took it.
    void valuesChecked(const std::array<console::Single, 4>& values);
    // After the checks: which slots they left open (a, b, c, d). A value the pupil typed for this
    // equation that a check opens is counted as refused, once; the carried answers are not his.
    void attemptEnded(const std::array<bool, 4>& open);
    // All four accepted: "BRAVO !" stops the equation's time.
    void equationSolved();
    // The program stops: the equation on the screen, if not solved, keeps its time so far, and an
    // attempt cut short after a typed value counts as one. Later events change nothing.
    void sessionEnded();

    const SessionSettings& settings() const { return settings_; }
    const console::platform::LocalTime& start() const { return start_; }
    // One per equation shown, in order; the last may be unfinished.
    const std::vector<EquationRecord>& equations() const { return equations_; }
    // The equation on the screen, if it is not solved, as a stop would record it, but with its
    // time up to its last event: what a stop that comes between two events leaves.
    std::optional<EquationRecord> unfinished() const;
    RecordTotals totals() const;
    bool ended() const { return ended_; }

private:
    bool inEquation() const { return !ended_ && !equations_.empty() && !equations_.back().solved; }
    void updateDuration();

    console::platform::Clock& clock_;
    SessionSettings settings_;
    console::platform::LocalTime start_;
    std::vector<EquationRecord> equations_;
    std::chrono::milliseconds shownAt_{};
    // The slots whose value the pupil typed for this equation and no check has refused yet.
    std::array<bool, 4> typedUnrefused_{};
    bool typedThisAttempt_ = false;
    std::optional<std::array<console::Single, 4>> checked_;  // told for the attempt ending
    bool ended_ = false;
};

}  // namespace drill
