// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/numbers/parse_number.h"

namespace drill {

// Why the drill did what it did, in French a pupil reads, for a panel beside the screen: the
// atoms on each side after a check, the reason of each refusal, what a refused line lacked. Pure
// functions of what the report knows, which append their lines to a text, each line ended by
// "\n"; texts are UTF-8 and no sentence gives a right coefficient.

// Where a slot's value at a check comes from.
enum class ValueOrigin {
    none,     // nothing yet: the very first check of the program
    carried,  // the previous equation's answer, checked on this one
    typed,    // typed by the pupil for this equation
};

struct SlotAtCheck {
    ValueOrigin origin = ValueOrigin::none;
    double value = 0;
    bool refused = false;
};

// One check, as the report saw it. Slots a = 0, b = 1, c = 2, d = 3.
struct CheckFacts {
    int carbonCount = 1;
    int familyOffset = 1;
    std::array<SlotAtCheck, 4> slots{};
    // The c of the previous check of this equation, when that check refused c and let b pass: a b
    // that fitted a wrong c.
    std::optional<double> cThatBFitted;
};

// The lines after a check: the atoms of carbon, hydrogen and oxygen on each side, then a sentence
// for each refusal, or for a b let through on a wrong c, or the whole equation right.
void explainCheck(const CheckFacts& facts, std::string& out);

// What the drill asks, said once at the first equation: balance, the smallest whole numbers, the
// order a, c, d, b, and the two numbers at the top right.
void appendInstructions(std::string& out);

// A line the entry refused, `typed` in code page 437 as it was taken: the PC's words in French
// and what the line lacked (a decimal comma, letters, nothing typed, a number too large...).
void explainRefusedLine(std::string_view typed, console::ParseOutcome::Kind why, std::string& out);

// The stop's messages in French, one line each: a report or "*Break*" by its code, and the key
// prompt after it.
std::string_view explainStop(std::uint16_t code);
std::string_view explainStopKeyPrompt();

// The two numbers at the top right, named for what they count, on one line with no end.
void appendCounters(std::string& out, std::string_view equationNumber, std::string_view checksLeftOpen);

// The lines of such a text, without their ends.
std::vector<std::string_view> linesOf(std::string_view text);

}  // namespace drill
