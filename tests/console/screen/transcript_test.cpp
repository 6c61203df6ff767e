// SPDX-License-Identifier: GPL-3.0-or-later
// The transcript's lines from buffers against the general way, the text written then its line end:
// every length of the buffer's text, a buffer full to its last byte included.
#include "console/screen/transcript.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "support/headless_session.h"

namespace console {
namespace {

using test_support::HeadlessSession;
using test_support::SessionOptions;

TEST(Transcript, ALineFromABufferIsItsTextAndLineEnd) {
    for (const bool lent : {false, true}) {
        for (std::size_t n = 0; n <= 16; ++n) {
            SCOPED_TRACE(std::to_string(n) + (lent ? ", lent buffers" : ""));
            std::array<char, 16> bytes;
            for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>('a' + i);
            const std::string text(bytes.data(), n);
            HeadlessSession fromBuffer(SessionOptions{.outputRedirected = true, .lentBuffers = lent});
            HeadlessSession general(SessionOptions{.outputRedirected = true, .lentBuffers = lent});
            fromBuffer.screen().transcript.writeLineFromBuffer(bytes, n);
            general.screen().transcript.writeText(text);
            general.screen().transcript.newLine();
            EXPECT_EQ(fromBuffer.streams.output(), general.streams.output());
            EXPECT_EQ(fromBuffer.screen().transcript.outputColumn, 1);
        }
    }
}

}  // namespace
}  // namespace console
