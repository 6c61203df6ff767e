// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/keyboard/key_source.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "console/failure/error_codes.h"
#include "console/frame/program_frame.h"
#include "console/platform/program_stop.h"
#include "support/headless_session.h"

namespace {

using namespace console;
using machine::BiosKey;
using test_support::HeadlessSession;
using test_support::SessionOptions;

// Renders each byte as two hex digits and a blank, so twoWith(0x3B) reads "00 3B " and a failed
// comparison shows NUL and control bytes that plain text would hide. An empty string becomes
// "(empty)", which keeps "no key" visible in a failure message.
std::string hex(const std::string& bytes) {
    std::string out;
    for (const char b : bytes) {
        // Two digits, the blank and the terminating NUL fill these four bytes exactly; a longer
        // format needs a larger buffer, or snprintf cuts the text.
        char two[4];
        // The step through unsigned char matters where char is signed: 82h would otherwise widen
        // to FFFFFF82h and be cut to "FFF" by the four-byte buffer.
        std::snprintf(two, sizeof two, "%02X ", static_cast<unsigned>(static_cast<unsigned char>(b)));
        out += two;
    }
    return out.empty() ? "(empty)" : out;
}

// Turns an optional key into text, so that tests compare and print one string for class, code and
// scan, with "dropped" for an empty optional. F1, for instance, gives "Named 20 scan 3B".
std::string describe(const std::optional<KeyCode>& key) {
    if (!key) return "dropped";
    // The value of the key class is the index, so these names must stand in the order of the
    // KeyClass enumerators. A class added there without a name here would read past the end of the
    // array.
    static const char* const classes[] = {"Character", "Named", "Edit", "Extended"};
    char text[48];
    std::snprintf(text, sizeof text, "%s %02X scan %02X", classes[static_cast<int>(key->keyClass)],
                  static_cast<unsigned>(key->code), static_cast<unsigned>(key->scan));
    return text;
}

// Scan code first, then the character, as four hex digits: {0x1E, 'a'} gives "1E61". Both halves
// stay visible even if the character is 00h or E0h.
std::string pairText(BiosKey key) {
    char pair[8];
    std::snprintf(pair, sizeof pair, "%02X%02X", static_cast<unsigned>(key.scan), static_cast<unsigned>(key.character));
    return pair;
}

// This and the three makers after it return an optional, so that a table row can hold either a key
// or `dropped` in the same column. The arguments are the translated code first and the scan code
// second, the reverse of the order in a BiosKey.
std::optional<KeyCode> character(std::uint8_t code, std::uint8_t scan) { return KeyCode{KeyClass::character, code, scan}; }
std::optional<KeyCode> named(std::uint8_t code, std::uint8_t scan) { return KeyCode{KeyClass::named, code, scan}; }
std::optional<KeyCode> edit(std::uint8_t code, std::uint8_t scan) { return KeyCode{KeyClass::edit, code, scan}; }
// An extended key has no code of its own: the code is fixed at 0 and the scan code alone tells one
// such key from another.
std::optional<KeyCode> extended(std::uint8_t scan) { return KeyCode{KeyClass::extended, 0, scan}; }
const std::optional<KeyCode> dropped;

// The count constructor yields a string of length one even for 00h, which a conversion from a C
// string would turn into an empty one.
std::string one(std::uint8_t c) { return std::string(1, static_cast<char>(c)); }
// The text that a poll reports for a key without a character: a NUL and then the scan code. The
// initializer list keeps the leading NUL as a counted byte; a string built from a plain literal
// would end there.
std::string twoWith(std::uint8_t scan) { return std::string{'\0', static_cast<char>(scan)}; }

// One key and what the two ways of reading must make of it. The columns differ on purpose: F1 is
// stored as 3B00h, is delivered as a named key with code 20h, and is polled as the bytes 00 3B, so
// the poll text follows the scan code and not the translated code.
struct TranslationCase {
    const char* what;
    BiosKey key;
    std::optional<KeyCode> keyCode;  // what keys.keyWaiting() and keys.takeKey() deliver
    std::string pollText;            // what keys.pollKey() reports for the same key
    // Defaults to true, so a row names it only to go through the standard functions, where the
    // same pair can come out differently: keypad Enter keeps scan E0h with the enhanced functions
    // but has scan 1Ch with the standard ones.
    bool enhanced = true;
};

// The pairs as the keyboard BIOS buffer holds them (those of the enhanced functions); the rows
// with `enhanced` false go through the standard functions.
const std::vector<TranslationCase> translationCases = {
    // Characters, with the scan code of their key
    {"letter", {0x1E, 'a'}, character('a', 0x1E), "a"},
    {"digit", {0x08, '7'}, character('7', 0x08), "7"},
    {"Enter", {0x1C, 0x0D}, character(0x0D, 0x1C), one(0x0D)},
    {"Esc", {0x01, 0x1B}, character(0x1B, 0x01), one(0x1B)},
    {"Ctrl+C is a character", {0x2E, 0x03}, character(0x03, 0x2E), one(0x03)},
    {"Backspace", {0x0E, 0x08}, character(0x08, 0x0E), one(0x08)},
    {"Tab", {0x0F, 0x09}, character(0x09, 0x0F), one(0x09)},
    {"Ctrl+Backspace gives 7Fh", {0x0E, 0x7F}, character(0x7F, 0x0E), one(0x7F)},
    {"é from Alt and the keypad", {0x00, 0x82}, character(0x82, 0x00), one(0x82)},
    {"keypad Enter", {0xE0, 0x0D}, character(0x0D, 0xE0), one(0x0D)},
    {"Ctrl+keypad Enter", {0xE0, 0x0A}, character(0x0A, 0xE0), one(0x0A)},
    {"keypad slash", {0xE0, '/'}, character('/', 0xE0), "/"},

    // Markers: characters 80h, FEh and FFh pass through the table; FDh is dropped
    {"character 80h", {0x00, 0x80}, named(0x80, 0xFD), one(0x80)},
    {"character FEh", {0x00, 0xFE}, edit(0x10, 0xFE), one(0xFE)},
    {"character FFh", {0x00, 0xFF}, edit(0xFF, 0xFF), one(0xFF)},
    {"character FDh from Alt and the keypad", {0x00, 0xFD}, dropped, ""},
    {"character FDh from a layout's key", {0x29, 0xFD}, dropped, ""},

    // Named keys
    {"F1", {0x3B, 0x00}, named(0x20, 0x3B), twoWith(0x3B)},
    {"F5", {0x3F, 0x00}, named(0x24, 0x3F), twoWith(0x3F)},
    {"F10", {0x44, 0x00}, named(0x29, 0x44), twoWith(0x44)},
    {"F11", {0x85, 0x00}, named(0x2A, 0x85), twoWith(0x85)},
    {"F12", {0x86, 0x00}, named(0x2B, 0x86), twoWith(0x86)},
    {"Shift+F11", {0x87, 0x00}, named(0x2C, 0x87), twoWith(0x87)},
    {"Ctrl+F12", {0x8A, 0x00}, named(0x2F, 0x8A), twoWith(0x8A)},
    {"Alt+F12", {0x8C, 0x00}, named(0x31, 0x8C), twoWith(0x8C)},
    {"Alt+A", {0x1E, 0x00}, named('A', 0x1E), twoWith(0x1E)},
    {"Alt+M", {0x32, 0x00}, named('M', 0x32), twoWith(0x32)},
    {"Alt+Q", {0x10, 0x00}, named('Q', 0x10), twoWith(0x10)},
    {"Alt+Z", {0x2C, 0x00}, named('Z', 0x2C), twoWith(0x2C)},

    // Edit keys, from the separate cursor block (E0h) and from the keypad (00h)
    {"Ctrl+Left", {0x73, 0xE0}, edit(0x02, 0x73), twoWith(0x73)},
    {"Ctrl+End", {0x75, 0xE0}, edit(0x05, 0x75), twoWith(0x75)},
    {"Ctrl+Right", {0x74, 0x00}, edit(0x06, 0x74), twoWith(0x74)},
    {"Home", {0x47, 0xE0}, edit(0x0B, 0x47), twoWith(0x47)},
    {"keypad Home", {0x47, 0x00}, edit(0x0B, 0x47), twoWith(0x47)},
    {"Ctrl+Home", {0x77, 0xE0}, edit(0x0C, 0x77), twoWith(0x77)},
    {"End", {0x4F, 0xE0}, edit(0x0E, 0x4F), twoWith(0x4F)},
    {"Ins", {0x52, 0xE0}, edit(0x12, 0x52), twoWith(0x52)},
    {"Ctrl+PgDn", {0x76, 0xE0}, edit(0x1A, 0x76), twoWith(0x76)},
    {"Right", {0x4D, 0xE0}, edit(0x1C, 0x4D), twoWith(0x4D)},
    {"Left", {0x4B, 0x00}, edit(0x1D, 0x4B), twoWith(0x4B)},
    {"Up", {0x48, 0xE0}, edit(0x1E, 0x48), twoWith(0x48)},
    {"Down", {0x50, 0xE0}, edit(0x1F, 0x50), twoWith(0x50)},
    {"Del", {0x53, 0xE0}, edit(0x7F, 0x53), twoWith(0x53)},

    // Extended keys, and Shift, Ctrl and Alt with F1 to F10 without a look-up
    {"Ctrl+2", {0x03, 0x00}, extended(0x03), twoWith(0x03)},
    {"Shift+Tab", {0x0F, 0x00}, extended(0x0F), twoWith(0x0F)},
    {"PgUp", {0x49, 0xE0}, extended(0x49), twoWith(0x49)},
    {"PgDn", {0x51, 0x00}, extended(0x51), twoWith(0x51)},
    {"Ctrl+PrtSc", {0x72, 0x00}, extended(0x72), twoWith(0x72)},
    {"Alt+1", {0x78, 0x00}, extended(0x78), twoWith(0x78)},
    {"Alt+=", {0x83, 0x00}, extended(0x83), twoWith(0x83)},
    {"Ctrl+PgUp", {0x84, 0xE0}, extended(0x84), twoWith(0x84)},
    {"Shift+F1", {0x54, 0x00}, extended(0x54), twoWith(0x54)},
    {"Ctrl+F5", {0x62, 0x00}, extended(0x62), twoWith(0x62)},
    {"Alt+F10", {0x71, 0x00}, extended(0x71), twoWith(0x71)},

    // Ctrl+Break: a key for the entry line, never reported by keys.pollKey()
    {"Ctrl+Break", {0x00, 0x00}, edit(0x03, 0x00), ""},

    // Keys with no entry in the table are dropped
    {"Alt+Backspace", {0x0E, 0x00}, dropped, ""},
    {"Alt+Enter", {0x1C, 0x00}, dropped, ""},
    {"Alt+Tab", {0xA5, 0x00}, dropped, ""},
    {"Ctrl+Tab", {0x94, 0x00}, dropped, ""},
    {"Ctrl+Up", {0x8D, 0xE0}, dropped, ""},
    {"Ctrl+Down", {0x91, 0xE0}, dropped, ""},
    {"Alt+Left", {0x9B, 0x00}, dropped, ""},
    {"Alt+PgDn", {0xA1, 0x00}, dropped, ""},
    {"keypad centre", {0x4C, 0x00}, dropped, ""},
    {"Alt+Esc", {0x01, 0x00}, dropped, ""},
    {"Alt+keypad Enter", {0xA6, 0x00}, dropped, ""},

    // E0h and F0h as characters: the mark of an extended key on the enhanced functions
    {"F0h with a scan code", {0x49, 0xF0}, extended(0x49), twoWith(0x49)},
    {"keypad centre as F0h", {0x4C, 0xF0}, dropped, ""},
    {"E0h from Alt and the keypad", {0x00, 0xE0}, dropped, ""},
    {"F0h from Alt and the keypad", {0x00, 0xF0}, dropped, ""},

    // The standard functions give the compatible pairs of an 83/84-key keyboard
    {"standard: letter", {0x1E, 'a'}, character('a', 0x1E), "a", false},
    {"standard: F1", {0x3B, 0x00}, named(0x20, 0x3B), twoWith(0x3B), false},
    {"standard: Up of the cursor block", {0x48, 0xE0}, edit(0x1E, 0x48), twoWith(0x48), false},
    {"standard: PgUp of the cursor block", {0x49, 0xE0}, extended(0x49), twoWith(0x49), false},
    {"standard: keypad Enter", {0xE0, 0x0D}, character(0x0D, 0x1C), one(0x0D), false},
    {"standard: keypad slash", {0xE0, '/'}, character('/', 0x35), "/", false},
    {"standard: E0h from Alt and the keypad", {0x00, 0xE0}, character(0xE0, 0x00), one(0xE0), false},
    {"standard: F0h from Alt and the keypad", {0x00, 0xF0}, character(0xF0, 0x00), one(0xF0), false},
    {"standard: F11", {0x85, 0x00}, dropped, "", false},
    {"standard: Alt+F12", {0x8C, 0x00}, dropped, "", false},
    {"standard: Ctrl+Up", {0x8D, 0xE0}, dropped, "", false},
    {"standard: keypad centre as F0h", {0x4C, 0xF0}, dropped, "", false},
};

// Sends each pair through the key source twice, once by keyWaiting() and takeKey() and once by
// pollKey(). A new session for each row keeps a look-ahead or a buffered key of one row from
// reaching the next.
TEST(KeySourceTest, BiosPairToKeyCodeToPollText) {
    for (const TranslationCase& c : translationCases) {
        HeadlessSession session;
        KeySource& keys = session.keys();
        // Set by hand after construction, so the row decides which BIOS functions are used,
        // whatever the emulated machine reported.
        keys.enhancedKeyboard = c.enhanced;

        session.pc.keyboard.push(c.key);
        std::optional<KeyCode> delivered;
        // takeKey() is called only after keyWaiting() has said yes. For a dropped key it says no,
        // `delivered` stays empty, and describe() turns that into the "dropped" the row expects.
        if (keys.keyWaiting()) delivered = keys.takeKey();
        EXPECT_EQ(describe(delivered), describe(c.keyCode)) << c.what;
        // Holds for dropped rows too: a key without a translation must still leave the buffer, or
        // it would block the keys typed after it.
        EXPECT_TRUE(session.pc.keyboard.empty()) << c.what;

        // The first reading has consumed the pair, so it is pushed again for the poll. Ctrl+Break
        // shows why both are needed: keyWaiting() and takeKey() deliver it as an edit key, while
        // pollKey() reports nothing for it.
        session.pc.keyboard.push(c.key);
        EXPECT_EQ(hex(keys.pollKey()), hex(c.pollText)) << c.what;
        EXPECT_TRUE(session.pc.keyboard.empty()) << c.what << ": the key is taken";
        EXPECT_FALSE(keys.lookAhead) << c.what << ": nothing left for the next reader";
    }
}

// The standard functions' view of the buffer, for the keys that the key source could tell apart
// only by their scan code or not at all.
TEST(KeySourceTest, StandardBiosFunctionsSkipNewKeysAndRemoveTheirMarks) {
    struct Case {
        const char* what;
        BiosKey stored;
        std::optional<BiosKey> standard;  // nothing: skipped
    };
    const Case cases[] = {
        {"keypad Enter", {0xE0, 0x0D}, BiosKey{0x1C, 0x0D}},
        {"Ctrl+keypad Enter", {0xE0, 0x0A}, BiosKey{0x1C, 0x0A}},
        {"keypad slash", {0xE0, '/'}, BiosKey{0x35, '/'}},
        {"Del of the cursor block", {0x53, 0xE0}, BiosKey{0x53, 0x00}},
        {"Ctrl+Left of the cursor block", {0x73, 0xE0}, BiosKey{0x73, 0x00}},
        {"E0h from Alt and the keypad", {0x00, 0xE0}, BiosKey{0x00, 0xE0}},
        {"F0h from Alt and the keypad", {0x00, 0xF0}, BiosKey{0x00, 0xF0}},
        {"Shift+Tab", {0x0F, 0x00}, BiosKey{0x0F, 0x00}},
        {"Alt+=", {0x83, 0x00}, BiosKey{0x83, 0x00}},
        {"Ctrl+PgUp", {0x84, 0xE0}, BiosKey{0x84, 0x00}},
        {"F11", {0x85, 0x00}, std::nullopt},
        {"Ctrl+Up", {0x8D, 0xE0}, std::nullopt},
        {"Alt+Home", {0x97, 0x00}, std::nullopt},
        {"Alt+keypad Enter", {0xA6, 0x00}, std::nullopt},
        {"Alt+Enter", {0x1C, 0x00}, std::nullopt},
        {"Alt+Backspace", {0x0E, 0x00}, std::nullopt},
        {"Alt+Esc", {0x01, 0x00}, std::nullopt},
        {"Alt+.", {0x34, 0x00}, std::nullopt},
        {"keypad centre", {0x4C, 0x00}, std::nullopt},
        {"keypad centre as F0h", {0x4C, 0xF0}, std::nullopt},
    };
    // Each stored pair is read once as the standard functions present it and once as the enhanced
    // functions do. This works on the emulated PC directly, below the key source and its
    // translation.
    for (const Case& c : cases) {
        HeadlessSession session;
        session.pc.keyboard.push(c.stored);
        // The z behind the tested pair tells skipping from finding nothing. For F11 the standard
        // read must step over 8500h and return 2C7Ah; for keypad Enter it returns 1C0Dh and the z
        // stays in the buffer.
        session.pc.keyboard.push({0x2C, 'z'});
        ASSERT_TRUE(session.pc.keyWaiting(false)) << c.what;
        EXPECT_EQ(pairText(session.pc.takeKey(false)), pairText(c.standard.value_or(BiosKey{0x2C, 'z'}))) << c.what;

        // The enhanced functions give every pair as it is stored.
        session.pc.keyboard.clear();
        // The buffer has just been cleared, because the z is still in it whenever the standard
        // read returned the tested pair itself.
        session.pc.keyboard.push(c.stored);
        ASSERT_TRUE(session.pc.keyWaiting(true)) << c.what;
        EXPECT_EQ(pairText(session.pc.takeKey(true)), pairText(c.stored)) << c.what;
    }
}

// Checks how a new key source decides between the BIOS functions: bit 10h of the keyboard flags
// must be set, and the model byte must not be one that rules the enhanced functions out.
TEST(KeySourceTest, EnhancedKeyboardFromModelByteAndKeyboardFlag) {
    struct Case {
        std::uint8_t modelByte;
        std::uint8_t keyboardFlags;
        bool enhanced;
    };
    // EFh has every bit but 10h and gives false, so the other flags do not count. Models FDh and
    // FFh give false even with the bit set, whereas 00h, an unlisted-looking value, follows the
    // flag just as FCh does.
    const Case cases[] = {
        {0xFC, 0x10, true},  {0xFC, 0x00, false}, {0xFC, 0xEF, false}, {0xFC, 0xFF, true},
        {0xF8, 0x10, true},  {0xFA, 0x10, true},  {0xFB, 0x10, true},  {0x00, 0x10, true},
        {0xFE, 0x10, true},  {0xFE, 0x00, false}, {0xFD, 0x10, false}, {0xFF, 0x10, false},
        {0xFF, 0xFF, false},
    };
    for (const Case& c : cases) {
        HeadlessSession session;
        session.pc.bios.modelByte = c.modelByte;
        session.pc.bios.keyboardFlags = c.keyboardFlags;
        // Built after both bytes are in place, since the choice is made during construction. As
        // the object is const, the value tested below is the one the constructor left.
        const KeySource keys(session.pc);
        EXPECT_EQ(keys.enhancedKeyboard, c.enhanced)
            << std::hex << "model " << int{c.modelByte} << ", flags " << int{c.keyboardFlags};
    }
    // No bytes are set here, so this pins down the default machine on which the other tests rely
    // when they do not set enhancedKeyboard themselves.
    HeadlessSession emulated;
    EXPECT_TRUE(emulated.keys().enhancedKeyboard) << "the emulated AT with a 101/102-key keyboard";
}

TEST(KeySourceTest, KeysTypedAheadComeOutInOrderThenPollsFindNothing) {
    HeadlessSession session;
    KeySource& keys = session.keys();
    session.pc.keyboard.push({0x1E, 'a'});
    session.pc.keyboard.push({0x3B, 0x00});
    session.pc.keyboard.push({0x1C, 0x0D});
    // Three waits for the three empty polls of the loop at the end. They are scripted before the
    // first read, yet the buffered keys come out first.
    session.host.scriptWait(3);
    EXPECT_EQ(hex(keys.pollKey()), hex("a"));
    EXPECT_EQ(hex(keys.pollKey()), hex(twoWith(0x3B)));
    EXPECT_EQ(hex(keys.pollKey()), hex(one(0x0D)));
    for (int poll = 0; poll < 3; ++poll) EXPECT_EQ(keys.pollKey(), "") << "poll " << poll;
}

// Separates two kinds of key that yield no text. Ctrl+Break is passed over within a single poll,
// whereas a dropped key uses up its poll, which then returns an empty string.
TEST(KeySourceTest, CtrlBreakAndDroppedKeysNeverEndAWait) {
    HeadlessSession session;
    KeySource& keys = session.keys();
    // Ctrl+Break is thrown away inside the poll, which goes on to the next key.
    session.pc.keyboard.push({0x00, 0x00});
    session.pc.keyboard.push({0x00, 0x00});
    // With two Ctrl+Break pairs ahead of it, this key must still come from the one poll below.
    session.pc.keyboard.push({0x2E, 0x03});
    EXPECT_EQ(hex(keys.pollKey()), hex(one(0x03))) << "Ctrl+C ends a wait like any key";

    // A dropped key makes its poll find nothing; the key after it still comes.
    session.pc.keyboard.push({0x29, 0xFD});
    session.pc.keyboard.push({0xA5, 0x00});
    session.pc.keyboard.push({0x8D, 0xE0});
    session.pc.keyboard.push({0x30, 'b'});
    std::vector<std::string> polls;
    // Four keys, four polls: the three dropped ones cost a poll each and the b comes with the
    // fourth. Had the poll gone on past dropped keys, the b would have come first.
    for (int poll = 0; poll < 4; ++poll) polls.push_back(keys.pollKey());
    EXPECT_EQ(polls, (std::vector<std::string>{"", "", "", "b"}));

    // Ctrl+Break arriving while the program waits, as a host delivers it.
    session.host.script({0x00, 0x00});
    // Nothing follows the Ctrl+Break, so the poll ends empty instead of waiting on for a usable
    // key.
    EXPECT_EQ(keys.pollKey(), "");
    session.host.script({0x00, 0x00});
    session.host.script({0x1F, 's'});
    EXPECT_EQ(keys.pollKey(), "s");
}

// Covers the one-key look-ahead that keyWaiting() fills and that takeKey() and pollKey() both
// empty. A key fetched by one reader must not be lost to another.
TEST(KeySourceTest, AKeyFetchedButNotTakenStaysForTheNextReader) {
    HeadlessSession session;
    KeySource& keys = session.keys();
    session.pc.keyboard.push({0x48, 0xE0});
    session.pc.keyboard.push({0x30, 'b'});
    ASSERT_TRUE(keys.keyWaiting());
    ASSERT_TRUE(keys.keyWaiting()) << "asking again fetches nothing more";
    // Two pairs were pushed and keyWaiting() was called twice, yet one pair is left: the first
    // call moved Up into the look-ahead and the second found it there.
    EXPECT_EQ(session.pc.keyboard.size(), 1u);
    EXPECT_EQ(describe(keys.lookAhead), describe(edit(0x1E, 0x48)));

    // The look-ahead holds the translated key, edit code 1Eh with scan 48h, and the poll must make
    // the bytes 00 48 from it, just as if the pair had come straight from the buffer.
    EXPECT_EQ(hex(keys.pollKey()), hex(twoWith(0x48))) << "the look-ahead first";
    EXPECT_EQ(keys.pollKey(), "b");

    session.pc.keyboard.push({0x2D, 'x'});
    ASSERT_TRUE(keys.keyWaiting());
    EXPECT_EQ(describe(keys.takeKey()), describe(character('x', 0x2D)));
    EXPECT_FALSE(keys.lookAhead) << "taking it empties the look-ahead";
}

TEST(KeySourceTest, RedirectedInputGivesOneByteAPollAndEveryByteIsAKey) {
    // The explicit length of 11 is needed because the second byte is 00h; without it the string
    // would end after the a.
    const std::string input("a\x00\x03\x0D\x1B\x80\xE0\xF0\xFD\xFE\xFF", 11);
    HeadlessSession session(SessionOptions{.redirectedInput = input});
    KeySource& keys = session.keys();
    // A decoy on the keyboard: the size check at the end proves that polls of redirected input
    // left it there.
    session.pc.keyboard.push({0x1E, 'k'});
    // Bytes go through untranslated. 00h is a key of its own and does not start a pair, and FDh,
    // which the keyboard table drops, comes back like the rest.
    for (const char byte : input) EXPECT_EQ(hex(keys.pollKey()), hex(std::string(1, byte)));
    EXPECT_EQ(session.pc.keyboard.size(), 1u) << "the keyboard is not looked at";
}

// When the input runs out, the next poll stops the program with code 0. The q is read first, so
// the stop comes from reaching the end and not from the redirection itself.
TEST(KeySourceTest, EndOfRedirectedInputStopsTheProgramQuietly) {
    HeadlessSession session(SessionOptions{.redirectedInput = "q"});
    KeySource& keys = session.keys();
    session.pc.keyboard.push({0x1E, 'k'});
    EXPECT_EQ(keys.pollKey(), "q");
    EXPECT_EQ(session.run([](Console& c) { c.keys.pollKey(); }), 0);
    EXPECT_EQ(session.program.frame.stopCode, 0);
    EXPECT_EQ(session.pc.keyboard.size(), 1u) << "no key prompt waited for a key";
    EXPECT_EQ(session.host.pausedMilliseconds(), 0);
}

// A read that fails must not pass for the end of the input: it stops the program with an error
// code, where the plain end gives 0.
TEST(KeySourceTest, AFailedReadOfRedirectedInputIsADeviceError) {
    HeadlessSession session(SessionOptions{.redirectedInput = ""});
    session.streams.failReadsAfterInput();
    EXPECT_EQ(session.stopCodeOf([](Console& c) { c.keys.pollKey(); }), errors::deviceIoError);
}

}  // namespace
