// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/frame/stop_listener.h"
#include "console/keyboard/entry_listener.h"
#include "console/numbers/single.h"
#include "drill/report/drill_observer.h"
#include "drill/report/explanation.h"

namespace drill {

// A number as a text beside the grid says it: as the screen writes the whole numbers the drill
// meets (2, 13, -5), without the sign position; others with seven significant digits (12.5,
// 1E+07). Not numberText, which the scripted mode wants inlined where the screen needs it.
std::string readableNumber(console::Single value);

// What the drill tells beside the grid: what happens, for the teacher's record, and what its
// screen means, for screen readers, passed on to the observers added. It never touches the screen
// nor the transcript. While nobody listens every call is one test, so the quiz calls it freely;
// the work is done out of line. The frame's stop and the entry line (through entryListener()) tell
// it of their messages. Slots are numbered a = 0, b = 1, c = 2, d = 3; texts are code page 437, as
// the grid's.
class DrillReport final : public console::StopListener {
public:
    DrillReport() = default;
    DrillReport(const DrillReport&) = delete;
    DrillReport& operator=(const DrillReport&) = delete;

    // The observer must outlive the report's use. Room for a front end's, the teacher's record
    // and a test's; one more is not told.
    void addObserver(DrillObserver& observer);
    bool listening() const { return listening_; }
    // Whether the observers are told why (explanationChanged): on unless a class test turns it off.
    void setExplaining(bool explaining) { explaining_ = explaining; }

    // The title screen is drawn.
    void titleShown() {
        if (listening_) tellTitleShown();
    }
    // The equation's screen is drawn.
    void equationShown(console::Single number, console::Single carbonCount, console::Single familyOffset) {
        if (listening_) tellEquationShown(number, carbonCount, familyOffset);
    }
    // An attempt begins: the failed-attempts count is drawn.
    void attemptStarted(console::Single failedAttempts) {
        if (listening_) tellAttemptStarted(failedAttempts);
    }
    // The entry line asks for a slot.
    void coefficientAsked(std::size_t slot) {
        if (listening_) tellCoefficientAsked(slot);
    }
    // readNumber gave a number for the slot.
    void valueTyped(std::size_t slot, console::Single value) {
        if (listening_) tellValueTyped(slot, value);
    }
    // After the checks: the slots they left open, and every slot's entered value.
    void attemptEnded(const std::array<bool, 4>& open, const std::array<console::Single, 4>& values) {
        if (listening_) tellAttemptEnded(open, values);
    }
    // All four accepted; "BRAVO !" comes next.
    void equationSolved() {
        if (listening_) tellEquationSolved();
    }
    // The title's, BRAVO's and the stop's waits for any key begin (true) and end (false).
    void waitingForAnyKey(bool waiting) override {
        if (listening_) tellWaitingForAnyKey(waiting);
    }

    // What readNumber tells of the lines it refuses: "Redo from start", after the error of an
    // overflow or a type mismatch.
    console::EntryListener& entryListener() { return entryListener_; }
    // From the frame's stop: a report or "*Break*", the key prompt, the stop itself (once, before
    // the key prompt, wherever the program is).
    void stopReported(std::uint16_t code, std::string_view line) override;
    void keyPromptShown(std::string_view text) override;
    void programStopping() override;

    const DrillMeaning& meaning() const { return meaning_; }
    std::span<const std::string_view> explanation() const { return explanationLines_; }

private:
    [[gnu::noinline, gnu::cold]] void tellTitleShown();
    [[gnu::noinline, gnu::cold]] void tellEquationShown(console::Single number, console::Single carbonCount,
                                                        console::Single familyOffset);
    [[gnu::noinline, gnu::cold]] void tellAttemptStarted(console::Single failedAttempts);
    [[gnu::noinline, gnu::cold]] void tellCoefficientAsked(std::size_t slot);
    [[gnu::noinline, gnu::cold]] void tellValueTyped(std::size_t slot, console::Single value);
    [[gnu::noinline, gnu::cold]] void tellAttemptEnded(const std::array<bool, 4>& open,
                                                       const std::array<console::Single, 4>& values);
    [[gnu::noinline, gnu::cold]] void tellEquationSolved();
    [[gnu::noinline, gnu::cold]] void tellWaitingForAnyKey(bool waiting);

    class RefusedLines final : public console::EntryListener {
    public:
        explicit RefusedLines(DrillReport& report) : report_(report) {}
        void lineRefused(std::string_view typed, console::ParseOutcome::Kind why) override;

    private:
        DrillReport& report_;
    };

    // A message written under the prompt or at the stop.
    void showMessage(std::string_view text);
    // The equation line from the compound and the slots known to be right.
    void composeEquation();
    std::span<DrillObserver* const> observers() const;
    // Tells the observers the meaning, when it differs from what they were last told.
    void tellMeaning();
    // The same for the explanation made in next_, when the drill explains.
    void tellExplanation();
    void explainCheck(const std::array<bool, 4>& open, const std::array<console::Single, 4>& values);

    // A fixed room, not a vector: the page's program is smaller for it.
    std::array<DrillObserver*, 4> observers_{};
    std::size_t observerCount_ = 0;
    bool listening_ = false;
    bool ended_ = false;
    bool waiting_ = false;

    DrillMeaning meaning_;
    DrillMeaning told_;
    std::string compound_;                  // "C8H18", once an equation is drawn
    std::string equationNumber_;            // as row 1 shows it
    std::array<std::string, 4> known_;      // the value of each slot the checks accepted, or empty
    RefusedLines entryListener_{*this};

    bool explaining_ = true;
    bool explanationToldOnce_ = false;
    bool instructionsGiven_ = false;
    int carbonCount_ = 1;
    int familyOffset_ = 1;
    std::array<bool, 4> filled_{};          // a value was ever typed for the slot
    std::array<bool, 4> typedHere_{};       // typed for the equation on the screen
    std::optional<double> cThatBFitted_;    // a wrong c the last check let b pass with
    std::string checkLines_;   // what the last check explained
    std::string explanation_;  // what the observers were last told, line by line
    std::vector<std::string_view> explanationLines_;
    std::string next_;         // the explanation being made
};

}  // namespace drill
