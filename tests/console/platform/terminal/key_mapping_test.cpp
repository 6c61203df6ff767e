// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/platform/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace console::platform {
namespace {

// One read of everything that was waiting, as ncurses' wget_wch() returns it item by item.
using Burst = std::vector<TerminalInput>;

// Characters as wget_wch() gives them: UTF-8 already decoded.
Burst typed(std::string_view utf8) {
    // One item is produced for each code point, not for each byte. Control characters and Esc go
    // through as ordinary characters, so an escape sequence written in a case reaches the decoder
    // piece by piece, for example "\x1b[A" as three items.
    Burst burst;
    // The index moves by whole sequences, so there is no increment in the loop header. The text
    // has to be complete, well-formed UTF-8, because continuation bytes are read without a check
    // against the end.
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        // The lead byte alone gives the length: below 80h is ASCII, below E0h starts two bytes,
        // below F0h three, anything higher four. The é of the cases is C3h A9h, so its length is
        // 2.
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        // The shift leaves just the payload bits of the lead byte: a mask of 1Fh for two bytes,
        // 0Fh for three and 07h for four.
        char32_t c = length == 1 ? lead : lead & (0x7Fu >> length);
        // Each continuation byte adds six bits. For € (E2h 82h ACh) the lead gives 2h, the next
        // byte makes it 82h, and the last one 20ACh.
        for (std::size_t k = 1; k < length; ++k) c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3Fu);
        burst.push_back(TerminalInput::ofCharacter(c));
        i += length;
    }
    return burst;
}

// A burst of one item, carrying a key that ncurses has already decoded, under the name ncurses
// gives it, such as "KEY_F(1)" or "kLFT5".
Burst key(std::string name) { return {TerminalInput::ofKeyCode(std::move(name))}; }

// Joins two bursts into one, with no end of input between them. That matters after Esc:
// typed("\x1b") + key("KEY_LEFT") is expected to give Alt+Left, 9B00, while an Esc in a burst of
// its own stands as the Esc key.
Burst operator+(Burst a, const Burst& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A row of the table: the input split into bursts, and the keys that all of them together must
// give. The split is part of the input, since Esc followed by "a" means Alt+A in one burst and two
// separate keys in two.
struct Case {
    std::string what;
    std::vector<Burst> bursts;  // each ends with nothing more waiting
    // In the order they come out, over all bursts; empty where the input must be dropped
    // altogether.
    std::vector<machine::BiosKey> expected;
};

// Turns keys into text, so that a failed comparison prints readable pairs: scan code 1Eh with
// character 61h becomes "1E61 ".
std::string text(const std::vector<machine::BiosKey>& keys) {
    std::string out;
    for (const machine::BiosKey k : keys) {
        // Four hexadecimal digits, a space and the terminating null take six of these eight bytes.
        char pair[8];
        std::snprintf(pair, sizeof pair, "%02X%02X ", k.scan, k.character);
        out += pair;
    }
    // A visible word for an empty list keeps a failure message clear when keys were dropped. Both
    // sides of the comparison pass through here, so two empty lists still compare equal.
    return out.empty() ? "(none)" : out;
}

// Expected pairs are those of a PC BIOS's enhanced keyboard functions: scan code, then character
// (E0h for the separate cursor block, 00h for keys without a character).
const std::vector<Case> cases = {
    // Characters
    {"letters keep their key's scan code", {typed("aZ")}, {{0x1E, 0x61}, {0x2C, 0x5A}}},
    {"digits and the number syntax", {typed("1.5E-3")}, {{0x02, 0x31}, {0x34, 0x2E}, {0x06, 0x35}, {0x12, 0x45}, {0x0C, 0x2D}, {0x04, 0x33}}},
    {"punctuation and space", {typed(" !+/=")}, {{0x39, 0x20}, {0x02, 0x21}, {0x0D, 0x2B}, {0x35, 0x2F}, {0x0D, 0x3D}}},
    {"Enter is CR", {typed("\r")}, {{0x1C, 0x0D}}},
    {"LF is Ctrl+J", {typed("\n")}, {{0x24, 0x0A}}},
    {"7Fh from the terminal is Backspace", {typed("\x7f")}, {{0x0E, 0x08}}},
    {"08h is Backspace too", {typed("\b")}, {{0x0E, 0x08}}},
    {"Tab", {typed("\t")}, {{0x0F, 0x09}}},
    {"Ctrl+C typed is the character 03h", {typed("\x03")}, {{0x2E, 0x03}}},
    {"Ctrl+letters", {typed("\x01\x14\x1a")}, {{0x1E, 0x01}, {0x14, 0x14}, {0x2C, 0x1A}}},
    {"Ctrl+@ (NUL)", {typed(std::string_view("\0", 1))}, {{0x03, 0x00}}},
    {"UTF-8 of code page 437 characters", {typed("éê£")}, {{0x00, 0x82}, {0x00, 0x88}, {0x00, 0x9C}}},
    {"characters outside code page 437 are dropped", {typed("€中x")}, {{0x2D, 0x78}}},

    // Esc and Alt
    {"a lone Esc", {typed("\x1b")}, {{0x01, 0x1B}}},
    {"Esc, then a key typed later", {typed("\x1b"), typed("a")}, {{0x01, 0x1B}, {0x1E, 0x61}}},
    {"Alt+letters", {typed("\x1b" "a"), typed("\x1bZ")}, {{0x1E, 0x00}, {0x2C, 0x00}}},
    {"Alt+digits, Alt+- and Alt+=", {typed("\x1b" "1"), typed("\x1b" "0"), typed("\x1b-"), typed("\x1b=")},
     {{0x78, 0x00}, {0x81, 0x00}, {0x82, 0x00}, {0x83, 0x00}}},
    {"Alt+Ctrl+letter is Alt+letter", {typed("\x1b\x01")}, {{0x1E, 0x00}}},
    {"Alt+Enter, Alt+Backspace, Alt+Tab", {typed("\x1b\r"), typed("\x1b\x7f"), typed("\x1b\t")},
     {{0x1C, 0x00}, {0x0E, 0x00}, {0xA5, 0x00}}},
    {"Alt+Esc", {typed("\x1b\x1b")}, {{0x01, 0x00}}},
    {"Alt+punctuation", {typed("\x1b."), typed("\x1b;")}, {{0x34, 0x00}, {0x27, 0x00}}},
    {"Alt+O, not an escape sequence", {typed("\x1bO")}, {{0x18, 0x00}}},

    // Keys ncurses decodes from the terminal database
    {"arrows", {key("KEY_UP") + key("KEY_DOWN") + key("KEY_LEFT") + key("KEY_RIGHT")},
     {{0x48, 0xE0}, {0x50, 0xE0}, {0x4B, 0xE0}, {0x4D, 0xE0}}},
    {"editing keys", {key("KEY_IC") + key("KEY_DC") + key("KEY_HOME") + key("KEY_END") + key("KEY_PPAGE") + key("KEY_NPAGE")},
     {{0x52, 0xE0}, {0x53, 0xE0}, {0x47, 0xE0}, {0x4F, 0xE0}, {0x49, 0xE0}, {0x51, 0xE0}}},
    {"Ctrl with arrows, Home, End, PgUp, PgDn",
     {key("kLFT5") + key("kRIT5") + key("kHOM5") + key("kEND5") + key("kPRV5") + key("kNXT5")},
     {{0x73, 0xE0}, {0x74, 0xE0}, {0x77, 0xE0}, {0x75, 0xE0}, {0x84, 0xE0}, {0x76, 0xE0}}},
    {"Ctrl+Up and Ctrl+Del", {key("kUP5") + key("kDC5")}, {{0x8D, 0xE0}, {0x93, 0xE0}}},
    {"Alt+Left and Alt+Home", {key("kLFT3") + key("kHOM3")}, {{0x9B, 0x00}, {0x97, 0x00}}},
    {"Shift with the cursor keys is the plain key",
     {key("KEY_SLEFT") + key("KEY_SR") + key("KEY_SHOME") + key("kDN") + key("kNXT2")},
     {{0x4B, 0xE0}, {0x48, 0xE0}, {0x47, 0xE0}, {0x50, 0xE0}, {0x51, 0xE0}}},
    {"Backspace, keypad Enter, Shift+Tab", {key("KEY_BACKSPACE") + key("KEY_ENTER") + key("KEY_BTAB")},
     {{0x0E, 0x08}, {0xE0, 0x0D}, {0x0F, 0x00}}},
    {"keypad with Num Lock off", {key("KEY_A1") + key("KEY_C3") + key("KEY_B2")}, {{0x47, 0xE0}, {0x51, 0xE0}}},
    {"F1 to F12", {key("KEY_F(1)") + key("KEY_F(10)") + key("KEY_F(11)") + key("KEY_F(12)")},
     {{0x3B, 0x00}, {0x44, 0x00}, {0x85, 0x00}, {0x86, 0x00}}},
    {"Shift+F1 to F12 are F13 to F24", {key("KEY_F(13)") + key("KEY_F(22)") + key("KEY_F(24)")},
     {{0x54, 0x00}, {0x5D, 0x00}, {0x88, 0x00}}},
    {"Ctrl+F1 to F12 are F25 to F36", {key("KEY_F(25)") + key("KEY_F(35)") + key("KEY_F(36)")},
     {{0x5E, 0x00}, {0x89, 0x00}, {0x8A, 0x00}}},
    {"Ctrl+Shift+F is Ctrl+F", {key("KEY_F(37)")}, {{0x5E, 0x00}}},
    {"Alt+F1 to F12 are F49 to F60", {key("KEY_F(49)") + key("KEY_F(58)") + key("KEY_F(60)")},
     {{0x68, 0x00}, {0x71, 0x00}, {0x8C, 0x00}}},
    {"Esc before a decoded key is Alt", {typed("\x1b") + key("KEY_LEFT"), typed("\x1b") + key("KEY_F(1)")},
     {{0x9B, 0x00}, {0x68, 0x00}}},
    {"keys with no PC equivalent are dropped", {key("KEY_F(64)") + key("KEY_MOUSE") + key("KEY_RESIZE") + key("kLFT9")}, {}},

    // xterm sequences the terminal database lacks, left to us as characters
    {"cursor keys before keypad-transmit", {typed("\x1b[A\x1b[D\x1b[H\x1b[F")},
     {{0x48, 0xE0}, {0x4B, 0xE0}, {0x47, 0xE0}, {0x4F, 0xE0}}},
    {"Home, Ins, Del, End, PgUp, PgDn as vt220 keys", {typed("\x1b[1~\x1b[2~\x1b[3~\x1b[4~\x1b[5~\x1b[6~\x1b[7~\x1b[8~")},
     {{0x47, 0xE0}, {0x52, 0xE0}, {0x53, 0xE0}, {0x4F, 0xE0}, {0x49, 0xE0}, {0x51, 0xE0}, {0x47, 0xE0}, {0x4F, 0xE0}}},
    {"Ctrl with the cursor block", {typed("\x1b[1;5D\x1b[1;5C\x1b[1;5H\x1b[1;5F\x1b[5;5~\x1b[6;5~")},
     {{0x73, 0xE0}, {0x74, 0xE0}, {0x77, 0xE0}, {0x75, 0xE0}, {0x84, 0xE0}, {0x76, 0xE0}}},
    {"Alt with the cursor block", {typed("\x1b[1;3A\x1b[3;3~")}, {{0x98, 0x00}, {0xA3, 0x00}}},
    {"F1 to F4 in SS3 form", {typed("\x1bOP\x1bOQ\x1bOR\x1bOS")}, {{0x3B, 0x00}, {0x3C, 0x00}, {0x3D, 0x00}, {0x3E, 0x00}}},
    {"F5 to F12", {typed("\x1b[15~\x1b[17~\x1b[21~\x1b[23~\x1b[24~")},
     {{0x3F, 0x00}, {0x40, 0x00}, {0x44, 0x00}, {0x85, 0x00}, {0x86, 0x00}}},
    {"function keys with Shift, Ctrl and Alt", {typed("\x1b[1;2P\x1b[1;5S\x1b[15;3~\x1b[24;2~\x1b[23;5~\x1b[24;3~")},
     {{0x54, 0x00}, {0x61, 0x00}, {0x6C, 0x00}, {0x88, 0x00}, {0x89, 0x00}, {0x8C, 0x00}}},
    {"old modifier form of xterm", {typed("\x1bO5P")}, {{0x5E, 0x00}}},
    {"Meta counts as Alt", {typed("\x1b[1;9D")}, {{0x9B, 0x00}}},
    {"Shift+Tab", {typed("\x1b[Z")}, {{0x0F, 0x00}}},
    {"keypad Enter and keypad characters in application mode", {typed("\x1bOM\x1bOp\x1bOy\x1bOn\x1bOk")},
     {{0xE0, 0x0D}, {0x0B, 0x30}, {0x0A, 0x39}, {0x34, 0x2E}, {0x0D, 0x2B}}},
    {"Esc before a sequence is Alt", {typed("\x1b\x1b[D")}, {{0x9B, 0x00}}},
    {"unknown and private sequences are dropped", {typed("\x1b[99~\x1b[<0;3;4M\x1b[Iq")}, {{0x10, 0x71}}},
    {"a sequence cut off by a character: the character stands", {typed("\x1b[1\x03")}, {{0x2E, 0x03}}},
    {"an introducer with nothing after it is Alt with it", {typed("\x1b[")}, {{0x1A, 0x00}}},
    {"keys typed fast come out in order", {typed("12\r\x1b[3~x")},
     {{0x02, 0x31}, {0x03, 0x32}, {0x1C, 0x0D}, {0x53, 0xE0}, {0x2D, 0x78}}},
};

// Plays each row the way a terminal would deliver it, burst by burst, and compares the complete
// output. Extra, missing and reordered keys all fail, not just wrong pairs.
TEST(KeyMapping, TerminalInputBecomesTheBiosPairsOfAPc) {
    for (const Case& c : cases) {
        // A new decoder for each row, so that an unfinished sequence in one cannot change how the
        // next is read.
        KeyDecoder decoder;
        // Declared outside the burst loop because keys add up over the whole row: "Esc, then a key
        // typed later" expects 011B from its first burst and 1E61 from its second.
        std::vector<machine::BiosKey> keys;
        for (const Burst& burst : c.bursts) {
            // The decoder appends to the list instead of returning a key, because items and keys
            // do not match one to one: the three characters of "\x1b[A" give a single pair, and a
            // character outside code page 437 gives none.
            for (const TerminalInput& input : burst) decoder.feed(input, keys);
            // Has to follow every burst, not just the last. It tells the decoder that nothing more
            // is waiting, which settles input that could still have grown: an Esc alone becomes
            // 011B, and "\x1b[" becomes Alt with the bracket, 1A00.
            decoder.endOfInput(keys);
        }
        // EXPECT and not ASSERT, so one run reports every row that fails, each named by its
        // description.
        EXPECT_EQ(text(keys), text(c.expected)) << c.what;
    }
}

}  // namespace
}  // namespace console::platform
