// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "console/numbers/random_source.h"
#include "console/numbers/single.h"

namespace drill {

// Which compounds the equations draw, for a class that starts.
enum class Level : std::uint8_t {
    alkanes = 1,  // CxH2x+2 with x from 1 to 5: CH4 to C5H12
    upToTen = 2,  // the three families, x from 1 to 10
    full = 3,     // the three families, x from 1 to 30: the drill as it always was
};

// How the drill draws its compounds, as the teacher's options ask.
struct DrawRules {
    Level level = Level::full;
    // A class's series: each key wait of the title and of "BRAVO !" draws one value, however long
    // it lasts, so that the equations do not depend on how long the pupil takes.
    bool oneDrawPerWait = false;
    // The equations of the series solved in earlier runs, which this one passes over: it starts
    // at the next one, numbered after them.
    unsigned equationsBefore = 0;
};

// The draws of a run with these options: with a series, the random source starts from its state
// and every key wait draws once; without one, nothing changes but the level. With a series, a run
// may go on after its first `equationsBefore` equations: each of them drew three values (its
// compound's two, then the wait after "BRAVO !"), so the source starts that many steps further.
void applyDrawOptions(console::RandomSource& random, DrawRules& rules, std::optional<std::uint16_t> series, Level level,
                      unsigned equationsBefore = 0);

// The random source's first state for the series n of a class (1 to 65535): n x 256 + 128.
// Every series starts at a state whose low byte is 80h, which the default start (050000h) has
// not; the state's low byte runs through all 256 values before it comes back, so no two series
// meet within their first 255 draws.
std::uint32_t seriesStartState(std::uint16_t series);

// The two values drawn at the top of an equation, r1 then r2, as the compound of the level:
// the carbon count x = floorOf(r1 x 30) + 1 (at level 2: x 10, level 1: x 5) and the family
// offset k = floorOf(r2 x 3) - 1, made +1 when x is 1 and at level 1. Both are reckoned in the
// quiz's Single arithmetic, so that level 3 is the draw the quiz has always made.
console::Single drawnCarbonCount(Level level, console::Single r1);
console::Single drawnFamilyOffset(Level level, console::Single carbonCount, console::Single r2);

// A compound as the quiz draws it: C(x)H(2(x + k)).
struct DrawnCompound {
    int carbonCount = 0;
    int familyOffset = 0;
    friend bool operator==(const DrawnCompound&, const DrawnCompound&) = default;
};

// The first `count` compounds of a class's series at a level, in the order its pupils get them:
// the title's key wait draws one value, each equation its two, each "BRAVO !" wait one more. The
// teacher's worksheet and its key are made from them.
std::vector<DrawnCompound> seriesCompounds(std::uint16_t series, Level level, int count);

}  // namespace drill
