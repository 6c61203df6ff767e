// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

namespace drill {

// What the drill's screen means, beside the cells that draw it, for a screen reader. UTF-8; a
// text is empty when the screen has nothing of its kind.
struct DrillMeaning {
    // The equation on one line, the coefficients already right in place of their letters:
    // "a C8H18 + b O2 -> c CO2 + d H2O", then "2 C8H18 + b O2 -> 16 CO2 + 18 H2O".
    std::string equation;
    // The two numbers at the top right, named:
    // "Équation 3, vérifications avec un coefficient à trouver : 2".
    std::string counters;
    // What the program asks for now: "a = ?", "Appuyez sur une touche", the stop's key prompt.
    std::string prompt;
    // What it says: the title, "BRAVO !", "Redo from start" after a line it could not take, a
    // report, "*Break*".
    std::string message;
    friend bool operator==(const DrillMeaning&, const DrillMeaning&) = default;
};

// Told by the drill's report what happens and what the screen means, beside the grid, which none
// of this ever changes: the teacher's record, the front end's side channel and tests listen.
// Slots are numbered a = 0, b = 1, c = 2, d = 3.
class DrillObserver {
public:
    virtual ~DrillObserver() = default;

    // The equation's screen is drawn: its number and the compound C(x)H(2(x + k)).
    virtual void equationShown(int /*number*/, int /*carbonCount*/, int /*familyOffset*/) {}
    // The number the pupil typed for a slot (not the answers an attempt carries over).
    virtual void valueTyped(int /*slot*/, float /*value*/) {}
    // After an attempt's checks, just before attemptEnded: every slot's value as the checks took
    // it, typed or carried over.
    virtual void valuesChecked(const std::array<float, 4>& /*values*/) {}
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
    // Why, in French, beside the screen: the lines after the last check, a refused line, the
    // stop. Told first, with no lines, when the title is drawn, and never when the drill does not
    // explain (a class test).
    virtual void explanationChanged(std::span<const std::string_view> /*lines*/) {}
};

}  // namespace drill
