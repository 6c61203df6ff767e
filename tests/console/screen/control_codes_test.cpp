// SPDX-License-Identifier: GPL-3.0-or-later
// The control-code test a word at a time against the general way, a test of each byte: every
// length up to 40 with one byte of each kind at every place, and bytes past a buffer's text.
#include "console/screen/control_codes.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

namespace console {
namespace {

bool eachByteTested(std::string_view text) {
    for (const char c : text) {
        if (static_cast<std::uint8_t>(c) < 0x20) return true;
    }
    return false;
}

TEST(ControlCodes, TheWordTestIsTheTestOfEachByte) {
    // Below 20h, and the bytes around the edge and the top bit that a word's subtraction could mislead.
    constexpr std::uint8_t kinds[] = {0x00, 0x01, 0x07, 0x0D, 0x1F, 0x20, 0x21, 0x7F, 0x80, 0x9F, 0xA0, 0xFF};
    for (std::size_t length = 0; length <= 40; ++length) {
        for (const std::uint8_t filler : {std::uint8_t{'a'}, std::uint8_t{0x20}, std::uint8_t{0xFF}}) {
            const std::string plain(length, static_cast<char>(filler));
            EXPECT_EQ(holdsControlCode(plain), eachByteTested(plain)) << length;
            for (std::size_t at = 0; at < length; ++at) {
                for (const std::uint8_t kind : kinds) {
                    std::string text = plain;
                    text[at] = static_cast<char>(kind);
                    ASSERT_EQ(holdsControlCode(text), eachByteTested(text))
                        << "length " << length << ", byte " << int{kind} << " at " << at;
                }
            }
        }
    }
}

TEST(ControlCodes, ABufferCountsTheBytesOfItsTextOnly) {
    for (std::size_t n = 0; n <= 16; ++n) {
        for (std::size_t at = 0; at < 16; ++at) {
            std::array<char, 16> bytes;
            bytes.fill('x');
            bytes[at] = '\r';
            EXPECT_EQ(holdsControlCode(bytes, n), at < n) << "text of " << n << ", CR at " << at;
        }
    }
}

}  // namespace
}  // namespace console
