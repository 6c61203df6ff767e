// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>

#include "console/numbers/random_source.h"
#include "console/screen/text_screen.h"
#include "drill/quiz/quiz_state.h"
#include "support/compound_draws.h"
#include "support/equation_fixture.h"
#include "support/headless_session.h"

namespace {

using namespace console;
using test_support::HeadlessSession;

using EquationScreenTest = test_support::EquationFixture;

// Starts equations from chosen draws and reads the result off the 40-column grid and the quiz
// state. One draw picks x, the carbon count, and one picks k; the hydrogen count is 2(x + k), and
// both counts stand on row 11 under the symbols of row 10. Starting an equation writes the slots'
// texts as they are: it does not check them, and empty ones stay blank until an attempt opens
// them.
TEST_F(EquationScreenTest, FirstEquationScreen) {
    draw(4, 1);
    EXPECT_EQ(state.carbonCount.value(), 4.0f);
    EXPECT_EQ(state.familyOffset.value(), 1.0f);
    EXPECT_EQ(state.failedAttempts.value(), 0.0f);
    EXPECT_EQ(session.row(1), std::string(29, ' ') + " 1 " + std::string(8, ' '));
    EXPECT_EQ(session.row(4), " Equilibrez l'équation bilan suivante   ");
    EXPECT_EQ(session.row(10), "  C   H   +   O  ->   C O   +   H O     ");
    EXPECT_EQ(session.row(11), "   4   10      2         2       2      ");
    EXPECT_EQ(session.row(22), "Nota: a, b, c, et d doivent être entiers");
    EXPECT_EQ(session.row(23), "et les plus petits possibles            ");
    for (int r : {2, 3, 5, 9, 12, 14, 18, 21, 24, 25}) EXPECT_EQ(session.row(r), std::string(40, ' ')) << r;
}

TEST_F(EquationScreenTest, FormulasAtTheEdgesOfTheDraw) {
    struct Case {
        int x, k;
        std::string row11;
    };
    // The hydrogen counts come out as 2 x (1 + 1) = 4, 2 x (30 + 1) = 62 and 2 x (2 - 1) = 2.
    const Case cases[] = {
        {1, 1, "   1   4       2         2       2      "},   // CH4: the count 1 is printed
        {30, 1, "   30  62      2         2       2      "},  // C30H62, the largest
        {2, -1, "   2   2       2         2       2      "},   // C2H2, the smallest hydrogen count
    };
    for (const Case& c : cases) {
        draw(c.x, c.k);
        EXPECT_EQ(session.row(11), c.row11) << c.x << "," << c.k;
    }
}

TEST_F(EquationScreenTest, CarbonCountOneAlwaysGivesMethaneWhateverTheSecondDraw) {
    // Every state whose first draw gives x = 1, whatever its second gives.
    int seen = 0;
    // Steps of 977 sample the 24-bit states, and the loop stops after 20 hits.
    for (std::uint32_t s = 0; s < (1u << 24) && seen < 20; s += 977) {
        session.random().randomState = s;
        const Single first = session.random().nextRandom();
        if (static_cast<int>(first.value() * 30) != 0) continue;
        // The trial draw moved the state on, so it is put back for startEquation to meet the same
        // first draw.
        session.random().randomState = s;
        drill::startEquation(session.drill, state);
        EXPECT_EQ(state.familyOffset.value(), 1.0f);
        EXPECT_EQ(session.cells(11, 7, 9), " 4 ");
        ++seen;
    }
    // Without a single hit the loop would have checked nothing.
    EXPECT_GT(seen, 0);
}

TEST_F(EquationScreenTest, EveryEquationTakesExactlyTwoDraws) {
    session.random().randomState = 0x050000;
    drill::startEquation(session.drill, state);
    // One draw more or less would leave another state here and shift the equations that follow.
    EXPECT_EQ(session.random().randomState, 8949370u) << "the second state of the sequence";
}

TEST_F(EquationScreenTest, PreviousAnswersShowAsSoonAsTheEquationIsDrawn) {
    // These answers solve C4H10. For C3H6 only a is right, yet all four are shown until an attempt
    // checks them.
    state.slots[drill::slotA].shownText = "2";
    state.slots[drill::slotB].shownText = "13";
    state.slots[drill::slotC].shownText = "8";
    state.slots[drill::slotD].shownText = "10";
    draw(3, 0);
    EXPECT_EQ(session.row(10), "2 C   H   +13 O  ->8  C O   +10 H O     ");
    EXPECT_EQ(session.row(11), "   3   6       2         2       2      ");
}

}  // namespace
