// SPDX-License-Identifier: GPL-3.0-or-later
#include "drill/series.h"

namespace drill {

using namespace console;

// Turns a series number into a start state, and random values into compounds. applyDrawOptions
// sets the source up, the two drawn functions map r1 then r2 to x and k, and seriesCompounds
// replays the run's draws in the same order, so a worksheet matches the screen.
std::uint32_t seriesStartState(std::uint16_t series) { return std::uint32_t{series} * 256 + 128; }

void applyDrawOptions(RandomSource& random, DrawRules& rules, std::optional<std::uint16_t> series, Level level,
                      unsigned equationsBefore) {
    rules.level = level;
    if (!series) return;
    // The title's draw is left out, since the new run makes it again: after 2 equations the source
    // skips 6 values. The product is widened so that it cannot wrap in 32 bits.
    random.randomState = randomStateAfter(seriesStartState(*series), 3 * std::uint64_t{equationsBefore});
    rules.oneDrawPerWait = true;
    rules.equationsBefore = equationsBefore;
}

Single drawnCarbonCount(Level level, Single r1) {
    switch (level) {
        case Level::alkanes: return Single(floorOf(r1 * 5) + 1);
        case Level::upToTen: return Single(floorOf(r1 * 10) + 1);
        case Level::full: break;
    }
    return Single(floorOf(r1 * 30) + 1);
}

Single drawnFamilyOffset(Level level, Single carbonCount, Single r2) {
    Single offset(floorOf(r2 * 3) - 1);
    // With x = 1, an offset of 0 or -1 would give CH2 or CH0. r2 is drawn even when it is
    // overridden, which keeps three draws per equation.
    if (level == Level::alkanes || sameNumber(carbonCount, 1)) offset = Single(Wide{1});
    return offset;
}

std::vector<DrawnCompound> seriesCompounds(std::uint16_t series, Level level, int count) {
    RandomSource random;
    DrawRules rules;
    applyDrawOptions(random, rules, series, level);
    std::vector<DrawnCompound> compounds;
    random.nextRandom();
    for (int n = 0; n < count; ++n) {
        const Single carbonCount = drawnCarbonCount(level, random.nextRandom());
        const Single familyOffset = drawnFamilyOffset(level, carbonCount, random.nextRandom());
        compounds.push_back({static_cast<int>(carbonCount.value()), static_cast<int>(familyOffset.value())});
        random.nextRandom();
    }
    return compounds;
}

}  // namespace drill
