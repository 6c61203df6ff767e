// SPDX-License-Identifier: GPL-3.0-or-later
// The --utf8 streams: UTF-8 outside, code page 437 inside, both ways.

#include "app/utf8_streams.h"

#include <gtest/gtest.h>

#include <string>

#include "console/machine/code_page_437.h"
#include "support/child_process.h"
#include "support/memory_streams.h"
#include "support/scripted_quiz.h"

namespace {

using console::platform::ReadStatus;

// Every byte from 80h up as the UTF-8 of the character it shows; the others as they are.
std::string upperHalfAsUtf8(const std::string& bytes) {
    std::string out;
    for (const char c : bytes) {
        // char may be signed, and 82h would then be negative and pass the test below as a plain
        // byte. The cast gives the range 0 to 255.
        const auto byte = static_cast<std::uint8_t>(c);
        out += byte < 0x80 ? std::string(1, c) : console::machine::utf8OfCodePage437(byte);
    }
    return out;
}

// Drains the wrapped streams one byte at a time and returns what came through. The loop ends at
// the first status that is not a byte, and that status must be atEnd, so a read error cannot pass
// for a plain end of input.
std::string readAll(const std::string& input, ReadStatus atEnd = ReadStatus::end) {
    test_support::MemoryStreams memory;
    memory.redirectInput(input);
    if (atEnd == ReadStatus::error) memory.failReadsAfterInput();
    app::Utf8Streams streams(memory);
    std::string got;
    for (;;) {
        const auto result = streams.readByte();
        if (result.status != ReadStatus::byte) {
            // A wrong status is recorded without stopping, so the caller still compares the bytes
            // gathered so far.
            EXPECT_EQ(result.status, atEnd);
            return got;
        }
        got += static_cast<char>(result.byte);
    }
}

TEST(Utf8Streams, InputUtf8BecomesCodePage437AndOtherBytesPass) {
    struct Case {
        const char* name;
        std::string input;
        std::string expected;
    };
    // Literals are split where a hex digit follows an escape, since the escape would swallow it:
    // C3h and then A. In the broken sequence E2 C3 A9, C3h cannot continue E2h, so E2h passes as
    // it is and C3 A9 starts afresh and becomes 82h.
    const Case cases[] = {
        {"ASCII and the control bytes", "12\r\x03\x1b\x7f", "12\r\x03\x1b\x7f"},
        {"two-byte characters", "\xC3\xA9\xC3\xAA\xC3\x87\xC2\xA0", "\x82\x88\x80\xFF"},
        {"three-byte characters", "\xE2\x96\x88\xE2\x82\xA7", "\xDB\x9E"},
        {"characters code page 437 lacks are dropped", "a\xE2\x82\xAC" "b\xF0\x9F\x94\xA5" "c\xC3\x80", "abc"},
        {"a symbol of a control code is not a key", "\xE2\x98\xBA" "d", "d"},
        {"code page 437 bytes as they are", "\x82\x88", "\x82\x88"},
        {"a lead byte before a byte that is no continuation", "\xC3" "A\xE2\x96" "B", "\xC3" "A\xE2\x96" "B"},
        {"a broken sequence before a whole one", "\xE2\xC3\xA9", "\xE2\x82"},
        {"overlong forms, surrogates and values past 10FFFFh", "\xC0\x80\xE0\x80\x80\xED\xA0\x80\xF4\x90\x80\x80",
         "\xC0\x80\xE0\x80\x80\xED\xA0\x80\xF4\x90\x80\x80"},
        {"a sequence cut by the end of input", "x\xE2\x96", "x\xE2\x96"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(readAll(c.input), c.expected);
    }
    SCOPED_TRACE("a sequence cut by a read error");
    // F0 9F opens a four-byte character that never completes. Both held bytes must come out before
    // the error is reported.
    EXPECT_EQ(readAll("\xF0\x9F", ReadStatus::error), "\xF0\x9F");
}

TEST(Utf8Streams, OutputBytesFrom80hBecomeTheirCharacters) {
    test_support::MemoryStreams memory;
    memory.redirectOutput();
    app::Utf8Streams streams(memory);
    std::string all;
    for (int byte = 0; byte < 256; ++byte) all += static_cast<char>(byte);
    streams.write(all);
    streams.write("l'\x82quation\r\n\a");
    EXPECT_EQ(memory.output(), upperHalfAsUtf8(all) + "l'\xC3\xA9quation\r\n\a");
    // Checks the lower half against the bytes themselves, without relying on the helper that built
    // the expected text above.
    EXPECT_EQ(memory.output().substr(0, 128), all.substr(0, 128));
}

TEST(Utf8Streams, AScriptedSessionSpeaksUtf8BothWays) {
    // The title's key typed as "€é": the euro sign is dropped and é is one key, so the session
    // goes on as if one byte had been typed.
    const scripted_quiz::Session session = scripted_quiz::scriptedSession(2, scripted_quiz::rightAnswer);
    // The script's first byte is cut off below and replaced, which is right only if it is the key
    // for the title's wait.
    ASSERT_EQ(session.input.front(), scripted_quiz::keyForWaits);
    // Makes sure the transcript holds a byte from 80h up. With plain ASCII the converted and
    // unconverted outputs would be equal and the comparison would show nothing.
    ASSERT_NE(session.transcript.find("l'\x82quation"), std::string::npos);
    child_process::Options options;
    options.arguments = {"--utf8"};
    // Five bytes stand for one key: E2 82 AC is dropped and C3 A9 arrives as the single byte 82h.
    options.input = "\xE2\x82\xAC\xC3\xA9" + session.input.substr(1);
    options.environment = {"PATH=/usr/bin:/bin", "LC_ALL=C"};
    const child_process::Result result = child_process::run(COMBUSTION_EXECUTABLE, options);
    ASSERT_TRUE(result.exited);
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.error, "");
    EXPECT_EQ(result.output, upperHalfAsUtf8(session.transcript));
    EXPECT_NE(result.output.find("l'\xC3\xA9quation"), std::string::npos);
}

}  // namespace
