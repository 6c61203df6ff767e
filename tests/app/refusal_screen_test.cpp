// SPDX-License-Identifier: GPL-3.0-or-later
// The lines of a refusal as the window shows them: cut between words, never past the screen.

#include "app/refusal_screen.h"

#include <gtest/gtest.h>

namespace {

TEST(RefusalScreen, LinesAreCutBetweenWordsAndALongWordWhereTheLineEnds) {
    const std::string path = "/home/eleve/un/chemin/bien/trop/long/pour/une/ligne/bilan.csv";
    const std::vector<std::string> lines =
        app::refusalLines("le dossier « " + path + " » n'existe pas : le bilan ne peut pas y être écrit");
    std::string joined;
    for (const std::string& line : lines) {
        EXPECT_LE(line.size(), 38u) << line;
        EXPECT_FALSE(line.empty());
        joined += line;
    }
    EXPECT_EQ(lines.front(), "le dossier \xAE");
    EXPECT_EQ(lines[1], path.substr(0, 38)) << "a word longer than a line fills it";
    EXPECT_NE(joined.find("y \x88tre \x82" "crit"), std::string::npos) << "é and ê in code page 437";
    // A word that ends exactly at the line's end leaves no room for the next one.
    EXPECT_EQ(app::refusalLines(std::string(38, 'a') + " b"), (std::vector<std::string>{std::string(38, 'a'), "b"}));
}

}  // namespace
