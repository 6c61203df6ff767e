// SPDX-License-Identifier: GPL-3.0-or-later
// What the drill tells beside the grid: the screen's meaning for a screen reader and whether it
// waits for any key, through a whole session, and a grid that stays the same for it.

#include "drill/report/drill_report.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "support/headless_session.h"

namespace {

using namespace console;
using drill::DrillMeaning;
using drill::readableNumber;
using test_support::HeadlessSession;

struct Listener : drill::DrillObserver {
    void equationShown(int number, int carbonCount, int familyOffset) override {
        shown.push_back({number, carbonCount, familyOffset});
    }
    void waitingForAnyKey(bool waiting) override { waits.push_back(waiting); }
    void meaningChanged(const DrillMeaning& meaning) override { meanings.push_back(meaning); }
    void explanationChanged(std::span<const std::string_view> lines) override { explanations.emplace_back(lines.begin(), lines.end()); }

    std::vector<std::array<int, 3>> shown;
    std::vector<bool> waits;
    std::vector<DrillMeaning> meanings;
    std::vector<std::vector<std::string>> explanations;
};

// The title; C17H34 with a line the entry refuses, a wrong c (which makes b wrong too), then c and
// b put right; BRAVO; the next equation's first question, a digit and the break; a key at the
// stop's prompt.
void scriptSession(HeadlessSession& session) {
    session.type(" ");
    session.type("2\rabc\r30\r34\r51\r");
    session.type("34\r51\r");
    session.type(" ");
    session.type("1");
    session.press(machine::PcKey::ctrlBreak);
    // After a pause: the prompt discards what was typed before it.
    session.host.scriptWait(1);
    session.type("x");
}

std::vector<std::string> rowsOf(HeadlessSession& session) {
    std::vector<std::string> rows;
    for (int r = 1; r <= 25; ++r) rows.push_back(session.row(r));
    return rows;
}

TEST(DrillReport, SaysWhatTheScreenMeansAndWhenAnyKeyWillDo) {
    HeadlessSession session;
    Listener listener;
    session.drill.report.addObserver(listener);
    scriptSession(session);
    EXPECT_EQ(session.runProgram(), 0);

    const std::vector<DrillMeaning> expected = {
        {"", "", "Appuyez sur une touche", "Combustion (complete) des Flamivolbures"},
        {"a C17H34 + b O2 -> c CO2 + d H2O", "Équation 1", "", ""},
        {"a C17H34 + b O2 -> c CO2 + d H2O", "Équation 1, vérifications avec un coefficient à trouver : 0", "", ""},
        {"a C17H34 + b O2 -> c CO2 + d H2O", "Équation 1, vérifications avec un coefficient à trouver : 1", "a = ?", ""},
        {"a C17H34 + b O2 -> c CO2 + d H2O", "Équation 1, vérifications avec un coefficient à trouver : 1", "c = ?", "Redo from start"},
        // The checks accept a and d; c and the b that fits it are open again.
        {"2 C17H34 + b O2 -> c CO2 + 34 H2O", "Équation 1, vérifications avec un coefficient à trouver : 1", "", ""},
        {"2 C17H34 + b O2 -> c CO2 + 34 H2O", "Équation 1, vérifications avec un coefficient à trouver : 2", "b = ?", ""},
        {"2 C17H34 + 51 O2 -> 34 CO2 + 34 H2O", "Équation 1, vérifications avec un coefficient à trouver : 2", "Appuyez sur une touche", "BRAVO !"},
    };
    // Each of these in this order, among the others.
    std::size_t found = 0;
    for (const DrillMeaning& meaning : listener.meanings) {
        if (found < expected.size() && meaning == expected[found]) ++found;
    }
    EXPECT_EQ(found, expected.size()) << "missing: " << expected[std::min(found, expected.size() - 1)].equation << " / "
                                      << expected[std::min(found, expected.size() - 1)].counters;
    for (std::size_t i = 1; i < listener.meanings.size(); ++i) {
        EXPECT_NE(listener.meanings[i], listener.meanings[i - 1]) << "told only when it changes";
    }
    ASSERT_FALSE(listener.meanings.empty());
    EXPECT_EQ(listener.meanings.back().message, "*Break*");
    EXPECT_EQ(listener.meanings.back().prompt, "Hit any key to return to system");
    EXPECT_EQ(listener.meanings.back().counters.rfind("Équation 2, vérifications avec un coefficient à trouver : ", 0), 0u);

    // The stop said in French after what was said last, its key prompt too.
    ASSERT_FALSE(listener.explanations.empty());
    const std::vector<std::string>& last = listener.explanations.back();
    ASSERT_GE(last.size(), 2u);
    EXPECT_EQ(last[last.size() - 2], "« *Break* » : le programme est arrêté (Ctrl+Pause ou Ctrl+C).");
    EXPECT_EQ(last.back(), "« Hit any key to return to system » : appuyez sur une touche pour quitter le programme.");

    // The title, BRAVO and the stop's prompt, each begun and ended.
    EXPECT_EQ(listener.waits, (std::vector<bool>{true, false, true, false, true, false}));
    ASSERT_EQ(listener.shown.size(), 2u);
    EXPECT_EQ(listener.shown[0], (std::array<int, 3>{1, 17, 0}));
    EXPECT_EQ(listener.shown[1][0], 2);
}

TEST(DrillReport, ChangesNothingOnTheScreen) {
    // Nobody told, told with the explanations, told without them (a class test).
    HeadlessSession plain;
    scriptSession(plain);
    HeadlessSession told;
    Listener listener;
    told.drill.report.addObserver(listener);
    scriptSession(told);
    HeadlessSession toldWithout;
    Listener listenerWithout;
    toldWithout.drill.report.addObserver(listenerWithout);
    toldWithout.drill.report.setExplaining(false);
    scriptSession(toldWithout);
    const auto status = plain.runProgram();
    EXPECT_EQ(status, told.runProgram());
    EXPECT_EQ(status, toldWithout.runProgram());
    EXPECT_EQ(rowsOf(plain), rowsOf(told));
    EXPECT_EQ(rowsOf(plain), rowsOf(toldWithout));
    EXPECT_FALSE(listener.meanings.empty());
    EXPECT_FALSE(listener.explanations.empty());
    EXPECT_TRUE(listenerWithout.explanations.empty()) << "nothing explained in a class test";
    EXPECT_EQ(listener.meanings, listenerWithout.meanings);

    // In the scripted mode, the transcript, with a refused line and a wrong c among the keys.
    const std::string input = " 2\r2,5\r30\r34\r51\r34\r51\r";
    HeadlessSession plainFilter({.redirectedInput = input, .outputRedirected = true});
    HeadlessSession toldFilter({.redirectedInput = input, .outputRedirected = true});
    HeadlessSession toldFilterWithout({.redirectedInput = input, .outputRedirected = true});
    Listener filterListener;
    toldFilter.drill.report.addObserver(filterListener);
    toldFilterWithout.drill.report.addObserver(listenerWithout);
    toldFilterWithout.drill.report.setExplaining(false);
    const auto filterStatus = plainFilter.runProgram();
    EXPECT_EQ(filterStatus, toldFilter.runProgram());
    EXPECT_EQ(filterStatus, toldFilterWithout.runProgram());
    EXPECT_EQ(plainFilter.streams.output(), toldFilter.streams.output());
    EXPECT_EQ(plainFilter.streams.output(), toldFilterWithout.streams.output());
    EXPECT_FALSE(filterListener.explanations.empty());
}

TEST(DrillReport, ANumberReadsAsTheScreenWritesIt) {
    struct Case {
        float value;
        const char* text;
    };
    const Case cases[] = {{2, "2"}, {91, "91"}, {-5, "-5"}, {12.5f, "12.5"}, {1e7f, "1E+07"}, {0, "0"}};
    for (const Case& c : cases) EXPECT_EQ(readableNumber(Single::fromFloat(c.value)), c.text) << c.value;
}

}  // namespace
