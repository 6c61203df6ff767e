// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/platform/web/browser_keys.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using console::machine::BiosKey;
using console::platform::BrowserKey;
using console::platform::biosKeyForBrowserKey;

// Separate bits, so a row can combine them: the "#" row has Ctrl, Alt and AltGr at once and still
// expects the character, not an Alt pair.
constexpr int shift = 1, ctrl = 2, alt = 4, altGraph = 8;

// What a keydown event carries, and the pair it must give. No value means that the key is left to
// the browser, which differs from the pair 00h 00h that Ctrl+Pause gives.
struct Case {
    std::string code;
    std::string key;
    int modifiers;
    std::optional<BiosKey> expected;
};

TEST(BrowserKeys, KeydownEventsGiveThePairsOfAPcBios) {
    const Case cases[] = {
        {"KeyA", "a", 0, BiosKey{0x1E, 'a'}},
        {"KeyA", "A", shift, BiosKey{0x1E, 'A'}},
        {"KeyQ", "a", 0, BiosKey{0x1E, 'a'}},  // a French layout: the character decides
        {"Digit2", "é", 0, BiosKey{0x00, 0x82}},
        {"", "é", 0, BiosKey{0x00, 0x82}},     // typed text with no key behind it
        {"Digit3", "#", ctrl | alt | altGraph, BiosKey{0x04, '#'}},
        {"Space", " ", 0, BiosKey{0x39, ' '}},
        {"Numpad7", "7", 0, BiosKey{0x08, '7'}},
        {"Period", ".", 0, BiosKey{0x34, '.'}},
        {"Enter", "Enter", 0, BiosKey{0x1C, 0x0D}},
        {"NumpadEnter", "Enter", 0, BiosKey{0xE0, 0x0D}},
        {"Escape", "Escape", 0, BiosKey{0x01, 0x1B}},
        {"Backspace", "Backspace", 0, BiosKey{0x0E, 0x08}},
        {"Tab", "Tab", shift, BiosKey{0x0F, 0x00}},
        {"ArrowLeft", "ArrowLeft", 0, BiosKey{0x4B, 0xE0}},
        {"ArrowRight", "ArrowRight", ctrl, BiosKey{0x74, 0xE0}},
        {"Numpad7", "Home", 0, BiosKey{0x47, 0xE0}},  // the keypad with Num Lock off
        {"Delete", "Delete", 0, BiosKey{0x53, 0xE0}},
        {"Insert", "Insert", 0, BiosKey{0x52, 0xE0}},
        {"F1", "F1", 0, BiosKey{0x3B, 0x00}},
        {"F1", "F1", shift, BiosKey{0x54, 0x00}},
        {"F11", "F11", 0, BiosKey{0x85, 0x00}},
        {"KeyE", "e", ctrl, BiosKey{0x12, 0x05}},
        {"KeyT", "t", ctrl, BiosKey{0x14, 0x14}},
        {"KeyC", "c", ctrl, BiosKey{0x2E, 0x03}},
        {"KeyA", "a", alt, BiosKey{0x1E, 0x00}},
        {"Pause", "Pause", ctrl, BiosKey{0x00, 0x00}},
        {"Pause", "Cancel", ctrl, BiosKey{0x00, 0x00}},
        // The browser's alone: a lone modifier, a dead key, a plain Pause, text code page 437
        // lacks, more than one character, broken UTF-8.
        {"ShiftLeft", "Shift", shift, std::nullopt},
        {"BracketLeft", "Dead", 0, std::nullopt},
        {"Pause", "Pause", 0, std::nullopt},
        {"KeyE", "€", altGraph, std::nullopt},
        {"", "ab", 0, std::nullopt},
        {"", "\xC3", 0, std::nullopt},
        {"Digit1", "1", ctrl, std::nullopt},
    };
    for (const Case& c : cases) {
        // The bits are spread over the event's separate flags in the order Shift, Ctrl, Alt,
        // AltGr, the order in which BrowserKey is filled here.
        const BrowserKey event{c.code, c.key, (c.modifiers & shift) != 0, (c.modifiers & ctrl) != 0,
                               (c.modifiers & alt) != 0, (c.modifiers & altGraph) != 0};
        const std::optional<BiosKey> got = biosKeyForBrowserKey(event);
        // Stops the test at a row where just one side has a pair, so the reads of c.expected below
        // always find a value. The code, key and modifier bits in the message identify the row, as
        // rows have no description.
        ASSERT_EQ(got.has_value(), c.expected.has_value()) << c.code << " " << c.key << " " << c.modifiers;
        // When both are empty the row has already passed, and there is no pair to compare.
        if (got) {
            // Scan code and character are checked apart, so a failure shows which half is wrong:
            // for "a" on KeyQ a scan code taken from the key's position would fail here alone, as
            // 1Eh follows the character.
            EXPECT_EQ(got->scan, c.expected->scan) << c.code << " " << c.key << " " << c.modifiers;
            EXPECT_EQ(got->character, c.expected->character) << c.code << " " << c.key << " " << c.modifiers;
        }
    }
}

}  // namespace
