// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>

#include "console/machine/keyboard_buffer.h"

namespace console::machine {

// The keys of a PC 101/102-key keyboard that have no character of their own.
enum class PcKey {
    enter, keypadEnter, escape, backspace, tab,
    insert, del, home, end, pageUp, pageDown, up, down, left, right,
    f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12,
    ctrlBreak,
    // Only Ctrl+PrtSc is a key; alone it prints the screen, with Alt it is SysRq.
    printScreen,
};

struct Modifiers {
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
};

// The pair a PC BIOS (enhanced functions) gives for a key with its modifiers, or nothing where
// the BIOS gives nothing (Ctrl+Shift+F13 and the like). Every host presents its keys through
// these two functions.
std::optional<BiosKey> biosKeyFor(PcKey key, Modifiers modifiers = {});

// The pair for a typed character of code page 437: letters, digits and punctuation with the scan
// code of their key, Ctrl+letter as 01h-1Ah, Alt with a letter, digit or punctuation key as an
// extended key, and characters above 7Fh as from the numeric keypad with Alt (scan code 0).
std::optional<BiosKey> biosKeyForCharacter(std::uint8_t character, Modifiers modifiers = {});

}  // namespace console::machine
