// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/screen/prepared_lines.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "console/failure/error_codes.h"
#include "console/failure/failure.h"
#include "support/headless_session.h"

namespace {

using namespace console;
using test_support::HeadlessSession;
using test_support::SessionOptions;

// The prepared lines are held to the plain way of printing the same texts, a locate and a
// printLine for each. One helper runs either route in a fresh session and gathers all that the run
// leaves behind; the test runs each case both ways and compares the results field by field. The
// expected values thus come from the plain route, and only the last check spells out bytes. The
// first two places share row 10, so one print returns to a row it has already ended.
constexpr std::array<LinePlace, 3> places = {{{10, 1}, {10, 12}, {11, 30}}};

// A stopCode of 0 means that no Failure was caught. The other fields are filled in either case, so
// a refused run can be compared up to the point where it stopped.
struct Outcome {
    std::string output;
    std::vector<std::string> rows;
    int cursorRow = 0;
    int cursorColumn = 0;
    int outputColumn = 0;
    std::uint16_t stopCode = 0;
};

// What a session ends with after `before`, then the lines printed twice with their texts changed
// between, by the prepared lines or by their locates and printLines.
Outcome printed(const SessionOptions& options, const std::function<void(TextScreen&)>& before,
                const std::array<std::string, 3>& first, const std::array<std::string, 3>& second,
                bool prepared) {
    HeadlessSession session(options);
    session.enterQuizMode();
    TextScreen& screen = session.screen();
    // Room for three lines with texts of up to four characters; the longest texts in the cases,
    // such as "abcd", fill that capacity.
    PreparedLines<3, 4> lines(places);
    const auto print = [&](const std::array<std::string, 3>& texts) {
        if (prepared) {
            // All the texts are set before anything is printed, whereas the plain route below goes
            // line by line. Both must still leave the same bytes behind when a line is refused.
            for (std::size_t i = 0; i < texts.size(); ++i) lines.setText(i, texts[i]);
            lines.print(screen);
        } else {
            for (std::size_t i = 0; i < texts.size(); ++i) {
                screen.locate(places[i].row, places[i].column);
                screen.printLine(texts[i]);
            }
        }
    };
    Outcome outcome;
    try {
        before(screen);
        // The same texts go out twice, then changed ones, so the second pass meets lines already
        // printed and the third has to replace their texts, shorter or longer. A Failure skips the
        // passes that remain.
        print(first);
        print(first);
        print(second);
    } catch (const Failure& failure) {
        outcome.stopCode = failure.code;
    }
    // Read after the catch, so that what was written before a refusal is part of the comparison.
    outcome.output = session.streams.output();
    for (int row = 1; row <= 25; ++row) outcome.rows.push_back(session.row(row));
    outcome.cursorRow = screen.cursorRow;
    outcome.cursorColumn = screen.cursorColumn;
    outcome.outputColumn = screen.transcript.outputColumn;
    return outcome;
}

TEST(PreparedLinesTest, PrintWhatTheirLocatesAndPrintLinesPrint) {
    const auto nothing = [](TextScreen&) {};
    struct Case {
        const char* name;
        SessionOptions options;
        std::function<void(TextScreen&)> before;
        std::array<std::string, 3> first;
        std::array<std::string, 3> second;
    };
    const SessionOptions redirected{.outputRedirected = true, .lentBuffers = true};
    const SessionOptions scripted{.redirectedInput = "", .outputRedirected = true, .lentBuffers = true};
    // The 38 dots leave 2 of the 40 columns of the output line: "a " just fits there, while "abcd"
    // has to begin a new line. The control codes matter because such bytes can't be counted as one
    // printed column each.
    const Case cases[] = {
        {"redirected, at a line's start", redirected, nothing, {"a ", "13", "d "}, {"2", "b ", "10"}},
        {"the scripted mode", scripted, nothing, {"a ", "13", "d "}, {"2", "b ", "10"}},
        {"redirected, in the middle of an output line",
         redirected,
         [](TextScreen& s) { s.writeText(std::string(38, '.')); },
         {"a ", "13", "d "},
         {"2", "b ", "10"}},
        {"redirected, near the end of an output line, where the first text does not fit",
         redirected,
         [](TextScreen& s) { s.writeText(std::string(38, '.')); },
         {"abcd", "13", "d "},
         {"2", "b ", "10"}},
        {"a control code", redirected, nothing, {"a ", "1\x07", "d "}, {"a\r", "b ", "\t"}},
        {"an empty text", redirected, nothing, {"", "13", "d "}, {"2", "", ""}},
        {"texts of the capacity", redirected, nothing, {"abcd", "13", "d "}, {"2", "b ", "wxyz"}},
        {"the output's buffer nearly full",
         redirected,
         [](TextScreen& s) { s.printLine(std::string(50, '-')); },
         {"a ", "13", "d "},
         {"2", "b ", "10"}},
        {"not redirected: drawn", {}, nothing, {"a ", "13", "d "}, {"2", "b ", "10"}},
        {"the bottom row of the window", redirected, [](TextScreen& s) { s.windowBottom = 10; }, {"a ", "1", "d "},
         {"2", "b ", "10"}},
        {"the row too narrow", redirected, [](TextScreen& s) { s.columns = 20; }, {"a ", "1", "d "}, {"2", "b ", "1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each route gets its own session, so neither sees the other's cursor, output or screen.
        const Outcome expected = printed(c.options, c.before, c.first, c.second, false);
        const Outcome got = printed(c.options, c.before, c.first, c.second, true);
        EXPECT_EQ(got.output, expected.output);
        EXPECT_EQ(got.rows, expected.rows);
        EXPECT_EQ(got.cursorRow, expected.cursorRow);
        EXPECT_EQ(got.cursorColumn, expected.cursorColumn);
        EXPECT_EQ(got.outputColumn, expected.outputColumn);
        EXPECT_EQ(got.stopCode, expected.stopCode);
    }
    // The last two cases are refused locates: the lines before the refused one are written.
    const Outcome narrow = printed(redirected, [](TextScreen& s) { s.columns = 20; }, {"a ", "1", "d "},
                                   {"2", "b ", "1"}, true);
    // With 20 columns the places at columns 1 and 12 are accepted and the one at column 30 is
    // refused, already in the first pass.
    EXPECT_EQ(narrow.stopCode, errors::illegalFunctionCall);
    // The two lines written take 4 and 3 bytes. Comparing up to 9 bytes, two more than those 7,
    // also shows that nothing of the third line followed.
    EXPECT_EQ(narrow.output.substr(0, 9), "a \r\n1\r\n") << narrow.output;
}

}  // namespace
