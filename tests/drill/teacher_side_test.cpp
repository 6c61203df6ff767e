// SPDX-License-Identifier: GPL-3.0-or-later
// The teacher's record kept from what the drill tells, in a scripted session with known keys: what
// it counts, when it reaches its store, and what a front end that shows it is told.

#include "drill/teacher_side.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "drill/record/record_csv.h"
#include "support/fake_clock.h"
#include "support/headless_session.h"
#include "support/scripted_quiz.h"

namespace {

using namespace std::chrono_literals;
using namespace console;
using namespace drill;

struct FakeStore : platform::RecordStore {
    std::optional<std::string> add(std::string_view rows) override {
        added.emplace_back(rows);
        if (!failing) return std::nullopt;
        failing = false;  // as the record file, which tells a failure once
        return "impossible d'écrire le bilan";
    }
    void keepForSignal(std::string_view rows) override { kept.emplace_back(rows); }

    bool failing = false;
    std::vector<std::string> added;
    std::vector<std::string> kept;
};

// Told first: a second passes at every value typed, and the values of each equation are counted.
struct Stopwatch : DrillObserver {
    explicit Stopwatch(test_support::FakeClock& on) : clock(on) {}
    void equationShown(int, int, int) override { typed.push_back(0); }
    void valueTyped(int, float) override {
        clock.advance(1s);
        ++typed.back();
    }
    test_support::FakeClock& clock;
    std::vector<int> typed;
};

// A front end that keeps the record itself, as the page does.
struct Shower : platform::SideChannel {
    bool wantsRecord() const override { return true; }
    void recordChanged(std::string_view csv) override { record = csv; }
    void notice(std::string_view name, std::string_view json) override {
        if (name == "equationRecorded") equations.emplace_back(json);
        if (name == "equationChecked") checks.emplace_back(json);
    }
    std::string record;
    std::vector<std::string> equations;
    std::vector<std::string> checks;
};

int rowsIn(const std::string& rows) {
    int count = 0;
    for (const char c : rows) count += c == '\n';
    return count;
}

// Two equations: in the first, c one too many (so that the b typed for the right c is refused
// too), then c right and b after a line the entry refuses; the second right at once. Then a key,
// one value for the third, and the input ends in the next entry: a report stops the program.
class TeacherSideTest : public ::testing::Test {
protected:
    void SetUp() override {
        const scripted_quiz::Pupil pupil = [](const scripted_quiz::Question& q) -> std::vector<std::string> {
            const int right = scripted_quiz::rightValue(q.right, q.slot);
            if (q.equation == 1 && q.attempt == 2 && q.slot == 'c') return {std::to_string(right + 1)};
            if (q.equation == 1 && q.attempt == 3 && q.slot == 'b') return {"2,5", std::to_string(right)};
            return {std::to_string(right)};
        };
        model = scripted_quiz::scriptedSession(2, pupil);
        session.emplace(test_support::SessionOptions{.redirectedInput = model.input + "x7\r", .outputRedirected = true});
    }
    void run(platform::RecordStore* store, platform::SideChannel* shownBy) {
        session->drill.report.addObserver(stopwatch);
        keeper.emplace(clock, SessionSettings{"1.0.0", "filtre", 42, 3, "Léa"}, store, shownBy, true);
        session->drill.report.addObserver(*keeper);
        EXPECT_EQ(session->runProgram(), 1) << "input past its end in an entry";
        message = keeper->takeHeldMessage();
    }

    scripted_quiz::Session model;
    std::optional<test_support::HeadlessSession> session;
    test_support::FakeClock clock;
    Stopwatch stopwatch{clock};
    std::optional<RecordKeeper> keeper;
    std::string message;
};

TEST_F(TeacherSideTest, TheRecordCountsWhatThePupilDid) {
    FakeStore store;
    run(&store, nullptr);
    const std::vector<EquationRecord>& equations = keeper->record().equations();
    ASSERT_EQ(equations.size(), 3u);
    ASSERT_EQ(stopwatch.typed.size(), 3u);
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(equations[i].number, static_cast<int>(i) + 1);
        EXPECT_EQ(compoundText(equations[i].carbonCount, equations[i].hydrogenCount), model.compounds[i]);
        EXPECT_TRUE(equations[i].solved);
        EXPECT_EQ(equations[i].duration, std::chrono::seconds(stopwatch.typed[i]));
    }
    // C17H34: a, c (wrong), d, b (fits the right c, not the wrong one); then c and b.
    EXPECT_EQ(equations[0].right, (Coefficients{2, 51, 34, 34}));
    EXPECT_EQ(equations[0].refused, (std::array<int, 4>{0, 1, 1, 0}));
    EXPECT_EQ(equations[0].attempts, 2) << "the first attempt, which asks nothing, is not the pupil's";
    EXPECT_EQ(stopwatch.typed[0], 6);
    // The carried answers that the second equation refuses are not the pupil's.
    EXPECT_EQ(equations[1].refused, (std::array<int, 4>{}));
    EXPECT_EQ(equations[1].attempts, 1);
    // Cut short after one value: an attempt, nothing refused, not solved, its time so far.
    EXPECT_FALSE(equations[2].solved);
    EXPECT_EQ(equations[2].attempts, 1);
    EXPECT_EQ(equations[2].refused, (std::array<int, 4>{}));
    EXPECT_EQ(equations[2].duration, 1s);
    const RecordTotals totals = keeper->record().totals();
    EXPECT_EQ(totals.solved, 2);
    EXPECT_EQ(totals.refused, 2);
    EXPECT_EQ(totals.time, std::chrono::seconds(stopwatch.typed[0] + stopwatch.typed[1] + 1));

    // Added to the store row by row: each solved equation's, and at the stop the unfinished one.
    ASSERT_EQ(store.added.size(), 3u);
    for (const std::string& rows : store.added) EXPECT_EQ(rowsIn(rows), 1);
    EXPECT_EQ(store.added[0] + store.added[1] + store.added[2], recordRows(keeper->record()));
    EXPECT_TRUE(store.added[1].ends_with(";oui\r\n"));
    EXPECT_TRUE(store.added[2].ends_with(";1;1;non\r\n"));
    // Ready for a stop by a signal at every step, with the equation on the screen alone: the third
    // shown, then its value typed.
    ASSERT_GE(store.kept.size(), 2u);
    for (const std::string& rows : store.kept) EXPECT_LE(rowsIn(rows), 1);
    EXPECT_TRUE(store.kept[store.kept.size() - 2].ends_with(";0;0;non\r\n"));
    EXPECT_TRUE(store.kept.back().ends_with(";1;1;non\r\n"));
    EXPECT_EQ(message, "");
}

TEST_F(TeacherSideTest, AFrontEndThatShowsTheRecordIsToldOfEveryEquation) {
    Shower shower;
    run(nullptr, &shower);
    EXPECT_EQ(shower.record, std::string(recordHeaderLine) + recordRows(keeper->record()));
    ASSERT_EQ(shower.equations.size(), 3u);
    // The last values typed, whether a value was refused, the seconds and whether it was solved.
    EXPECT_EQ(shower.equations[0], R"({"number":1,"values":["2","51","34","34"],"refused":true,"seconds":6,"solved":true})");
    EXPECT_NE(shower.equations[1].find(R"("refused":false)"), std::string::npos) << shower.equations[1];
    EXPECT_EQ(shower.equations[1].find("null"), std::string::npos) << "the carried values on the screen too";
    // After each attempt's checks: the pupil's values as the screen shows them.
    ASSERT_GE(shower.checks.size(), 3u);
    EXPECT_EQ(shower.checks.front(), R"({"number":1,"values":[null,null,null,null]})");
    EXPECT_EQ(shower.checks[1], R"({"number":1,"values":["2","51","35","34"]})");
    EXPECT_EQ(shower.equations[2], R"({"number":3,"values":["7",null,null,null],"refused":false,"seconds":1,"solved":false})");
}

TEST_F(TeacherSideTest, AStoreThatCannotBeWrittenIsToldOnceAndTheDrillGoesOn) {
    FakeStore store;
    store.failing = true;
    run(&store, nullptr);
    EXPECT_EQ(message, "impossible d'écrire le bilan");
    EXPECT_EQ(store.added.size(), 3u) << "tried again at every row";
    EXPECT_EQ(keeper->record().equations().size(), 3u);
}

}  // namespace
