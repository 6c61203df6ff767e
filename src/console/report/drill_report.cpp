/*
 * Turns the drill's progress into French text and events for a list of observers. The tell methods
 * edit one shared record, meaning_, and hand it to tellMeaning, which stays silent when nothing
 * differs from what was last told. The equation line is rebuilt from the compound and known_, the
 * coefficients established so far, so tellEquationShown must run before the attempt methods, which
 * reuse what it set. Where a method also sends an event with raw values, the event goes out before
 * the text.
 */
#include "console/report/drill_report.h"

#include <cstdio>

#include "console/platform/code_page_437.h"
#include "console/record/right_coefficients.h"

namespace console {

namespace {

constexpr std::string_view anyKeyPrompt = "Appuyez sur une touche";
constexpr std::string_view titleText = "Combustion (complete) des Flamivolbures";
constexpr std::array<char, 4> letters = {'a', 'b', 'c', 'd'};

int wholeNumber(Single value) { return static_cast<int>(value.value()); }

}  // namespace

// Seven significant digits with trailing zeros dropped: 2.0 gives "2", 0.5 gives "0.5" and
// 12345678 gives "1.234568E+07".
std::string readableNumber(Single value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.7G", static_cast<double>(value.value()));
    return text;
}

// Only the address is kept, so the observer must outlive its use here. One added late hears
// nothing until the next change.
void DrillReport::addObserver(platform::DrillObserver& observer) {
    observers_.push_back(&observer);
    listening_ = true;
}

void DrillReport::composeEquation() {
    const auto coefficient = [&](std::size_t slot) {
        // An empty entry shows its letter: with only a known as 1, CH4 reads "1 CH4 + b O2 -> c
        // CO2 + d H2O".
        return known_[slot].empty() ? std::string(1, letters[slot]) : known_[slot];
    };
    meaning_.equation = coefficient(0) + " " + compound_ + " + " + coefficient(1) + " O2 -> " + coefficient(2) +
                        " CO2 + " + coefficient(3) + " H2O";
}

void DrillReport::tellMeaning() {
    if (meaning_ == told_) return;
    // Stored before the calls, so an observer that leads back here with the same meaning ends at
    // the compare.
    told_ = meaning_;
    for (platform::DrillObserver* observer : observers_) observer->meaningChanged(meaning_);
}

void DrillReport::tellTitleShown() {
    meaning_ = {};
    meaning_.message = titleText;
    meaning_.prompt = anyKeyPrompt;
    tellMeaning();
}

void DrillReport::tellEquationShown(Single number, Single carbonCount, Single familyOffset) {
    const int x = wholeNumber(carbonCount);
    const int k = wholeNumber(familyOffset);
    // With x = 2 and k = 1 this is 2 * 3 = 6 hydrogens, "C2H6".
    compound_ = compoundText(x, 2 * (x + k));
    equationNumber_ = readableNumber(number);
    // The answers carried over from the last equation are checked only at the end of the first
    // attempt: until then nothing is known to be right.
    known_ = {};
    meaning_ = {};
    composeEquation();
    meaning_.counters = "Équation " + equationNumber_;
    for (platform::DrillObserver* observer : observers_) observer->equationShown(wholeNumber(number), x, k);
    tellMeaning();
}

void DrillReport::tellAttemptStarted(Single failedAttempts) {
    meaning_.counters = "Équation " + equationNumber_ + ", essais manqués " + readableNumber(failedAttempts);
    tellMeaning();
}

void DrillReport::tellCoefficientAsked(std::size_t slot) {
    meaning_.prompt = std::string(1, letters[slot]) + " = ?";
    meaning_.message.clear();
    tellMeaning();
}

void DrillReport::tellValueTyped(std::size_t slot, Single value) {
    for (platform::DrillObserver* observer : observers_) observer->valueTyped(static_cast<int>(slot), value.value());
    meaning_.prompt.clear();
    meaning_.message.clear();
    tellMeaning();
}

void DrillReport::tellAttemptEnded(const std::array<bool, 4>& open, const std::array<Single, 4>& values) {
    for (std::size_t slot = 0; slot < known_.size(); ++slot) {
        // A slot still open goes back to its letter, whatever value was typed for it.
        known_[slot] = open[slot] ? std::string() : readableNumber(values[slot]);
    }
    for (platform::DrillObserver* observer : observers_) observer->attemptEnded(open);
    composeEquation();
    meaning_.prompt.clear();
    tellMeaning();
}

void DrillReport::tellEquationSolved() {
    for (platform::DrillObserver* observer : observers_) observer->equationSolved();
    meaning_.message = "BRAVO !";
    meaning_.prompt = anyKeyPrompt;
    tellMeaning();
}

void DrillReport::tellMessageShown(std::string_view text) {
    // Observers get UTF-8, while the drill's own texts are in the screen's code page.
    meaning_.message = platform::utf8OfCodePage437Text(std::string(text));
    tellMeaning();
}

void DrillReport::tellKeyPromptShown(std::string_view text) {
    meaning_.prompt = platform::utf8OfCodePage437Text(std::string(text));
    tellMeaning();
}

void DrillReport::tellWaitingForAnyKey(bool waiting) {
    if (waiting == waiting_) return;
    waiting_ = waiting;
    for (platform::DrillObserver* observer : observers_) observer->waitingForAnyKey(waiting);
}

void DrillReport::tellSessionEnded() {
    // The flag is set before anyone is called, so the end is told at most once.
    if (ended_) return;
    ended_ = true;
    // A wait that the stop cut short is over.
    tellWaitingForAnyKey(false);
    for (platform::DrillObserver* observer : observers_) observer->sessionEnded();
}

}  // namespace console
