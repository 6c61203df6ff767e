// SPDX-License-Identifier: GPL-3.0-or-later
// The record as CSV: the exact bytes of a session's rows, and what a field does to a text.

#include "drill/record/record_csv.h"

#include <gtest/gtest.h>

#include "support/fake_clock.h"

namespace {

using namespace std::chrono_literals;
using drill::Coefficient;
using console::Single;

// Checks the record's CSV byte for byte: the header, whole rows and single fields. A SessionRecord
// is told the quiz's events in order, against a clock the test moves by hand, and is then written
// as one row per equation, each opening with the same session columns. Semicolons separate the
// fields and CR LF ends a row.
TEST(RecordCsv, TheHeaderLine) {
    // The byte order mark is a literal of its own because d, e and b are hex digits: joined to
    // "debut", the last escape would go on and take them in.
    EXPECT_EQ(drill::recordHeaderLine,
              "\xEF\xBB\xBF"
              "debut;version;interface;serie;niveau;eleve;equation;compose;x;y;a;b;c;d;refus_a;refus_b;refus_c;refus_d;"
              "essais;duree_s;resolu\r\n");
}

TEST(RecordCsv, OneRowPerEquationTheUnfinishedOneLast) {
    test_support::FakeClock clock;
    clock.local = {2025, 11, 4, 8, 5, 9};
    drill::SessionRecord record(clock, {"1.0.0", "fenetre", 12, 1, "O'Brien; \"Jo\""});
    record.equationShown(1, 1, 1);
    // Nothing has been typed yet, so these four refusals count neither as an attempt nor against a
    // slot: the row ends up with 2 attempts and one refusal, for a.
    record.attemptEnded({true, true, true, true});
    record.valueTyped(Coefficient::a, Single::fromFloat(2));
    record.valueTyped(Coefficient::c, Single::fromFloat(1));
    record.valueTyped(Coefficient::d, Single::fromFloat(2));
    record.valueTyped(Coefficient::b, Single::fromFloat(2));
    record.attemptEnded({true, false, false, false});
    record.valueTyped(Coefficient::a, Single::fromFloat(1));
    clock.advance(59999ms);  // whole seconds: 59.999 s is 59
    record.attemptEnded({false, false, false, false});
    record.equationSolved();
    record.equationShown(2, 5, 1);
    clock.advance(61s);
    record.sessionEnded();

    const std::string session = "2025-11-04 08:05:09;1.0.0;fenetre;12;1;\"O'Brien; \"\"Jo\"\"\";";
    EXPECT_EQ(drill::recordRows(record), session + "1;CH4;1;4;1;2;1;2;1;0;0;0;2;59;oui\r\n" + session +
                                               "2;C5H12;5;12;;;;;0;0;0;0;0;61;non\r\n");
    // An equation not solved keeps its right coefficients to itself.
    EXPECT_EQ(drill::recordRow(record, record.equations().back()), session + "2;C5H12;5;12;;;;;0;0;0;0;0;61;non\r\n");

    // With no series the column is empty; with no equation there are no rows.
    drill::SessionRecord alone(clock, {"1.0.0", "script", std::nullopt, 3, ""});
    EXPECT_EQ(drill::recordRows(alone), "");
    alone.equationShown(1, 30, 1);
    // The start time is the same although two minutes have passed: advance moves the durations,
    // not the local time.
    EXPECT_EQ(drill::recordRows(alone), "2025-11-04 08:05:09;1.0.0;script;;3;;1;C30H62;30;62;;;;;0;0;0;0;0;0;non\r\n");
}

TEST(RecordCsv, AFieldIsQuotedGuardedAndWellFormed) {
    struct Case {
        std::string_view text;
        std::string_view field;
    };
    // A semicolon, comma, quote, tab, CR or LF puts the field in quotes. An apostrophe goes before
    // a text that starts with a tab, CR or LF, or whose first character after spaces is a sign
    // such as = or @, which a spreadsheet could take for a formula. Each byte that is not valid
    // UTF-8 becomes U+FFFD, so the encoded surrogate ED A0 80 gives three.
    const Case cases[] = {
        {"", ""},
        {"Zoé", "Zoé"},
        {"a;b", "\"a;b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"two\r\nlines", "\"two\r\nlines\""},
        {"line\n", "\"line\n\""},
        {"=1+2", "'=1+2"},
        {"+33 6", "'+33 6"},
        {"-2", "'-2"},
        {"@SUM(A1)", "'@SUM(A1)"},
        {"=A1;B1", "\"'=A1;B1\""},
        {"a=b", "a=b"},
        {" =1", "' =1"},
        {"   @x", "'   @x"},
        {" a=1", " a=1"},
        {"\t=1", "\"'\t=1\""},
        {"\r\n-1", "\"'\r\n-1\""},
        {"\nLéa", "\"'\nLéa\""},
        {"Martin, Léa", "\"Martin, Léa\""},
        {"  ", "  "},
        {"caf\xE9", "caf\xEF\xBF\xBD"},
        {"\xC3(\xED\xA0\x80", "\xEF\xBF\xBD(\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"\xF0\x9F\x99\x82", "\xF0\x9F\x99\x82"},
        {"tab\there", "\"tab\there\""},
    };
    for (const Case& c : cases) EXPECT_EQ(drill::csvField(c.text), c.field) << c.text;
}

}  // namespace
