// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/screen/text_screen.h"
#include "drill/quiz/quiz_state.h"
#include "support/compound_draws.h"
#include "support/headless_session.h"

namespace {

using namespace console;
using test_support::HeadlessSession;

// A pupil who reads the screen whenever the program waits for a key: presses a key on the title
// and BRAVO screens, and answers each prompt from the formula on row 11, sometimes wrongly.
class Pupil {
public:
    Pupil(HeadlessSession& session, int equationsToSolve) : session_(session), target_(equationsToSolve) {
        session_.host.onScriptEmpty([this] { act(); });
    }

    int solved() const { return solved_; }
    int titles() const { return titles_; }
    const std::vector<std::string>& formulas() const { return formulas_; }
    std::vector<std::string> bravoCounters;  // row 1 as each BRAVO screen shows it

private:
    void act() {
        const TextScreen& s = session_.screen();
        if (session_.row(13).find("Flamivolbures") != std::string::npos) {
            ++titles_;
            session_.type("t");
            return;
        }
        if (session_.row(18).find("BRAVO !") != std::string::npos) {
            ++solved_;
            bravoCounters.push_back(session_.row(1));
            if (solved_ < target_) session_.type(" ");
            return;
        }
        const std::string before = session_.cells(s.cursorRow, 1, s.cursorColumn - 1);
        ASSERT_GE(before.size(), 4u) << "waiting for a key at no prompt";
        const char slot = before[0];
        const int x = std::stoi(session_.cells(11, 4, 5));
        const int h = std::stoi(session_.cells(11, 8, 9));
        if (formulas_.empty() || formulas_.back() != session_.row(11)) formulas_.push_back(session_.row(11));
        const auto right = test_support::balancedCoefficients(x, h);
        const int value = slot == 'a' ? right.a : slot == 'b' ? right.b : slot == 'c' ? right.c : right.d;
        // Every fifth entry is malformed and every seventh wrong, before the pupil gets it right.
        ++entries_;
        if (entries_ % 5 == 0) {
            session_.type("2,5\r");
        } else if (entries_ % 7 == 0) {
            session_.type(std::to_string(value + 1) + "\r");
        } else {
            session_.type(std::to_string(value) + "\r");
        }
    }

    HeadlessSession& session_;
    int target_;
    int solved_ = 0;
    int titles_ = 0;
    int entries_ = 0;
    std::vector<std::string> formulas_;
};

TEST(QuizSessionTest, APupilSolvesTenEquationsInARow) {
    HeadlessSession session;
    Pupil pupil(session, 10);
    EXPECT_FALSE(session.runProgram().has_value()) << "the quiz never ends by itself";
    EXPECT_EQ(pupil.titles(), 1);
    EXPECT_EQ(pupil.solved(), 10);
    EXPECT_GE(pupil.formulas().size(), 5u) << "different compounds come";
    // The equation number grows by one for each solved equation.
    for (std::size_t i = 0; i < pupil.bravoCounters.size(); ++i) {
        EXPECT_EQ(std::stoi(pupil.bravoCounters[i].substr(29, 3)), static_cast<int>(i) + 1);
    }
}

TEST(QuizSessionTest, CountersAtTheTopOfTheFirstEquation) {
    HeadlessSession session;
    std::vector<std::string> rowOne;
    session.host.onScriptEmpty([&] {
        if (session.row(13).find("Flamivolbures") != std::string::npos) {
            session.type(" ");
        } else if (rowOne.empty()) {
            // The first wait of the first equation: its second attempt asks a.
            rowOne.push_back(session.row(1));
        }
    });
    session.runProgram();
    ASSERT_EQ(rowOne.size(), 1u);
    EXPECT_EQ(rowOne[0], std::string(29, ' ') + " 1    1 " + std::string(3, ' '))
        << "equation 1, one failed attempt (the first, which asked nothing)";
    EXPECT_EQ(session.cells(10, 1, 2), "a ");
}

}  // namespace
