// SPDX-License-Identifier: GPL-3.0-or-later
// A class's series and the levels: the series' first states, and the compounds each level draws
// from the two values of an equation.

#include "drill/series.h"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <vector>

#include "console/numbers/random_source.h"
#include "drill/right_answers.h"
#include "support/compound_draws.h"
#include "support/scripted_quiz.h"

namespace {

using drill::Level;
using console::Single;

Single drawOf(std::uint32_t state) { return Single::fromFloat(static_cast<float>(state) / 16777216.0f); }

struct Compound {
    int x, k;
    friend auto operator<=>(const Compound&, const Compound&) = default;
};

Compound compoundOf(Level level, Single r1, Single r2) {
    const Single x = drill::drawnCarbonCount(level, r1);
    const Single k = drill::drawnFamilyOffset(level, x, r2);
    return {static_cast<int>(x.value()), static_cast<int>(k.value())};
}

TEST(Series, EverySeriesStartsApartFromTheOthersAndFromTheDefault) {
    std::vector<bool> isStart(1 << 24);
    for (unsigned n = 1; n <= 65535; ++n) {
        const std::uint32_t state = drill::seriesStartState(static_cast<std::uint16_t>(n));
        ASSERT_LT(state, 1u << 24);
        ASSERT_FALSE(isStart[state]) << n << ": two series with one start";
        ASSERT_NE(state, console::randomStartState) << n;
        isStart[state] = true;
    }
    // No series' first 255 draws lead to another series' start: their equations never meet
    // shifted by a few.
    for (unsigned n = 1; n <= 65535; ++n) {
        std::uint32_t state = drill::seriesStartState(static_cast<std::uint16_t>(n));
        for (int draw = 1; draw <= 255; ++draw) {
            state = test_support::nextRandomState(state);
            ASSERT_FALSE(isStart[state]) << n << " meets a series at its draw " << draw;
        }
    }
}

TEST(Series, EverySeriesHasItsOwnFirstTenEquations) {
    // As the scripted mode makes them: one draw for the title, two per equation, one for BRAVO.
    for (const Level level : {Level::upToTen, Level::full}) {
        std::set<std::array<Compound, 10>> seen;
        for (unsigned n = 1; n <= 65535; ++n) {
            std::uint32_t state = test_support::nextRandomState(drill::seriesStartState(static_cast<std::uint16_t>(n)));
            std::array<Compound, 10> equations;
            for (Compound& equation : equations) {
                const std::uint32_t first = test_support::nextRandomState(state);
                const std::uint32_t second = test_support::nextRandomState(first);
                equation = compoundOf(level, drawOf(first), drawOf(second));
                state = test_support::nextRandomState(second);
            }
            EXPECT_TRUE(seen.insert(equations).second) << "level " << int(level) << ", series " << n;
        }
    }
}

TEST(Series, TheWorksheetsCompoundsAreTheSessionsOwn) {
    // The compounds of a series as the scripted session model gets them, waits and all.
    struct Case {
        std::uint16_t series;
        Level level;
    };
    for (const Case c : {Case{1, Level::alkanes}, Case{42, Level::upToTen}, Case{65535, Level::full}, Case{300, Level::full}}) {
        SCOPED_TRACE(c.series);
        const scripted_quiz::Session session = scripted_quiz::scriptedSession(
            40, scripted_quiz::rightAnswer, {drill::seriesStartState(c.series), static_cast<int>(c.level)});
        std::vector<std::string> compounds;
        for (const drill::DrawnCompound& compound : drill::seriesCompounds(c.series, c.level, 40)) {
            compounds.push_back(drill::compoundText(compound.carbonCount, 2 * (compound.carbonCount + compound.familyOffset)));
        }
        EXPECT_EQ(compounds, session.compounds);
    }
    EXPECT_TRUE(drill::seriesCompounds(42, Level::full, 0).empty());
}

TEST(Levels, EachLevelDrawsItsCompounds) {
    struct Case {
        Level level;
        int largestX;
        bool threeFamilies;
    };
    const Case cases[] = {{Level::alkanes, 5, false}, {Level::upToTen, 10, true}, {Level::full, 30, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.level));
        std::set<Compound> drawn;
        // Every 1009th value of the first draw, against values of the second across its range.
        for (std::uint32_t s1 = 0; s1 < (1u << 24); s1 += 1009) {
            for (const std::uint32_t s2 : {0u, 5592405u, 5592406u, 11184810u, 11184811u, 16777215u, s1}) {
                const Compound compound = compoundOf(c.level, drawOf(s1), drawOf(s2));
                ASSERT_GE(compound.x, 1);
                ASSERT_LE(compound.x, c.largestX);
                if (!c.threeFamilies || compound.x == 1) {
                    ASSERT_EQ(compound.k, 1) << compound.x;
                }
                drawn.insert(compound);
            }
        }
        // Every compound of the level comes: x from 1 up, three families but for CH4.
        EXPECT_EQ(drawn.size(), static_cast<std::size_t>(c.threeFamilies ? 3 * c.largestX - 2 : c.largestX));
    }
}

TEST(Levels, LevelThreeIsTheDrillsOwnDraw) {
    // The quiz's draw reckoned apart: x = floor(r1 * 30) + 1, k = floor(r2 * 3) - 1, +1 for x = 1;
    // many states, and those on each side of a step of x, where arithmetic in float goes wrong.
    std::vector<std::uint32_t> states;
    for (std::uint32_t s = 0; s < (1u << 24); s += 7) states.push_back(s);
    for (std::uint32_t n = 1; n < 30; ++n) {
        const std::uint32_t step = static_cast<std::uint32_t>(n * 16777216.0 / 30);
        for (const std::uint32_t s : {step - 1, step, step + 1}) states.push_back(s);
    }
    for (const std::uint32_t s : states) {
        const std::uint32_t s2 = test_support::nextRandomState(s);
        const int x = static_cast<int>(static_cast<double>(s) / 16777216.0 * 30) + 1;
        const int k = x == 1 ? 1 : static_cast<int>(static_cast<double>(s2) / 16777216.0 * 3) - 1;
        const Compound got = compoundOf(Level::full, drawOf(s), drawOf(s2));
        ASSERT_EQ(got, (Compound{x, k})) << s;
    }
}

}  // namespace
