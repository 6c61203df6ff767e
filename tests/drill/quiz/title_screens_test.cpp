// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "console/keyboard/key_source.h"
#include "console/numbers/random_source.h"
#include "console/screen/display_mode.h"
#include "console/screen/text_screen.h"
#include "drill/quiz/quiz_state.h"
#include "support/compound_draws.h"
#include "support/headless_session.h"

namespace {

using namespace console;
using test_support::HeadlessSession;

// Shows the title and BRAVO screens and counts the random draws made while they wait for a key.
// The host's script supplies keys and pauses. The wait draws once per poll, blocks in the host
// after an empty one, then moves the random state on by the polls the pause stands for. Tests set
// the state just before the wait and compare it afterwards with the one expected. Rows are
// compared at full width, so padded fills a text to 40 columns; the text must not exceed 40 bytes.
std::string padded(const std::string& text) { return text + std::string(40 - text.size(), ' '); }

TEST(TitleScreenTest, TitleRowsAndColours) {
    HeadlessSession session;
    // Runs when showTitle waits and the script has no key left, so the whole screen is drawn by
    // then. The key typed at the end lets showTitle return.
    session.host.onScriptEmpty([&] {
        EXPECT_EQ(session.row(5), padded("              Combustion"));
        EXPECT_EQ(session.row(8), padded("              (complete)"));
        EXPECT_EQ(session.row(11), padded("                  des"));
        EXPECT_EQ(session.row(13), padded("             Flamivolbures"));
        EXPECT_EQ(session.row(23), "         Appuyez sur une touche         ");
        for (int r : {1, 4, 6, 12, 14, 22, 24, 25}) EXPECT_EQ(session.row(r), std::string(40, ' ')) << r;
        EXPECT_EQ(session.pixel(5, 15), 3);
        EXPECT_EQ(session.rgb(5, 15), 0xAA5500u);
        EXPECT_EQ(session.backgroundRgb(5, 15), 0xFFFFFFu);
        EXPECT_EQ(session.backgroundRgb(20, 20), 0xFFFFFFu);
        // With its spaces the prompt is exactly 40 characters, so the cursor stands one past the
        // last column instead of on row 24.
        EXPECT_EQ(session.screen().cursorColumn, 41) << "the prompt fills row 23 and is not ended";
        session.host.onScriptEmpty({});
        session.type(" ");
    });
    drill::showTitle(session.drill);
    EXPECT_TRUE(session.host.scriptDone());
}

TEST(TitleScreenTest, AKeyAlreadyWaitingEndsTheWaitAfterOneDrawAndIsConsumed) {
    HeadlessSession session;
    session.enterQuizMode();
    // The keys go into the keyboard itself, not the script, so the first poll already finds one.
    session.pc.keyboard.push({0x1E, 'a'});
    session.pc.keyboard.push({0x30, 'b'});
    session.random().randomState = randomStartState;
    drill::waitForAnyKey(session.drill);
    EXPECT_EQ(session.random().randomState, 11837123u) << "exactly one draw";
    EXPECT_EQ(session.keys().pollKey(), "b") << "the first key was consumed, the second is still there";
}

TEST(TitleScreenTest, EveryPollDrawsOneValueAndUnreportedKeysDoNotEndTheWait) {
    HeadlessSession session;
    session.enterQuizMode();
    session.host.scriptWait(5);
    session.host.script({0x00, 0x00});  // Ctrl+Break: discarded by the poll
    session.host.script({0x0E, 0xFD});  // FDh: dropped
    session.host.script({0x1C, 0x0D});
    session.random().randomState = randomStartState;
    drill::waitForAnyKey(session.drill);
    // An empty poll, then a wait that stands for five more; one poll that discards Ctrl+Break and
    // then finds the dropped FDh (a dropped key leaves the keyboard test false); one for Enter.
    std::uint32_t expected = randomStartState;
    for (int i = 0; i < 8; ++i) expected = test_support::nextRandomState(expected);
    EXPECT_EQ(session.random().randomState, expected);
    // The first block is the scripted wait of 5; the poll that drops FDh counts as empty and
    // causes the second.
    EXPECT_EQ(session.host.waits(), 2) << "blocked after each empty poll, never after the last";
}

// A wait of any length costs a jump of the random state, not one step per poll it stands for.
TEST(TitleScreenTest, WaitsDrawForEveryPollTheirTimeStandsFor) {
    struct Case {
        const char* name;
        std::vector<std::uint64_t> waits;
    };
    // The waits 3, 0 and 17 make 1 + 4 + 1 + 18 = 24 draws. The last case makes 2^24 + 3, which
    // ends in the same state as 3 draws because the state repeats after 2^24.
    const Case cases[] = {
        {"a wait that stands for no poll", {0}},
        {"one poll", {1}},
        {"several waits add up", {3, 0, 17}},
        {"an hour at the nominal rate", {3'600'000}},
        {"a full period of the state and one more", {(1u << 24) + 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeadlessSession session;
        session.enterQuizMode();
        std::uint64_t draws = 1;  // the poll that finds the key
        for (const std::uint64_t polls : c.waits) {
            session.host.scriptWait(polls);
            draws += 1 + polls;  // the empty poll before the wait, and the polls it stands for
        }
        session.type(" ");
        session.random().randomState = randomStartState;
        drill::waitForAnyKey(session.drill);
        std::uint32_t expected = randomStartState;
        // Stepping one draw at a time gives the plain sequence that the jump must agree with.
        for (std::uint64_t i = 0; i < draws; ++i) expected = test_support::nextRandomState(expected);
        EXPECT_EQ(session.random().randomState, expected);
        EXPECT_TRUE(session.host.scriptDone());
    }
}

TEST(TitleScreenTest, CongratulationOverTheSolvedEquation) {
    HeadlessSession session;
    session.enterQuizMode();
    drill::QuizState state = drill::makeQuizState();
    session.random().randomState = test_support::stateDrawing(4, 1);
    drill::startEquation(session.drill, state);
    const std::string row10 = session.row(10);
    session.type("x");
    drill::showCongratulation(session.drill);
    EXPECT_EQ(session.row(18), padded("         BRAVO !"));
    EXPECT_EQ(session.row(22), padded("       Appuyez sur une touche"));
    // The equation screen left the second line of its note here, so this row must be blanked
    // although BRAVO has no text for it.
    EXPECT_EQ(session.row(23), std::string(40, ' ')) << "no part of the note is left";
    EXPECT_EQ(session.row(10), row10) << "the equation stays";
    EXPECT_EQ(std::make_pair(session.screen().cursorRow, session.screen().cursorColumn), std::make_pair(24, 1));
}

// The first equation depends on how long the title waits: one draw per poll it stands for.
TEST(TitleScreenTest, FirstEquationDependsOnTheNumberOfTitlePolls) {
    std::set<std::string> formulas;
    for (std::uint64_t polls = 0; polls < 12; ++polls) {
        HeadlessSession session;
        session.host.scriptWait(polls);
        session.type(" ");
        // The script runs out at the first coefficient question, so the run stops there without an
        // exit status and row 11 still holds the first formula.
        EXPECT_FALSE(session.runProgram().has_value());
        formulas.insert(session.row(11));
    }
    // Twelve waits need not give twelve formulas, as different draws can pick the same compound.
    EXPECT_GT(formulas.size(), 3u);
}

}  // namespace
