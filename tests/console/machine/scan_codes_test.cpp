// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/machine/scan_codes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "console/keyboard/key_source.h"

namespace console::machine {
namespace {

// Checks the lookup from keys and characters to BIOS pairs of scan code and character, first
// against fixed tables and then by a round trip. The two table tests turn both the expected and
// the actual pair into text, so a mismatch shows as readable hex. The round trip runs through the
// eight modifier combinations, passes each pair it gets to translateBiosKey, and lets the two
// droppedOnPurpose overloads say which pairs must come back without a result.
std::string text(const std::optional<BiosKey>& key) {
    // A missing pair must not look like {0x00, 0x00}, which is a real result for ctrlBreak and
    // prints as 0000.
    if (!key) return "(none)";
    // Two digits per byte plus the terminator need five places; {0x01, 0x1B} becomes 011B, with
    // the zero padding keeping the halves apart.
    char pair[8];
    std::snprintf(pair, sizeof pair, "%02X%02X", static_cast<unsigned>(key->scan), static_cast<unsigned>(key->character));
    return pair;
}

constexpr Modifiers none{};
constexpr Modifiers shift{.shift = true};
constexpr Modifiers ctrl{.ctrl = true};
constexpr Modifiers alt{.alt = true};

std::string modifierText(Modifiers m) {
    // The first operand has to be a std::string, since + cannot join two character pointers. Shift
    // with Ctrl gives "Shift+Ctrl+", ready to stand before the key, and no modifiers give an empty
    // string.
    return std::string(m.shift ? "Shift+" : "") + (m.ctrl ? "Ctrl+" : "") + (m.alt ? "Alt+" : "");
}

// Pairs as a PC BIOS gives them through the enhanced keyboard functions: scan code, then
// character (E0h marks the separate cursor block, 00h a key without a character).
TEST(ScanCodeTest, KeysGiveThePairsOfAPcBios) {
    struct Case {
        PcKey key;
        Modifiers modifiers;
        // Not optional, because each key row here must yield a pair; text() wraps it in an
        // optional when comparing.
        BiosKey pair;
    };
    // Function keys F1 to F10 run consecutively within each modifier, so samples are enough:
    // Ctrl+F1 is 5Eh and Ctrl+F7 is 5Eh + 6 = 64h. F11 and F12 lie outside those runs, starting at
    // 85h, and therefore have all four modifiers listed.
    const Case cases[] = {
        {PcKey::enter, none, {0x1C, 0x0D}},       {PcKey::enter, shift, {0x1C, 0x0D}},
        {PcKey::enter, ctrl, {0x1C, 0x0A}},       {PcKey::enter, alt, {0x1C, 0x00}},
        {PcKey::keypadEnter, none, {0xE0, 0x0D}}, {PcKey::keypadEnter, ctrl, {0xE0, 0x0A}},
        {PcKey::keypadEnter, alt, {0xA6, 0x00}},
        {PcKey::escape, none, {0x01, 0x1B}},      {PcKey::escape, shift, {0x01, 0x1B}},
        {PcKey::escape, ctrl, {0x01, 0x1B}},      {PcKey::escape, alt, {0x01, 0x00}},
        {PcKey::backspace, none, {0x0E, 0x08}},   {PcKey::backspace, shift, {0x0E, 0x08}},
        {PcKey::backspace, ctrl, {0x0E, 0x7F}},   {PcKey::backspace, alt, {0x0E, 0x00}},
        {PcKey::tab, none, {0x0F, 0x09}},         {PcKey::tab, shift, {0x0F, 0x00}},
        {PcKey::tab, ctrl, {0x94, 0x00}},         {PcKey::tab, alt, {0xA5, 0x00}},

        {PcKey::insert, none, {0x52, 0xE0}},      {PcKey::insert, ctrl, {0x92, 0xE0}},   {PcKey::insert, alt, {0xA2, 0x00}},
        {PcKey::del, none, {0x53, 0xE0}},         {PcKey::del, ctrl, {0x93, 0xE0}},      {PcKey::del, alt, {0xA3, 0x00}},
        {PcKey::home, none, {0x47, 0xE0}},        {PcKey::home, ctrl, {0x77, 0xE0}},     {PcKey::home, alt, {0x97, 0x00}},
        {PcKey::end, none, {0x4F, 0xE0}},         {PcKey::end, ctrl, {0x75, 0xE0}},      {PcKey::end, alt, {0x9F, 0x00}},
        {PcKey::pageUp, none, {0x49, 0xE0}},      {PcKey::pageUp, ctrl, {0x84, 0xE0}},   {PcKey::pageUp, alt, {0x99, 0x00}},
        {PcKey::pageDown, none, {0x51, 0xE0}},    {PcKey::pageDown, ctrl, {0x76, 0xE0}}, {PcKey::pageDown, alt, {0xA1, 0x00}},
        {PcKey::up, none, {0x48, 0xE0}},          {PcKey::up, ctrl, {0x8D, 0xE0}},       {PcKey::up, alt, {0x98, 0x00}},
        {PcKey::down, none, {0x50, 0xE0}},        {PcKey::down, ctrl, {0x91, 0xE0}},     {PcKey::down, alt, {0xA0, 0x00}},
        {PcKey::left, none, {0x4B, 0xE0}},        {PcKey::left, ctrl, {0x73, 0xE0}},     {PcKey::left, alt, {0x9B, 0x00}},
        {PcKey::right, none, {0x4D, 0xE0}},       {PcKey::right, ctrl, {0x74, 0xE0}},    {PcKey::right, alt, {0x9D, 0x00}},
        {PcKey::left, shift, {0x4B, 0xE0}},       {PcKey::insert, shift, {0x52, 0xE0}},

        {PcKey::f1, none, {0x3B, 0x00}},  {PcKey::f1, shift, {0x54, 0x00}},  {PcKey::f1, ctrl, {0x5E, 0x00}},  {PcKey::f1, alt, {0x68, 0x00}},
        {PcKey::f2, none, {0x3C, 0x00}},  {PcKey::f5, shift, {0x58, 0x00}},  {PcKey::f7, ctrl, {0x64, 0x00}},  {PcKey::f9, alt, {0x70, 0x00}},
        {PcKey::f10, none, {0x44, 0x00}}, {PcKey::f10, shift, {0x5D, 0x00}}, {PcKey::f10, ctrl, {0x67, 0x00}}, {PcKey::f10, alt, {0x71, 0x00}},
        {PcKey::f11, none, {0x85, 0x00}}, {PcKey::f11, shift, {0x87, 0x00}}, {PcKey::f11, ctrl, {0x89, 0x00}}, {PcKey::f11, alt, {0x8B, 0x00}},
        {PcKey::f12, none, {0x86, 0x00}}, {PcKey::f12, shift, {0x88, 0x00}}, {PcKey::f12, ctrl, {0x8A, 0x00}}, {PcKey::f12, alt, {0x8C, 0x00}},
        // Alt wins over Ctrl, Ctrl over Shift
        {PcKey::f1, {.shift = true, .ctrl = true}, {0x5E, 0x00}},
        {PcKey::f12, {.ctrl = true, .alt = true}, {0x8C, 0x00}},
        {PcKey::tab, {.shift = true, .alt = true}, {0xA5, 0x00}},

        {PcKey::ctrlBreak, none, {0x00, 0x00}},
        {PcKey::printScreen, ctrl, {0x72, 0x00}},
    };
    for (const Case& c : cases) {
        // EXPECT lets the loop go on after a mismatch, so one run reports all the wrong rows.
        EXPECT_EQ(text(biosKeyFor(c.key, c.modifiers)), text(c.pair))
            << modifierText(c.modifiers) << "key " << static_cast<int>(c.key);
    }
}

// The character arrives with Shift already applied, so 'A' gives the same pair with or without the
// Shift flag, and '!' shares scan code 02h with '1'.
TEST(ScanCodeTest, CharactersGiveThePairsOfAPcBios) {
    struct Case {
        std::uint8_t character;
        Modifiers modifiers;
        // Empty means that the combination gives no pair at all, as with Ctrl+1. Ctrl+2 differs:
        // it has a pair, whose character happens to be 00h.
        std::optional<BiosKey> pair;
    };
    // With Ctrl a letter keeps its own scan code and only the character changes: Ctrl+m is {0x32,
    // 0x0D}, while a bare 0Dh is taken as Enter, {0x1C, 0x0D}. With Alt the digit row gets scan
    // codes of its own, counting from 78h for '1', so '5' is 78h + 4 = 7Ch and '0' follows '9' at
    // 81h.
    const Case cases[] = {
        // Letters, digits and the characters of a number, with the scan code of their key
        {'a', none, BiosKey{0x1E, 'a'}}, {'A', shift, BiosKey{0x1E, 'A'}}, {'A', none, BiosKey{0x1E, 'A'}},
        {'m', none, BiosKey{0x32, 'm'}}, {'q', none, BiosKey{0x10, 'q'}}, {'z', none, BiosKey{0x2C, 'z'}},
        {'1', none, BiosKey{0x02, '1'}}, {'9', none, BiosKey{0x0A, '9'}}, {'0', none, BiosKey{0x0B, '0'}},
        {'!', none, BiosKey{0x02, '!'}}, {'.', none, BiosKey{0x34, '.'}}, {',', none, BiosKey{0x33, ','}},
        {'-', none, BiosKey{0x0C, '-'}}, {'+', none, BiosKey{0x0D, '+'}}, {'E', none, BiosKey{0x12, 'E'}},
        {'&', none, BiosKey{0x08, '&'}}, {'%', none, BiosKey{0x06, '%'}}, {'/', none, BiosKey{0x35, '/'}},
        {' ', none, BiosKey{0x39, ' '}}, {'~', none, BiosKey{0x29, '~'}}, {'"', none, BiosKey{0x28, '"'}},

        // Control characters come with the key that types them
        {0x0D, none, BiosKey{0x1C, 0x0D}}, {0x1B, none, BiosKey{0x01, 0x1B}},
        {0x08, none, BiosKey{0x0E, 0x08}}, {0x09, none, BiosKey{0x0F, 0x09}},
        {0x03, none, BiosKey{0x2E, 0x03}}, {0x0A, none, BiosKey{0x24, 0x0A}},
        {0x7F, none, BiosKey{0x0E, 0x7F}}, {0x00, none, BiosKey{0x03, 0x00}},

        // Ctrl+letters and the other Ctrl characters
        {'a', ctrl, BiosKey{0x1E, 0x01}}, {'C', ctrl, BiosKey{0x2E, 0x03}}, {'m', ctrl, BiosKey{0x32, 0x0D}},
        {'h', ctrl, BiosKey{0x23, 0x08}}, {'z', ctrl, BiosKey{0x2C, 0x1A}},
        {'2', ctrl, BiosKey{0x03, 0x00}}, {'6', ctrl, BiosKey{0x07, 0x1E}}, {'-', ctrl, BiosKey{0x0C, 0x1F}},
        {'[', ctrl, BiosKey{0x1A, 0x1B}}, {']', ctrl, BiosKey{0x1B, 0x1D}}, {'\\', ctrl, BiosKey{0x2B, 0x1C}},
        {'{', ctrl, BiosKey{0x1A, 0x1B}}, {' ', ctrl, BiosKey{0x39, 0x20}},
        {'1', ctrl, std::nullopt}, {';', ctrl, std::nullopt}, {'.', ctrl, std::nullopt},

        // Alt+letters, Alt+digits and Alt with the other keys of the main block
        {'a', alt, BiosKey{0x1E, 0x00}}, {'Z', alt, BiosKey{0x2C, 0x00}}, {'p', alt, BiosKey{0x19, 0x00}},
        {'a', {.ctrl = true, .alt = true}, BiosKey{0x1E, 0x00}},
        {'1', alt, BiosKey{0x78, 0x00}}, {'5', alt, BiosKey{0x7C, 0x00}}, {'9', alt, BiosKey{0x80, 0x00}},
        {'0', alt, BiosKey{0x81, 0x00}}, {'-', alt, BiosKey{0x82, 0x00}}, {'=', alt, BiosKey{0x83, 0x00}},
        {'!', alt, BiosKey{0x78, 0x00}}, {'+', alt, BiosKey{0x83, 0x00}},
        {'[', alt, BiosKey{0x1A, 0x00}}, {';', alt, BiosKey{0x27, 0x00}}, {'\'', alt, BiosKey{0x28, 0x00}},
        {'`', alt, BiosKey{0x29, 0x00}}, {'\\', alt, BiosKey{0x2B, 0x00}}, {'.', alt, BiosKey{0x34, 0x00}},
        {'/', alt, BiosKey{0x35, 0x00}}, {' ', alt, BiosKey{0x39, 0x20}},
        {0x0D, alt, std::nullopt}, {0x03, alt, std::nullopt},

        // Characters above 7Fh as typed with Alt on the numeric keypad
        {0x82, none, BiosKey{0x00, 0x82}}, {0x88, none, BiosKey{0x00, 0x88}}, {0xFD, none, BiosKey{0x00, 0xFD}},
        {0xFF, none, BiosKey{0x00, 0xFF}},
    };
    for (const Case& c : cases) {
        // The widening to int makes the stream print a number; a std::uint8_t would come out as a
        // raw character.
        EXPECT_EQ(text(biosKeyForCharacter(c.character, c.modifiers)), text(c.pair))
            << modifierText(c.modifiers) << "character " << std::hex << int{c.character};
    }
}

// A key listed here must give a pair under all eight modifier combinations, or the round trip
// stops at its assertion. New keys have to be added by hand to be covered.
constexpr PcKey allKeys[] = {
    PcKey::enter, PcKey::keypadEnter, PcKey::escape, PcKey::backspace, PcKey::tab, PcKey::insert, PcKey::del,
    PcKey::home, PcKey::end, PcKey::pageUp, PcKey::pageDown, PcKey::up, PcKey::down, PcKey::left, PcKey::right,
    PcKey::f1, PcKey::f2, PcKey::f3, PcKey::f4, PcKey::f5, PcKey::f6, PcKey::f7, PcKey::f8, PcKey::f9,
    PcKey::f10, PcKey::f11, PcKey::f12, PcKey::ctrlBreak,
};

// These are the keys whose pairs carry E0h as the character until Alt turns it into 00h.
bool isCursorBlock(PcKey key) {
    switch (key) {
        case PcKey::insert: case PcKey::del: case PcKey::home: case PcKey::end: case PcKey::pageUp:
        case PcKey::pageDown: case PcKey::up: case PcKey::down: case PcKey::left: case PcKey::right:
            return true;
        default:
            return false;
    }
}

// The keys the key source means to drop: the new Alt and Ctrl combinations that the program has
// no use for.
bool droppedOnPurpose(PcKey key, Modifiers m) {
    // Alt is tested before Ctrl because it also wins in the lookup: Ctrl+Alt+F12 gives the Alt
    // pair. Function keys are not in the list, so Alt+F1 must still translate.
    if (m.alt) {
        return key == PcKey::enter || key == PcKey::keypadEnter || key == PcKey::escape ||
               key == PcKey::backspace || key == PcKey::tab || isCursorBlock(key);
    }
    // Only these five are dropped with Ctrl; others, such as Ctrl+Left or Ctrl+Home, must
    // translate.
    if (m.ctrl) {
        return key == PcKey::tab || key == PcKey::up || key == PcKey::down || key == PcKey::insert ||
               key == PcKey::del;
    }
    return false;
}

bool droppedOnPurpose(std::uint8_t character, Modifiers m) {
    // Decided before the modifiers are looked at, so these three values count as dropped under any
    // combination.
    if (character >= 0x80) return character == 0xE0 || character == 0xF0 || character == 0xFD;
    // Below 80h nothing may be lost without Alt. Alt+Space is exempt too, as its pair {0x39, 0x20}
    // still carries the space.
    if (!m.alt || character == ' ') return false;
    const bool letter = (character >= 'a' && character <= 'z') || (character >= 'A' && character <= 'Z');
    // Holds both the plain and the shifted characters, since Alt+'!' and Alt+'1' share the pair
    // {0x78, 0x00}. Unlike strchr, find on a std::string does not match the terminator, so
    // character 00h is not taken for part of the row.
    const bool digitRow = std::string("1234567890-=!@#$%^&*()_+").find(static_cast<char>(character)) != std::string::npos;
    return !letter && !digitRow;  // Alt with the punctuation keys
}

// Bit 0 is Shift, bit 1 Ctrl and bit 2 Alt, so 6 means Ctrl+Alt. Designated initialisers must keep
// the order in which the fields are declared.
Modifiers modifiersOf(int bits) { return Modifiers{.shift = (bits & 1) != 0, .ctrl = (bits & 2) != 0, .alt = (bits & 4) != 0}; }

TEST(ScanCodeTest, EveryPairTheTableGivesTranslatesUnlessItsKeyIsDroppedOnPurpose) {
    for (int bits = 0; bits < 8; ++bits) {
        const Modifiers m = modifiersOf(bits);
        for (const PcKey key : allKeys) {
            const auto pair = biosKeyFor(key, m);
            // Has to be an ASSERT: the next statement dereferences the pair, which is undefined
            // for an empty optional.
            ASSERT_TRUE(pair) << modifierText(m) << "key " << static_cast<int>(key);
            // Equality checks both directions: it fails when a wanted pair no longer translates
            // and also when a dropped one, such as Alt+Up {0x98, 0x00}, starts to.
            EXPECT_EQ(!translateBiosKey(*pair, true), droppedOnPurpose(key, m))
                << modifierText(m) << "key " << static_cast<int>(key) << " gives " << text(pair);
        }
        // The counter is an int because a std::uint8_t would wrap from 255 to 0 and never end the
        // loop.
        for (int code = 0; code < 256; ++code) {
            const auto character = static_cast<std::uint8_t>(code);
            const auto pair = biosKeyForCharacter(character, m);
            // Unlike the keys above, a character may rightly have no pair, for example Alt with
            // 0Dh, and then there is nothing to translate.
            if (!pair) continue;
            EXPECT_EQ(!translateBiosKey(*pair, true), droppedOnPurpose(character, m))
                << modifierText(m) << "character " << std::hex << code << " gives " << text(pair);
        }
    }
}

}  // namespace
}  // namespace console::machine
