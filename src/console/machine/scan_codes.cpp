// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/machine/scan_codes.h"

#include <array>
#include <cctype>

namespace console::machine {

namespace {

// Scan codes of the letter keys, A to Z.
constexpr std::array<std::uint8_t, 26> letterScans = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                                      0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                                      0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};

// The key that types each ASCII character on a US layout (unshifted or shifted), by scan code.
std::uint8_t scanOfAscii(std::uint8_t c) {
    // Both cases of a letter share a key: 'c' and 'C' are both index 2, scan 2Eh.
    if (c >= 'a' && c <= 'z') return letterScans[static_cast<std::size_t>(c - 'a')];
    if (c >= 'A' && c <= 'Z') return letterScans[static_cast<std::size_t>(c - 'A')];
    switch (c) {
        case '1': case '!': return 0x02;
        case '2': case '@': return 0x03;
        case '3': case '#': return 0x04;
        case '4': case '$': return 0x05;
        case '5': case '%': return 0x06;
        case '6': case '^': return 0x07;
        case '7': case '&': return 0x08;
        case '8': case '*': return 0x09;
        case '9': case '(': return 0x0A;
        case '0': case ')': return 0x0B;
        case '-': case '_': return 0x0C;
        case '=': case '+': return 0x0D;
        case '[': case '{': return 0x1A;
        case ']': case '}': return 0x1B;
        case ';': case ':': return 0x27;
        case '\'': case '"': return 0x28;
        case '`': case '~': return 0x29;
        case '\\': case '|': return 0x2B;
        case ',': case '<': return 0x33;
        case '.': case '>': return 0x34;
        case '/': case '?': return 0x35;
        case ' ': return 0x39;
        // Every character from 20h to 7Eh has a key above; biosKeyForCharacter() deals with the
        // rest before it asks.
        default: return 0x00;
    }
}

// Scan codes of one key alone, with Ctrl and with Alt. Shift has no column, since it changes
// nothing here.
struct GreyKey {
    std::uint8_t plain, ctrl, alt;
};

GreyKey greyKey(PcKey key) {
    switch (key) {
        case PcKey::insert: return {0x52, 0x92, 0xA2};
        case PcKey::del: return {0x53, 0x93, 0xA3};
        case PcKey::home: return {0x47, 0x77, 0x97};
        case PcKey::end: return {0x4F, 0x75, 0x9F};
        case PcKey::pageUp: return {0x49, 0x84, 0x99};
        case PcKey::pageDown: return {0x51, 0x76, 0xA1};
        case PcKey::up: return {0x48, 0x8D, 0x98};
        case PcKey::down: return {0x50, 0x91, 0xA0};
        case PcKey::left: return {0x4B, 0x73, 0x9B};
        case PcKey::right: return {0x4D, 0x74, 0x9D};
        default: return {0, 0, 0};
    }
}

// `number` runs from 1 to 12. Alt wins over Ctrl and Ctrl over Shift, and within each block of ten
// the codes are consecutive: Shift+F3 is 54h + 2 = 56h.
std::optional<BiosKey> functionKey(int number, Modifiers m) {
    if (number <= 10) {
        const auto offset = static_cast<std::uint8_t>(number - 1);
        if (m.alt) return BiosKey{static_cast<std::uint8_t>(0x68 + offset), 0};
        if (m.ctrl) return BiosKey{static_cast<std::uint8_t>(0x5E + offset), 0};
        if (m.shift) return BiosKey{static_cast<std::uint8_t>(0x54 + offset), 0};
        return BiosKey{static_cast<std::uint8_t>(0x3B + offset), 0};
    }
    // F11 and F12 have pairs of codes apart from the first ten: Ctrl+F12 is 89h + 1 = 8Ah. All are
    // 85h or more, so Pc::keyWaiting() drops them for a standard test.
    const auto offset = static_cast<std::uint8_t>(number - 11);
    if (m.alt) return BiosKey{static_cast<std::uint8_t>(0x8B + offset), 0};
    if (m.ctrl) return BiosKey{static_cast<std::uint8_t>(0x89 + offset), 0};
    if (m.shift) return BiosKey{static_cast<std::uint8_t>(0x87 + offset), 0};
    return BiosKey{static_cast<std::uint8_t>(0x85 + offset), 0};
}

}  // namespace

// Gives the pair of the enhanced BIOS functions; Pc reduces it for the standard ones. Nothing is
// returned where the combination puts no key in the buffer.
std::optional<BiosKey> biosKeyFor(PcKey key, Modifiers m) {
    switch (key) {
        case PcKey::enter:
            if (m.alt) return BiosKey{0x1C, 0x00};
            return BiosKey{0x1C, static_cast<std::uint8_t>(m.ctrl ? 0x0A : 0x0D)};
        case PcKey::keypadEnter:
            if (m.alt) return BiosKey{0xA6, 0x00};
            // E0h in the scan byte tells this Enter from the main one; standardForm() turns it
            // back into 1Ch, going by the 0Dh or 0Ah beside it.
            return BiosKey{0xE0, static_cast<std::uint8_t>(m.ctrl ? 0x0A : 0x0D)};
        case PcKey::escape:
            return BiosKey{0x01, static_cast<std::uint8_t>(m.alt ? 0x00 : 0x1B)};
        case PcKey::backspace:
            if (m.alt) return BiosKey{0x0E, 0x00};
            return BiosKey{0x0E, static_cast<std::uint8_t>(m.ctrl ? 0x7F : 0x08)};
        case PcKey::tab:
            if (m.alt) return BiosKey{0xA5, 0x00};
            if (m.ctrl) return BiosKey{0x94, 0x00};
            return BiosKey{0x0F, static_cast<std::uint8_t>(m.shift ? 0x00 : 0x09)};
        case PcKey::ctrlBreak:
            // A key like the others to the buffer, so it must not become an empty result.
            return BiosKey{0x00, 0x00};
        case PcKey::printScreen:
            if (m.ctrl && !m.alt) return BiosKey{0x72, 0x00};
            return std::nullopt;
        case PcKey::f1: case PcKey::f2: case PcKey::f3: case PcKey::f4: case PcKey::f5: case PcKey::f6:
        case PcKey::f7: case PcKey::f8: case PcKey::f9: case PcKey::f10: case PcKey::f11: case PcKey::f12:
            // Counts on f1 to f12 being consecutive in PcKey: f3 gives 2 + 1 = 3.
            return functionKey(static_cast<int>(key) - static_cast<int>(PcKey::f1) + 1, m);
        default: {
            // The separate cursor and editing block: E0h marks its keys, Alt gives no character.
            const GreyKey grey = greyKey(key);
            // These Alt codes all lie above 84h, so only enhanced tests see them.
            if (m.alt) return BiosKey{grey.alt, 0x00};
            // The E0h goes in the character byte here, where standardForm() clears it: Ctrl+Left
            // is 73E0h, and 7300h to a standard call.
            if (m.ctrl) return BiosKey{grey.ctrl, 0xE0};
            return BiosKey{grey.plain, 0xE0};
        }
    }
}

std::optional<BiosKey> biosKeyForCharacter(std::uint8_t c, Modifiers m) {
    // Codes beyond ASCII belong to no key of this layout, so the scan is 0 whatever the modifiers.
    // That zero also makes Pc keep E0h and F0h as characters, not as marks of an enhanced key.
    if (c >= 0x80) return BiosKey{0x00, c};
    // With Alt or Ctrl the BIOS goes by the key, whatever Shift does to its character; the space
    // bar keeps its space.
    if (c == ' ' && (m.alt || m.ctrl)) return BiosKey{0x39, 0x20};
    // Tested before Ctrl, so with both held the Alt pair is given.
    if (m.alt) {
        if (c < 0x20 || c == 0x7F) return std::nullopt;
        const std::uint8_t scan = scanOfAscii(c);
        // The digit row with Alt has scan codes of its own (Alt+1 78h ... Alt+= 83h).
        if (scan >= 0x02 && scan <= 0x0D) return BiosKey{static_cast<std::uint8_t>(scan + 0x76), 0x00};
        // Other keys keep their scan and lose the character: Alt+A is 1E00h.
        return BiosKey{scan, 0x00};
    }
    if (m.ctrl) {
        // The character is the letter's place in the alphabet, in either case: Ctrl+C is 'C' - 'A'
        // + 1 = 3, the pair 2E03h.
        if (std::isalpha(c)) {
            return BiosKey{scanOfAscii(c), static_cast<std::uint8_t>(std::toupper(c) - 'A' + 1)};
        }
        // Only these other keys give something with Ctrl. A control character passed with Ctrl
        // still set ends in the default and is lost, so it must come without the modifier.
        switch (c) {
            case '2': case '@': return BiosKey{0x03, 0x00};
            case '6': case '^': return BiosKey{0x07, 0x1E};
            case '-': case '_': return BiosKey{0x0C, 0x1F};
            case '[': case '{': return BiosKey{0x1A, 0x1B};
            case ']': case '}': return BiosKey{0x1B, 0x1D};
            case '\\': case '|': return BiosKey{0x2B, 0x1C};
            default: return std::nullopt;
        }
    }
    // Control characters typed as such come with the key that types them.
    switch (c) {
        // These three must come before the range below, which holds them too: 08h would otherwise
        // get the scan code of H, 23h, instead of Backspace's 0Eh.
        case 0x08: return BiosKey{0x0E, 0x08};
        case 0x09: return BiosKey{0x0F, 0x09};
        case 0x0D: return BiosKey{0x1C, 0x0D};
        default: break;
    }
    // The reverse of the Ctrl+letter rule: 03h is index 2, so it gives the same 2E03h as Ctrl+C.
    if (c >= 0x01 && c <= 0x1A) return BiosKey{letterScans[static_cast<std::size_t>(c - 1)], c};
    switch (c) {
        // 1Bh is taken as the Esc key, not as Ctrl+[, which has scan 1Ah; the next four match
        // their Ctrl pairs above.
        case 0x1B: return BiosKey{0x01, 0x1B};
        case 0x1C: return BiosKey{0x2B, 0x1C};
        case 0x1D: return BiosKey{0x1B, 0x1D};
        case 0x1E: return BiosKey{0x07, 0x1E};
        case 0x1F: return BiosKey{0x0C, 0x1F};
        case 0x7F: return BiosKey{0x0E, 0x7F};
        default: break;
    }
    // Code 0 comes as Ctrl+2 does. With scan 0 it would be the pair of Ctrl+Break.
    if (c == 0x00) return BiosKey{0x03, 0x00};
    return BiosKey{scanOfAscii(c), c};
}

}  // namespace console::machine
