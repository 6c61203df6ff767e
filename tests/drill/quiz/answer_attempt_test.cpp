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

// Plays answer attempts against a drawn combustion equation and checks what is asked, what each
// slot then shows and whether the equation is solved. A test draws a compound, scripts the typed
// lines and runs attempts on one state, so texts and values pass from one attempt to the next and
// on to the next equation. A slot showing its letter is asked, one showing digits is only checked.
// The checks put the letter back on a wrong slot, which the following attempt then asks.
class AnswerAttemptTest : public test_support::EquationFixture {
protected:
    // Runs one attempt with these typed lines; checks that exactly they were asked for.
    bool attempt(const std::string& typed) {
        session.type(typed);
        const bool solved = drill::runAttempt(session.drill, state);
        EXPECT_TRUE(session.host.scriptDone()) << "not every typed line was asked for: " << typed;
        return solved;
    }
    std::string shown(drill::SlotIndex i) const { return std::string(state.slots[i].shownText.view()); }
};

TEST_F(AnswerAttemptTest, FirstAttemptAsksNothingThenTheRightCoefficientsSolveTheEquation) {
    draw(4, 1);
    EXPECT_FALSE(attempt("")) << "the first attempt asks nothing and fails";
    EXPECT_EQ(session.row(10), "a C   H   +b  O  ->c  C O   +d  H O     ");
    // The lines follow the asking order a, c, d, b, so 13 for b comes last although it stands
    // second on the row: 2 C4H10 + 13 O2 -> 8 CO2 + 10 H2O.
    EXPECT_TRUE(attempt("2\r8\r10\r13\r"));
    EXPECT_EQ(session.row(10), "2 C   H   +13 O  ->8  C O   +10 H O     ");
    EXPECT_EQ(session.row(14), std::string(23, ' ') + std::string(17, ' ')) << "the entry row is blanked";
}

TEST_F(AnswerAttemptTest, AskingOrderIsACDBAndTheSlotIsRedrawnAfterEachEntry) {
    draw(4, 1);
    attempt("");
    session.type("2\r8\r");
    // With two lines scripted, the script runs dry at the third question and the callback sees the
    // screen in the middle of the attempt. It removes itself before typing the rest, so that it
    // cannot type the same lines twice.
    session.host.onScriptEmpty([&] {
        // While d is asked, a and c already show their new values.
        EXPECT_EQ(session.cells(10, 1, 2), "2 ");
        EXPECT_EQ(session.cells(10, 20, 21), "8 ");
        EXPECT_EQ(session.cells(14, 1, 5), "d=?  ");
        session.host.onScriptEmpty({});
        session.type("10\r13\r");
    });
    EXPECT_TRUE(drill::runAttempt(session.drill, state));
}

TEST_F(AnswerAttemptTest, RightAnswersCarryOverIntoTheNextEquation) {
    draw(4, 1);
    attempt("");
    attempt("2\r8\r10\r13\r");
    // C3H6 needs 2, 9, 6, 6, so of the carried 2, 13, 8, 10 only a passes the checks.
    draw(3, 0);
    EXPECT_EQ(session.row(10), "2 C   H   +13 O  ->8  C O   +10 H O     ");
    EXPECT_FALSE(attempt("")) << "asks nothing; a = 2 still fits";
    EXPECT_EQ(session.row(10), "2 C   H   +b  O  ->c  C O   +d  H O     ");
    EXPECT_TRUE(attempt("6\r6\r9\r")) << "a is not asked again";
    EXPECT_EQ(session.row(10), "2 C   H   +9  O  ->6  C O   +6  H O     ");
}

TEST_F(AnswerAttemptTest, WrongBAloneIsAskedAlone) {
    draw(3, 1);  // C3H8: 1, 5, 3, 4
    attempt("");
    EXPECT_FALSE(attempt("1\r3\r4\r6\r"));
    EXPECT_EQ(shown(drill::slotB), "b ");
    EXPECT_EQ(shown(drill::slotA), "1");
    EXPECT_TRUE(attempt("5\r"));
}

TEST_F(AnswerAttemptTest, BThatFitsAWrongCIsReopenedOnceCIsRight) {
    draw(4, 1);
    attempt("");
    // b is checked against the entries themselves: 2 x 14 = 2 x 9 + 10 balances the oxygen, so 14
    // passes beside a wrong c. With c = 8 the right side is 26 and b must be 13.
    EXPECT_FALSE(attempt("2\r9\r10\r14\r"));
    EXPECT_EQ(shown(drill::slotC), "c ");
    EXPECT_EQ(shown(drill::slotB), "14") << "14 fits the entered c of 9";
    EXPECT_FALSE(attempt("8\r")) << "only c is asked; b is now checked against 8";
    EXPECT_EQ(shown(drill::slotB), "b ");
    EXPECT_EQ(shown(drill::slotC), "8");
    EXPECT_TRUE(attempt("13\r"));
}

TEST_F(AnswerAttemptTest, ShownTextIsCutFromTheNumberText) {
    struct Case {
        std::string typed;
        std::string shown;
    };
    const Case cases[] = {{"100", "10"}, {"-5", "5"}, {"0", "0"}, {"1.5", "1."}, {"13", "13"}, {"2", "2"}};
    for (const Case& c : cases) {
        draw(4, 1);
        // The letters open a and c alone; digits with matching values in b and d keep those two
        // from being asked.
        state.slots[drill::slotA].shownText = "a ";
        state.slots[drill::slotB].shownText = "13";
        state.slots[drill::slotC].shownText = "c ";
        state.slots[drill::slotD].shownText = "10";
        state.slots[drill::slotB].enteredValue = Single::fromFloat(13);
        state.slots[drill::slotD].enteredValue = Single::fromFloat(10);
        session.type(c.typed + "\r");
        // Counts the callback's runs, since its expectations would be skipped in silence if c were
        // not asked.
        int looked = 0;
        session.host.onScriptEmpty([&] {
            // While c is asked, a shows its entry; the checks have not reopened it yet.
            ++looked;
            EXPECT_EQ(shown(drill::slotA), c.shown) << c.typed;
            EXPECT_EQ(session.cells(10, 1, 1), c.shown.substr(0, 1)) << c.typed;
            session.host.onScriptEmpty({});
            session.type("8\r");
        });
        drill::runAttempt(session.drill, state);
        EXPECT_EQ(looked, 1) << c.typed;
        const bool right = c.typed == "2";
        EXPECT_EQ(shown(drill::slotA), right ? "2" : "a ") << c.typed;
    }
}

TEST_F(AnswerAttemptTest, SameCompoundTwiceSucceedsAtTheFirstAttempt) {
    draw(2, 0);
    attempt("");
    attempt("1\r2\r2\r3\r");
    draw(2, 0);
    EXPECT_TRUE(attempt(""));
}

TEST_F(AnswerAttemptTest, EveryCompoundAcceptsExactlyItsSmallestWholeCoefficients) {
    int compounds = 0;
    for (int x = 1; x <= 30; ++x) {
        for (int k = -1; k <= 1; ++k) {
            // One carbon goes with k = 1 alone, which makes 1 + 29 x 3 = 88 compounds.
            if (x == 1 && k != 1) continue;
            ++compounds;
            const auto expected = test_support::balancedCoefficients(x, 2 * (x + k));
            state.carbonCount = Single::fromFloat(static_cast<float>(x));
            state.familyOffset = Single::fromFloat(static_cast<float>(k));
            const int values[] = {expected.a, expected.b, expected.c, expected.d};
            for (std::size_t i = 0; i < 4; ++i) {
                // Digits in each slot keep the attempt from asking, as no line is scripted here.
                // Even 91, the b of C30H62, fits the two characters a slot shows.
                state.slots[i].shownText = std::to_string(values[i]);
                state.slots[i].enteredValue = Single::fromFloat(static_cast<float>(values[i]));
            }
            EXPECT_TRUE(drill::runAttempt(session.drill, state)) << "C" << x << "H" << 2 * (x + k);
            // Twice every coefficient balances too, but is not the smallest.
            for (std::size_t i = 0; i < 4; ++i) {
                // Only the values are doubled. The digits shown stay, so this attempt asks nothing
                // either, and the next compound's setup overwrites any slot it reopens.
                state.slots[i].enteredValue = Single::fromFloat(static_cast<float>(2 * values[i]));
            }
            EXPECT_FALSE(drill::runAttempt(session.drill, state)) << "C" << x << "H" << 2 * (x + k) << " doubled";
        }
    }
    EXPECT_EQ(compounds, 88);
}

}  // namespace
