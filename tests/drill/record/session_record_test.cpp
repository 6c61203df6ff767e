// SPDX-License-Identifier: GPL-3.0-or-later
// The teacher's record: the right coefficients of every compound, and a session told event by
// event as the quiz meets them.

#include "drill/record/session_record.h"

#include <gtest/gtest.h>

#include "support/compound_draws.h"
#include "support/fake_clock.h"

namespace {

using namespace std::chrono_literals;
using drill::Coefficient;
using drill::Coefficients;
using console::Single;

TEST(RightCoefficients, FollowTheAtomBalanceForEveryCompound) {
    struct Case {
        int x, k;
        Coefficients right;
        const char* compound;
    };
    const Case cases[] = {
        {1, 1, {1, 2, 1, 2}, "CH4"},     {2, -1, {2, 5, 4, 2}, "C2H2"},      {2, 0, {1, 3, 2, 2}, "C2H4"},
        {2, 1, {2, 7, 4, 6}, "C2H6"},    {3, 1, {1, 5, 3, 4}, "C3H8"},       {4, 1, {2, 13, 8, 10}, "C4H10"},
        {3, 0, {2, 9, 6, 6}, "C3H6"},    {30, 1, {2, 91, 60, 62}, "C30H62"}, {5, 1, {1, 8, 5, 6}, "C5H12"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.compound);
        EXPECT_EQ(drill::rightCoefficients(c.x, c.k), c.right);
        EXPECT_EQ(drill::compoundText(c.x, 2 * (c.x + c.k)), c.compound);
    }
    // Every compound the drill can draw, against the smallest whole solution of the balance.
    for (int x = 1; x <= 30; ++x) {
        for (int k = x == 1 ? 1 : -1; k <= 1; ++k) {
            const auto balanced = test_support::balancedCoefficients(x, 2 * (x + k));
            const Coefficients got = drill::rightCoefficients(x, k);
            EXPECT_EQ(got, (Coefficients{balanced.a, balanced.b, balanced.c, balanced.d})) << x << ", " << k;
        }
    }
}

class SessionRecordTest : public ::testing::Test {
protected:
    void type(Coefficient slot, float value) {
        clock.advance(1s);
        record.valueTyped(slot, Single::fromFloat(value));
    }

    test_support::FakeClock clock;
    drill::SessionRecord record{clock, {"1.0.0", "terminal", 42, 2, "Léa"}};
};

TEST_F(SessionRecordTest, CountsWhatThePupilTypedAndTheChecksRefused) {
    record.valueTyped(Coefficient::a, Single::fromFloat(1));  // before any equation: nothing
    record.attemptEnded({true, true, true, true});

    // C4H10: the first attempt asks nothing and opens every slot; then a wrong c with a b that
    // fits it; c put right, which opens b; then b.
    record.equationShown(1, 4, 1);
    record.attemptEnded({true, true, true, true});
    type(Coefficient::a, 2), type(Coefficient::c, 9), type(Coefficient::d, 10), type(Coefficient::b, 14);
    record.attemptEnded({false, false, true, false});
    type(Coefficient::c, 8);
    record.attemptEnded({false, true, false, false});
    type(Coefficient::b, 13);
    record.attemptEnded({false, false, false, false});
    clock.advance(500ms);
    record.equationSolved();
    clock.advance(20s);  // the BRAVO wait is no equation's time

    // C3H6: the first attempt refuses the answers carried from C4H10, which are not the pupil's.
    record.equationShown(2, 3, 0);
    record.valuesChecked({Single::fromFloat(2), Single::fromFloat(13), Single::fromFloat(8), Single::fromFloat(10)});
    record.attemptEnded({false, true, true, true});
    type(Coefficient::c, 6), type(Coefficient::d, 6), type(Coefficient::b, 9);
    record.attemptEnded({false, false, false, false});
    record.equationSolved();
    record.equationSolved();  // once solved, nothing more to stop

    // C2H2, cut short in an attempt after one typed value.
    clock.advance(3s);
    record.equationShown(3, 2, -1);
    record.attemptEnded({true, true, true, true});
    type(Coefficient::a, 2);
    clock.advance(2500ms);
    record.sessionEnded();
    clock.advance(1s);
    record.attemptEnded({true, true, true, true});
    record.equationShown(4, 1, 1);

    const auto& equations = record.equations();
    ASSERT_EQ(equations.size(), 3u);
    struct Expected {
        int number, x, y;
        Coefficients right;
        std::array<int, 4> refused;
        int attempts;
        std::chrono::milliseconds duration;
        bool solved;
    };
    const Expected expected[] = {
        {1, 4, 10, {2, 13, 8, 10}, {0, 1, 1, 0}, 3, 6500ms, true},
        {2, 3, 6, {2, 9, 6, 6}, {0, 0, 0, 0}, 1, 3s, true},
        {3, 2, 2, {2, 5, 4, 2}, {0, 0, 0, 0}, 1, 3500ms, false},
    };
    for (std::size_t i = 0; i < equations.size(); ++i) {
        SCOPED_TRACE(i + 1);
        const drill::EquationRecord& got = equations[i];
        const Expected& want = expected[i];
        EXPECT_EQ(got.number, want.number);
        EXPECT_EQ(got.carbonCount, want.x);
        EXPECT_EQ(got.hydrogenCount, want.y);
        EXPECT_EQ(got.right, want.right);
        EXPECT_EQ(got.refused, want.refused);
        EXPECT_EQ(got.attempts, want.attempts);
        EXPECT_EQ(got.duration, want.duration);
        EXPECT_EQ(got.solved, want.solved);
    }
    EXPECT_EQ(equations[0].lastTyped[1]->value(), 13.0f);
    EXPECT_FALSE(equations[1].lastTyped[0].has_value()) << "a was carried, not typed";
    EXPECT_EQ(equations[1].lastValues[0]->value(), 2.0f) << "the carried a, accepted, is on the screen";
    EXPECT_EQ(equations[1].lastValues[1]->value(), 9.0f);
    EXPECT_FALSE(equations[2].lastValues[1].has_value());

    const drill::RecordTotals totals = record.totals();
    EXPECT_EQ(totals.solved, 2);
    EXPECT_EQ(totals.refused, 2);
    EXPECT_EQ(totals.time, 13s);
    EXPECT_TRUE(record.ended());
    EXPECT_EQ(record.start().year, 2024);
    EXPECT_EQ(record.settings().pupil, "Léa");
}

TEST_F(SessionRecordTest, AStopOnTheCongratulationScreenLeavesEveryEquationSolved) {
    record.equationShown(1, 1, 1);
    record.attemptEnded({true, true, true, true});
    type(Coefficient::a, 1), type(Coefficient::c, 1), type(Coefficient::d, 2), type(Coefficient::b, 2);
    record.attemptEnded({false, false, false, false});
    record.equationSolved();
    clock.advance(1min);
    record.sessionEnded();
    ASSERT_EQ(record.equations().size(), 1u);
    EXPECT_TRUE(record.equations()[0].solved);
    EXPECT_EQ(record.equations()[0].duration, 4s);
    EXPECT_EQ(record.equations()[0].attempts, 1);
}

}  // namespace
