// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <new>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "console/failure/error_codes.h"
#include "console/failure/failure.h"
#include "console/keyboard/key_source.h"
#include "console/keyboard/read_number.h"
#include "console/screen/display_mode.h"
#include "console/screen/text_screen.h"
#include "support/headless_session.h"

namespace {

using namespace console;
using test_support::HeadlessSession;
using test_support::SessionOptions;

// The tests that compare whole reports mask the address with this pattern. The last test checks
// the addresses themselves.
const std::regex reportAddress("[0-9A-F]{4}:[0-9A-F]{4}");

// Fills a text to the 40 columns of a screen row. The text may have at most 40 characters, as the
// subtraction is unsigned and would wrap round to a huge count.
std::string padded(const std::string& text) { return text + std::string(40 - text.size(), ' '); }

struct StopCase {
    const char* name;
    // A plain function pointer, so the lambdas in the tables cannot capture anything and work on
    // the console they are given.
    void (*entry)(Console&);
    std::string keys;                     // typed before the stop
    std::vector<std::string> rowsAtStop;  // rows 1 up, as the stop leaves them; XXXX:XXXX for the address
    bool keyPrompt;
    int status;
};

// The first report line, "Illegal function call in module COMBUSTN", is exactly 40 characters
// long, so it needs no padding and the address falls on the next row. The break's text instead
// follows the typed 12 on the entry's own row. A closing blank row checks that nothing was written
// below.
const StopCase stopCases[] = {
    {"statement error",
     [](Console& c) {
         setScreenMode(c.screen, 1);
         c.screen.locate(0, 1);
     },
     "",
     {padded(""), "Illegal function call in module COMBUSTN", padded(" at address XXXX:XXXX"), padded(""),
      padded("Hit any key to return to system"), padded("")},
     true, 1},
    {"break in an entry",
     [](Console& c) {
         setScreenMode(c.screen, 1);
         c.screen.locate(3, 1);
         readNumber(c.screen, c.keys, "a= ");
     },
     "12\x03",
     {padded(""), padded(""), padded("a= ? 12*Break*"), padded("Hit any key to return to system"), padded("")},
     true, 0},
    {"start-up error",
     [](Console& c) {
         setScreenMode(c.screen, 1);
         raiseFailure(0x9800, {});
     },
     "",
     {padded(""), padded("Requires DOS 2.10 or later"), padded("")},
     false, 1},
};

std::vector<std::string> topRows(const HeadlessSession& session, std::size_t count) {
    std::vector<std::string> rows;
    for (std::size_t r = 1; r <= count; ++r) {
        // The mask has nine characters like the address it replaces, so a row keeps its width of
        // 40 and still matches the padded text.
        rows.push_back(std::regex_replace(session.row(static_cast<int>(r)), reportAddress, "XXXX:XXXX"));
    }
    return rows;
}

// No key is scripted after the stop, so a case with a key prompt stays waiting and run gives no
// status. That leaves the report on the screen for comparison, before the start display comes
// back.
TEST(FrameStopOnTheConsole, ShowsTheReportAndTheKeyPromptThenWaitsForAKey) {
    for (const StopCase& c : stopCases) {
        SCOPED_TRACE(c.name);
        HeadlessSession session;
        session.type(c.keys);
        const std::optional<int> status = session.run(c.entry);
        EXPECT_EQ(topRows(session, c.rowsAtStop.size()), c.rowsAtStop);
        if (c.keyPrompt) {
            EXPECT_EQ(status, std::nullopt) << "the stop waits for a key that never comes";
            EXPECT_GE(session.host.pausedMilliseconds(), 200);
            EXPECT_LE(session.host.pausedMilliseconds(), 300);
        } else {
            EXPECT_EQ(status, c.status);
            EXPECT_EQ(session.host.pausedMilliseconds(), 0);
            EXPECT_EQ(session.pc.video.mode(), 4) << "a start-up error puts nothing back";
        }
    }
}

// The same cases with a key to answer the prompt, so that run now returns the status of the table.
// The start-up error is passed over because it has no prompt.
TEST(FrameStopOnTheConsole, AKeyEndsThePromptAndTheStartDisplayComesBack) {
    for (const StopCase& c : stopCases) {
        if (!c.keyPrompt) continue;
        SCOPED_TRACE(c.name);
        HeadlessSession session;
        session.type(c.keys);
        // Typed straight after, the key would be type-ahead that the prompt discards.
        session.host.scriptWait(1);
        session.type("x");
        EXPECT_EQ(session.run(c.entry), c.status);
        EXPECT_TRUE(session.host.scriptDone()) << "the key is consumed";
        EXPECT_EQ(session.pc.video.mode(), 3) << "the start's BIOS mode";
        // Mode 1 gave the cases 40 columns, so 80 shows that the width came back along with the
        // mode.
        EXPECT_EQ(session.pc.video.columns(), 80);
    }
}

struct RedirectedCase {
    const char* name;
    void (*entry)(Console&);
    std::string output;  // XXXX:XXXX for the address
    int status;
};

TEST(FrameStopRedirected, WritesTheReportToStandardOutputWithoutPromptAndGivesTheStatus) {
    // A failure number without a message still gets a full report, as 200 does with "Unprintable
    // error". A start-up error prints its message alone, without module, address or closing line
    // end, whereas a bad_alloc with the same message gets the full form.
    const RedirectedCase cases[] = {
        {"statement error", [](Console&) { raiseFailure(errors::illegalFunctionCall, places::division); },
         "\r\nIllegal function call in module COMBUSTN at address XXXX:XXXX\r\n", 1},
        {"input past end of file", [](Console&) { raiseFailure(errors::inputPastEndOfFile, places::division); },
         "\r\nInput past end of file in module COMBUSTN at address XXXX:XXXX\r\n", 1},
        {"statement error without a message", [](Console&) { raiseFailure(200, places::division); },
         "\r\nUnprintable error in module COMBUSTN at address XXXX:XXXX\r\n", 1},
        {"code that is no error number", [](Console&) { raiseFailure(0x4000, places::division); },
         "\r\nUnprintable error in module COMBUSTN at address XXXX:XXXX\r\n", 1},
        {"start-up error", [](Console&) { raiseFailure(0x9802, places::division); }, "\r\nOut of memory", 1},
        {"allocation failure", [](Console&) { throw std::bad_alloc(); },
         "\r\nOut of memory in module COMBUSTN at address XXXX:XXXX\r\n", 1},
        {"break", [](Console& c) {
             c.screen.writeText("a= ? 1");
             raiseBreak();
         },
         "a= ? 1*Break*", 0},
        {"end of input in a key wait", [](Console& c) {
             // Nothing in the loop leaves it: the case ends when pollKey meets the end of the
             // redirected input and raises the stop.
             for (;;) c.keys.pollKey();
         },
         "", 0},
        {"quiet stop", [](Console&) { raiseEndOfInput(); }, "", 0},
    };
    for (const RedirectedCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The empty redirected input is at its end from the first read.
        HeadlessSession session(SessionOptions{.redirectedInput = "", .outputRedirected = true});
        EXPECT_EQ(session.run(c.entry), c.status);
        const std::string output = std::regex_replace(session.streams.output(), reportAddress, "XXXX:XXXX");
        EXPECT_EQ(output, c.output);
        // The report's line, kept for standard error; a break and a quiet stop are no reports.
        const std::string reported = c.status == 0 ? "" : std::regex_replace(output, std::regex("\r\n"), "");
        // The kept line is the output without its line ends: "\r\nOut of memory" is kept as "Out
        // of memory". With status 0 it must stay empty, even though a break did write to the
        // output.
        EXPECT_EQ(std::regex_replace(session.program.frame.reportLine, reportAddress, "XXXX:XXXX"), reported);
        EXPECT_GE(session.streams.flushes(), 1) << "standard output is flushed at the stop";
        // The pause belongs to the key prompt, and redirected output has no prompt.
        EXPECT_EQ(session.host.pausedMilliseconds(), 0);
    }
}

TEST(FrameStopRedirected, ReadErrorOnStandardInputIsDeviceIoError) {
    const RedirectedCase cases[] = {
        {"in a key wait", [](Console& c) {
             for (;;) c.keys.pollKey();
         },
         "\r\nDevice I/O error in module COMBUSTN at address XXXX:XXXX\r\n", 1},
        {"in an entry", [](Console& c) { readNumber(c.screen, c.keys, "a= "); },
         "a= ? \r\nDevice I/O error in module COMBUSTN at address XXXX:XXXX\r\n", 1},
    };
    for (const RedirectedCase& c : cases) {
        SCOPED_TRACE(c.name);
        HeadlessSession session(SessionOptions{.redirectedInput = "12", .outputRedirected = true});
        // Set before the run, so that the two bytes 12 are delivered first and the next read
        // fails. In the entry case the expected output shows the prompt without those digits.
        session.streams.failReadsAfterInput();
        EXPECT_EQ(session.run(c.entry), c.status);
        EXPECT_EQ(std::regex_replace(session.streams.output(), reportAddress, "XXXX:XXXX"), c.output);
    }
}

TEST(FrameStopRedirected, ReportAddressIsFixedForEachPlaceThatFails) {
    // Each call starts a fresh session, so no earlier stop can influence the address. A run that
    // prints none returns "none", which fails the comparison with a readable text.
    auto addressOf = [](void (*entry)(Console&)) {
        HeadlessSession session(SessionOptions{.redirectedInput = "", .outputRedirected = true});
        session.run(entry);
        std::smatch match;
        // The match points into this string, so it has to stay alive until match.str() has copied
        // the address.
        const std::string& output = session.streams.output();
        return std::regex_search(output, match, reportAddress) ? match.str() : std::string("none");
    };
    // Three different failing calls, each with its own fixed address: a row off the screen, a
    // refused screen mode and an entry without input.
    EXPECT_EQ(addressOf([](Console& c) { c.screen.locate(26, 1); }), "4E59:004C") << "the same in every build and version";
    EXPECT_EQ(addressOf([](Console& c) { setScreenMode(c.screen, 2); }), "F4ED:003C");
    EXPECT_EQ(addressOf([](Console& c) { readNumber(c.screen, c.keys, "a= "); }), "FDC3:0058") << "input past end of file";
}

}  // namespace
