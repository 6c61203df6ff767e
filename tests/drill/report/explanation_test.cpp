// SPDX-License-Identifier: GPL-3.0-or-later
// The explanations after each check, through real attempts on chosen compounds; the lines said of
// a refused entry; and the counts that never give a right coefficient away.

#include "drill/report/explanation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/machine/code_page_437.h"
#include "console/platform/panel_text.h"
#include "drill/quiz/quiz_state.h"
#include "drill/right_answers.h"
#include "support/compound_draws.h"
#include "support/headless_session.h"

namespace {

using namespace console;
using Lines = std::vector<std::string>;

// Plays scripted attempts on chosen compounds and compares the report's French explanation, line
// for line, with the expected text. Attempts ties a headless session, the quiz state and a
// recording observer together: draw() must come first, as it fixes the compound and starts the
// equation, then each attempt() feeds keys to one round of questions and checks. The lines in
// force at the end come from explanation(), while the observer keeps those told along the way,
// which a later check replaces. The later tests skip the session and call the text functions
// directly with made-up facts or refused lines.
struct Told : drill::DrillObserver {
    // The views are copied into strings of the test's own, because they need not stay valid once
    // the report changes its text. An empty explanation is kept too, as an empty entry.
    void explanationChanged(std::span<const std::string_view> lines) override { told.emplace_back(lines.begin(), lines.end()); }
    std::vector<Lines> told;
};

// A session at the quiz's first equation, as the driver has it, the report told to a test.
struct Attempts {
    Attempts() {
        session.enterQuizMode();
        state.equationNumber = Single::fromFloat(1);
        state.failedAttempts = Single::fromFloat(1);
        session.drill.report.addObserver(observer);
    }
    // The compound is CxH2(x+k): x = 3 and k = 1 give C3H8, x = 3 and k = 0 give C3H6. The random
    // state is set anew before each start, so the compound does not depend on how many numbers
    // earlier equations used up. The quiz state is left alone, which is what carries the old
    // answers over to the next equation.
    void draw(int x, int k) {
        session.random().randomState = test_support::stateDrawing(x, k);
        drill::startEquation(session.drill, state);
    }
    // The string holds all the keys of one attempt, each value ended by \r, in the order the drill
    // asks: a, c, d, then b. Later attempts ask only for what was refused, so "8\r" is enough when
    // c alone is wrong.
    void attempt(const std::string& typed) {
        session.type(typed);
        drill::runAttempt(session.drill, state);
        // A key left over means that the drill asked for fewer values than the case supposes; it
        // would otherwise be read by the next attempt and spoil its result.
        EXPECT_TRUE(session.host.scriptDone()) << typed;
    }
    // Returns owned strings, so that a test can set the lines aside and compare them after further
    // attempts have changed the report.
    Lines explanation() const {
        const auto lines = session.drill.report.explanation();
        return {lines.begin(), lines.end()};
    }

    test_support::HeadlessSession session;
    drill::QuizState state = drill::makeQuizState();
    Told observer;
};

struct Compound {
    int x, k;
};

// One scenario of the table. The equations are played in turn in a single session, so the second
// one starts with the answers to the first, and the name tells the failing case apart.
struct Case {
    const char* name;
    // Each equation drawn with the attempts made on it; the first attempt of the program and of
    // each equation asks nothing.
    std::vector<std::pair<Compound, std::vector<std::string>>> equations;
    Lines expected;  // after the last attempt
};

// With H = 2(x + k): 2(4 + 1) = 10 for C4H10, 2(2 + 1) = 6 for C2H6, 2(3 + 0) = 6 for C3H6.
const Compound c3h8{3, 1}, c4h10{4, 1}, c2h6{2, 1}, c3h6{3, 0};

// The texts are exact, so a change of wording in the report must be made here as well. An accepted
// value stands bare, a refused one with its letter and origin, as "(b = 14, tapé)"; where c was
// refused, b is judged against that c. For C4H10, c = 9 lets b = 14 pass, since 14 x 2 = 28 = 9 x
// 2 + 10; once c is 8 the right side is 26 and b falls. The doubled and half cases balance too,
// yet are refused, so their lines mark all four values as typed.
const Case cases[] = {
    {"a wrong a", {{c3h8, {"", "2\r3\r4\r5\r"}}},
     {"Carbone : à gauche (a = 2, tapé) x 3 = 6 ; à droite 3 ; pas autant.",
      "Hydrogène : à gauche (a = 2, tapé) x 8 = 16 ; à droite 4 x 2 = 8 ; pas autant.",
      "Oxygène : à gauche 5 x 2 = 10 ; à droite 3 x 2 + 4 = 10 ; autant des deux côtés.",
      "a est refusé : a doit être le plus petit nombre entier qui donne des nombres entiers pour b, c et d."}},
    {"a wrong c, and a b that fits neither", {{c3h8, {"", "1\r4\r4\r7\r"}}},
     {"Carbone : à gauche 1 x 3 = 3 ; à droite c = 4 (tapé) : 4 ; pas autant.",
      "Hydrogène : à gauche 1 x 8 = 8 ; à droite 4 x 2 = 8 ; autant des deux côtés.",
      "Oxygène : à gauche (b = 7, tapé) x 2 = 14 ; à droite (c = 4, tapé) x 2 + 4 = 12 ; pas autant.",
      "c est refusé : chaque CO2 porte un atome C, donc c doit porter autant d'atomes C qu'il y en a à gauche.",
      "b est refusé : il est vérifié avec le c tapé ; chaque O2 porte 2 atomes O, et b x 2 doit faire autant "
      "d'atomes O qu'à droite (c x 2 + d)."}},
    {"a wrong d that counts the H atoms one by one", {{c3h8, {"", "1\r3\r8\r5\r"}}},
     {"Carbone : à gauche 1 x 3 = 3 ; à droite 3 ; autant des deux côtés.",
      "Hydrogène : à gauche 1 x 8 = 8 ; à droite (d = 8, tapé) x 2 = 16 ; pas autant.",
      "Oxygène : à gauche 5 x 2 = 10 ; à droite 3 x 2 + (d = 8, tapé) = 14 ; pas autant.",
      "d est refusé : chaque H2O porte 2 atomes H ; d compte les atomes H par paires, pas un par un."}},
    {"a wrong d", {{c3h8, {"", "1\r3\r5\r5\r"}}},
     {"Carbone : à gauche 1 x 3 = 3 ; à droite 3 ; autant des deux côtés.",
      "Hydrogène : à gauche 1 x 8 = 8 ; à droite (d = 5, tapé) x 2 = 10 ; pas autant.",
      "Oxygène : à gauche 5 x 2 = 10 ; à droite 3 x 2 + (d = 5, tapé) = 11 ; pas autant.",
      "d est refusé : chaque H2O porte 2 atomes H, donc d doit porter, par paires, autant d'atomes H qu'il y en "
      "a à gauche."}},
    {"a right b refused because c is wrong", {{c4h10, {"", "2\r9\r10\r13\r"}}},
     {"Carbone : à gauche 2 x 4 = 8 ; à droite c = 9 (tapé) : 9 ; pas autant.",
      "Hydrogène : à gauche 2 x 10 = 20 ; à droite 10 x 2 = 20 ; autant des deux côtés.",
      "Oxygène : à gauche (b = 13, tapé) x 2 = 26 ; à droite (c = 9, tapé) x 2 + 10 = 28 ; pas autant.",
      "c est refusé : chaque CO2 porte un atome C, donc c doit porter autant d'atomes C qu'il y en a à gauche.",
      "b est refusé parce qu'il est vérifié avec le c tapé, qui est faux : même un bon b est refusé tant que c "
      "n'est pas corrigé."}},
    {"a b that fits a wrong c passes", {{c4h10, {"", "2\r9\r10\r14\r"}}},
     {"Carbone : à gauche 2 x 4 = 8 ; à droite c = 9 (tapé) : 9 ; pas autant.",
      "Hydrogène : à gauche 2 x 10 = 20 ; à droite 10 x 2 = 20 ; autant des deux côtés.",
      "Oxygène : à gauche 14 x 2 = 28 ; à droite (c = 9, tapé) x 2 + 10 = 28 ; autant des deux côtés.",
      "c est refusé : chaque CO2 porte un atome C, donc c doit porter autant d'atomes C qu'il y en a à gauche.",
      "b va avec le c tapé, qui est refusé : b passe pour l'instant, mais il sera vérifié de nouveau quand c sera "
      "corrigé."}},
    {"then c put right refuses it", {{c4h10, {"", "2\r9\r10\r14\r", "8\r"}}},
     {"Carbone : à gauche 2 x 4 = 8 ; à droite 8 ; autant des deux côtés.",
      "Hydrogène : à gauche 2 x 10 = 20 ; à droite 10 x 2 = 20 ; autant des deux côtés.",
      "Oxygène : à gauche (b = 14, tapé) x 2 = 28 ; à droite 8 x 2 + 10 = 26 ; pas autant.",
      "b avait été accepté avec l'ancien c, qui était faux ; maintenant que c est juste, b est vérifié de nouveau "
      "et il ne va plus : il est refusé."}},
    {"all doubled", {{c3h8, {"", "2\r6\r8\r10\r"}}},
     {"Carbone : à gauche (a = 2, tapé) x 3 = 6 ; à droite c = 6 (tapé) : 6 ; autant des deux côtés.",
      "Hydrogène : à gauche (a = 2, tapé) x 8 = 16 ; à droite (d = 8, tapé) x 2 = 16 ; autant des deux côtés.",
      "Oxygène : à gauche (b = 10, tapé) x 2 = 20 ; à droite (c = 6, tapé) x 2 + (d = 8, tapé) = 20 ; autant des "
      "deux côtés.",
      "Ces valeurs équilibrent l'équation, mais ce ne sont pas les plus petits nombres entiers : elles sont toutes "
      "multipliées par 2. Divisez-les toutes par 2."}},
    {"b a half", {{c2h6, {"", "1\r2\r3\r3.5\r"}}},
     {"Carbone : à gauche (a = 1, tapé) x 2 = 2 ; à droite c = 2 (tapé) : 2 ; autant des deux côtés.",
      "Hydrogène : à gauche (a = 1, tapé) x 6 = 6 ; à droite (d = 3, tapé) x 2 = 6 ; autant des deux côtés.",
      "Oxygène : à gauche (b = 3.5, tapé) x 2 = 7 ; à droite (c = 2, tapé) x 2 + (d = 3, tapé) = 7 ; autant des "
      "deux côtés.",
      "a = 1 est refusé : avec un seul C2H6, les atomes O à placer à droite seraient en nombre impair, et b serait "
      "une moitié, pas un nombre entier ; il faut alors doubler tous les coefficients, a compris.",
      "c est refusé : il suit le a tapé, qui est refusé ; c doit porter autant d'atomes C que la gauche avec le bon a.",
      "d est refusé : il suit le a tapé, qui est refusé ; d doit porter autant d'atomes H que la gauche avec le bon a.",
      "b = 3.5 est une moitié : un coefficient est un nombre entier ; pour en faire un nombre entier, il faut "
      "doubler tous les coefficients, a compris."}},
    {"values carried from the previous equation", {{c4h10, {"", "2\r8\r10\r13\r"}}, {c3h6, {""}}},
     {"Les réponses de l'équation d'avant sont vérifiées sur celle-ci :",
      "Carbone : à gauche 2 x 3 = 6 ; à droite c = 8 (équation d'avant) : 8 ; pas autant.",
      "Hydrogène : à gauche 2 x 6 = 12 ; à droite (d = 10, équation d'avant) x 2 = 20 ; pas autant.",
      "Oxygène : à gauche (b = 13, équation d'avant) x 2 = 26 ; à droite (c = 8, équation d'avant) x 2 + (d = 10, "
      "équation d'avant) = 26 ; autant des deux côtés.",
      "c est refusé : chaque CO2 porte un atome C, donc c doit porter autant d'atomes C qu'il y en a à gauche.",
      "d est refusé : chaque H2O porte 2 atomes H, donc d doit porter, par paires, autant d'atomes H qu'il y en "
      "a à gauche.",
      "b est refusé : il est vérifié avec le c de l'équation d'avant ; chaque O2 porte 2 atomes O, et b x 2 doit "
      "faire autant d'atomes O qu'à droite (c x 2 + d)."}},
    {"solved", {{c3h8, {"", "1\r3\r4\r5\r"}}},
     {"Carbone : à gauche 1 x 3 = 3 ; à droite 3 ; autant des deux côtés.",
      "Hydrogène : à gauche 1 x 8 = 8 ; à droite 4 x 2 = 8 ; autant des deux côtés.",
      "Oxygène : à gauche 5 x 2 = 10 ; à droite 3 x 2 + 4 = 10 ; autant des deux côtés.",
      "Tout est juste : autant d'atomes de chaque sorte des deux côtés."}},
    {"an equation solved at its first check", {{c3h8, {"", "1\r3\r4\r5\r"}}, {c3h8, {""}}},
     {"Les réponses de l'équation d'avant sont vérifiées sur celle-ci :",
      "Carbone : à gauche 1 x 3 = 3 ; à droite 3 ; autant des deux côtés.",
      "Hydrogène : à gauche 1 x 8 = 8 ; à droite 4 x 2 = 8 ; autant des deux côtés.",
      "Oxygène : à gauche 5 x 2 = 10 ; à droite 3 x 2 + 4 = 10 ; autant des deux côtés.",
      "Elles vont aussi pour celle-ci : tout est juste."}},
};

TEST(Explanation, SaysAfterEachCheckWhatEachSideHoldsAndWhyACoefficientWasRefused) {
    for (const Case& c : cases) {
        // A fresh session for each case: answers, failed attempts and the once-only instructions
        // would otherwise leak from one case into the next.
        Attempts run;
        for (const auto& [compound, attempts] : c.equations) {
            run.draw(compound.x, compound.k);
            for (const std::string& typed : attempts) run.attempt(typed);
        }
        // Compared only after the last attempt; a mismatch is reported under the case's name and
        // the remaining cases still run.
        EXPECT_EQ(run.explanation(), c.expected) << c.name;
    }
}

// The expected lines are the instructions, taken from the drill itself, followed by the atom
// counts with bare letters, because no slot has a value yet. The test then goes on to a second
// equation to see that the instructions do not come back.
TEST(Explanation, TheFirstCheckGivesTheInstructionsOnceAndTheSlotsByTheirLetters) {
    Attempts run;
    run.draw(4, 1);
    run.attempt("");
    std::string instructions;
    drill::appendInstructions(instructions);
    Lines expected;
    for (const std::string_view line : drill::linesOf(instructions)) expected.emplace_back(line);
    for (const char* line : {"Carbone : à gauche a x 4 ; à droite c.", "Hydrogène : à gauche a x 10 ; à droite d x 2.",
                             "Oxygène : à gauche b x 2 ; à droite c x 2 + d.",
                             "Rien n'est encore tapé : les quatre coefficients sont à trouver."}) {
        expected.emplace_back(line);
    }
    EXPECT_EQ(run.explanation(), expected);
    // This has to stop the test if the count is wrong, since the next check reads the first entry.
    ASSERT_EQ(run.observer.told.size(), 2u) << "the equation's screen, empty, then its first check";
    EXPECT_TRUE(run.observer.told[0].empty());

    // 2, 8, 10, 13 solve C4H10: 2 x 4 = 8 C, 2 x 10 = 10 x 2 H, and 13 x 2 = 8 x 2 + 10 = 26 O.
    // The same compound is then drawn again, so that a second equation has its own first check.
    run.attempt("2\r8\r10\r13\r");
    run.draw(4, 1);
    run.attempt("");
    int withInstructions = 0;
    // An explanation is taken to hold the instructions when its first line is theirs. The test for
    // emptiness must come first, as front() of an empty vector is undefined.
    for (const Lines& told : run.observer.told) withInstructions += !told.empty() && told.front() == expected.front();
    EXPECT_EQ(withInstructions, 1) << "said once, at the first check of the program";
}

// A refused line's lines follow the check's, until a number is taken.
TEST(Explanation, ARefusedLineIsSaidAfterTheCheckUntilANumberIsTaken) {
    Attempts run;
    run.draw(3, 1);
    run.attempt("");
    const Lines afterCheck = run.explanation();
    // "2,5" is refused and a is asked again, so five lines are typed for four values; 1, 3, 4, 5
    // then solve C3H8.
    run.attempt("2,5\r1\r3\r4\r5\r");
    bool seen = false;
    for (const Lines& told : run.observer.told) {
        // A refused line adds exactly two lines, what was refused and what to type, so the size
        // alone picks out these explanations from the others told.
        if (told.size() != afterCheck.size() + 2) continue;
        seen = true;
        EXPECT_EQ(Lines(told.begin(), told.begin() + static_cast<long>(afterCheck.size())), afterCheck);
        EXPECT_EQ(told.back(), "Le séparateur décimal est le point : 2.5");
    }
    // Without this the test would pass even if no explanation of that size had ever been told, as
    // the loop would check nothing.
    EXPECT_TRUE(seen);
    EXPECT_EQ(run.explanation().back(), "Tout est juste : autant d'atomes de chaque sorte des deux côtés.");
}

// The kind of refusal is handed in by the table, not worked out by parsing, so this covers the
// choice of words alone.
TEST(Explanation, ALineThatIsNotANumberGetsItsReason) {
    using Kind = ParseOutcome::Kind;
    const std::string redo = "« Redo from start » veut dire « recommencez la ligne »";
    struct LineCase {
        std::string typed;
        Kind why;
        Lines expected;
    };
    // The advice depends on the line: one comma gets the corrected number, 2.5, while two commas
    // get only the rule, as no single number can be meant. Blanks count as an empty line. The byte
    // 0x17 must come out as its code page 437 glyph, ↨. Of 30 sevens and an x only the first 20
    // characters are quoted, yet the reason still finds the letter beyond the cut.
    const LineCase lineCases[] = {
        {"2,5", Kind::refused, {"« 2,5 » n'est pas un nombre : " + redo + ".", "Le séparateur décimal est le point : 2.5"}},
        {"1,2,3", Kind::refused,
         {"« 1,2,3 » n'est pas un nombre : " + redo + ".", "Pas de virgule dans un nombre : le séparateur décimal est le point."}},
        {"deux", Kind::refused, {"« deux » n'est pas un nombre : " + redo + ".", "Un coefficient s'écrit en chiffres, sans lettres."}},
        {"", Kind::refused, {"La ligne vide est refusée : " + redo + ".", "Tapez un nombre, puis Entrée."}},
        {"   ", Kind::refused, {"La ligne vide est refusée : " + redo + ".", "Tapez un nombre, puis Entrée."}},
        {"2 3", Kind::refused,
         {"« 2 3 » n'est pas un nombre : " + redo + ".", "Tapez un seul nombre, en chiffres, sans espace au milieu ni autre signe."}},
        {"\x17", Kind::refused,
         {"« ↨ » n'est pas un nombre : " + redo + ".", "Tapez un seul nombre, en chiffres, sans espace au milieu ni autre signe."}},
        {"1E99", Kind::overflow,
         {"« 1E99 » est refusé : « Overflow » veut dire « nombre trop grand », et " + redo + ".",
          "Un coefficient est un petit nombre entier."}},
        {"99999%", Kind::typeMismatch,
         {"« 99999% » est refusé : « Type mismatch » veut dire que le nombre ne va pas avec le signe % ou & qui le "
          "suit, et " + redo + ".",
          "Tapez le nombre seul, sans % ni & à la fin."}},
        {std::string(30, '7') + "x", Kind::refused,
         {"« " + std::string(20, '7') + "... » n'est pas un nombre : " + redo + ".", "Un coefficient s'écrit en chiffres, sans lettres."}},
    };
    for (const LineCase& c : lineCases) {
        std::string said;
        drill::explainRefusedLine(c.typed, c.why, said);
        const auto lines = drill::linesOf(said);
        EXPECT_EQ(Lines(lines.begin(), lines.end()), c.expected) << c.typed;
        // The closing newline lets further text be appended to the same string without running
        // into the last line, as the code page test below does.
        EXPECT_TRUE(said.ends_with('\n'));
    }
}

// The atoms are counted, but no line says what a coefficient must be: every right value appears
// only as a count of atoms or as a value the checks took.
TEST(Explanation, NoLineGivesARightCoefficient) {
    // Goes through 30 x 3 - 2 = 88 compounds, with all four slots holding a typed value that is
    // wrong for each of them.
    for (int x = 1; x <= 30; ++x) {
        for (int k = -1; k <= 1; ++k) {
            // With one carbon only CH4 is a compound of the drill: k = 0 would give CH2, and k =
            // -1 no hydrogen at all.
            if (x == 1 && k != 1) continue;
            const drill::Coefficients right = drill::rightCoefficients(x, k);
            drill::CheckFacts facts{.carbonCount = x, .familyOffset = k};
            // 100 is above every right coefficient in this range; the largest is b = 91, for
            // C30H62, where 91 x 2 = 60 x 2 + 62. A line that repeats the typed value can
            // therefore not be mistaken for one that gives the answer.
            for (auto& slot : facts.slots) slot = {drill::ValueOrigin::typed, 100, true};
            std::string said;
            drill::explainCheck(facts, said);
            for (const std::string_view line : drill::linesOf(said)) {
                for (const auto& [name, value] : {std::pair{'a', right.a}, {'b', right.b}, {'c', right.c}, {'d', right.d}}) {
                    // The character after the number matters: without it a right a = 1 would be
                    // found inside "a = 100". The space and the comma are the two forms the lines
                    // use, "c = 4 (tapé)" and "(a = 2, tapé)".
                    EXPECT_EQ(line.find(std::string(1, name) + " = " + std::to_string(value) + " "), std::string::npos) << line;
                    EXPECT_EQ(line.find(std::string(1, name) + " = " + std::to_string(value) + ","), std::string::npos) << line;
                }
            }
        }
    }
}

// The window draws the explanations in code page 437's glyphs: every character they use is there.
TEST(Explanation, EveryCharacterIsOneCodePage437Has) {
    std::string said;
    drill::appendInstructions(said);
    for (const Case& c : cases) {
        for (const std::string& line : c.expected) said += line + "\n";
    }
    drill::CheckFacts facts{.carbonCount = 2, .familyOffset = 1};
    // Carried values that are not whole bring in wording, and a decimal point, that typed whole
    // numbers would not.
    for (auto& slot : facts.slots) slot = {drill::ValueOrigin::carried, 1.5, true};
    drill::explainCheck(facts, said);
    // Each kind is crossed with each line, 3 x 5 = 15 texts, even where the real entry would not
    // give that kind for that line; only the characters matter here.
    for (const auto why : {ParseOutcome::Kind::refused, ParseOutcome::Kind::overflow, ParseOutcome::Kind::typeMismatch}) {
        for (const char* typed : {"2,5", "", "abc", "1,2,3", "2 3"}) drill::explainRefusedLine(typed, why, said);
    }
    for (const int code : {0x800D, 62, 5, 6, 7, 11, 13, 57, 99}) {
        said += std::string(drill::explainStop(static_cast<std::uint16_t>(code))) + "\n";
    }
    said += drill::explainStopKeyPrompt();
    const auto lines = drill::linesOf(said);
    // The lines are UTF-8, where one accented letter takes several bytes; the rows hold whole
    // characters as char32_t, which is what the code page lookup needs.
    for (const std::u32string& row : console::platform::wrappedRows(lines, 1000)) {
        for (const char32_t character : row) {
            // A failure prints the character's code point as a number, since the character itself
            // may not be displayable.
            EXPECT_TRUE(console::machine::codePage437Of(character).has_value()) << static_cast<std::uint32_t>(character);
        }
    }
}

}  // namespace
