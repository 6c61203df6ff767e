// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/platform/window/window_keys.h"

#include "console/machine/code_page_437.h"
#include "console/machine/scan_codes.h"

namespace console::platform {

namespace {

std::optional<machine::PcKey> pcKeyOf(SDL_Scancode scancode, bool numLock) {
    switch (scancode) {
        case SDL_SCANCODE_RETURN: return machine::PcKey::enter;
        case SDL_SCANCODE_KP_ENTER: return machine::PcKey::keypadEnter;
        case SDL_SCANCODE_ESCAPE: return machine::PcKey::escape;
        case SDL_SCANCODE_BACKSPACE: return machine::PcKey::backspace;
        case SDL_SCANCODE_TAB: return machine::PcKey::tab;
        case SDL_SCANCODE_INSERT: return machine::PcKey::insert;
        case SDL_SCANCODE_DELETE: return machine::PcKey::del;
        case SDL_SCANCODE_HOME: return machine::PcKey::home;
        case SDL_SCANCODE_END: return machine::PcKey::end;
        case SDL_SCANCODE_PAGEUP: return machine::PcKey::pageUp;
        case SDL_SCANCODE_PAGEDOWN: return machine::PcKey::pageDown;
        case SDL_SCANCODE_UP: return machine::PcKey::up;
        case SDL_SCANCODE_DOWN: return machine::PcKey::down;
        case SDL_SCANCODE_LEFT: return machine::PcKey::left;
        case SDL_SCANCODE_RIGHT: return machine::PcKey::right;
        case SDL_SCANCODE_PRINTSCREEN: return machine::PcKey::printScreen;
        default: break;
    }
    if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12) {
        return static_cast<machine::PcKey>(static_cast<int>(machine::PcKey::f1) + (scancode - SDL_SCANCODE_F1));
    }
    // Without Num Lock the keypad is a second set of cursor and editing keys; with it, digits
    // arrive as text.
    if (numLock) return std::nullopt;
    switch (scancode) {
        case SDL_SCANCODE_KP_7: return machine::PcKey::home;
        case SDL_SCANCODE_KP_8: return machine::PcKey::up;
        case SDL_SCANCODE_KP_9: return machine::PcKey::pageUp;
        case SDL_SCANCODE_KP_4: return machine::PcKey::left;
        case SDL_SCANCODE_KP_6: return machine::PcKey::right;
        case SDL_SCANCODE_KP_1: return machine::PcKey::end;
        case SDL_SCANCODE_KP_2: return machine::PcKey::down;
        case SDL_SCANCODE_KP_3: return machine::PcKey::pageDown;
        case SDL_SCANCODE_KP_0: return machine::PcKey::insert;
        case SDL_SCANCODE_KP_PERIOD: return machine::PcKey::del;
        default: return std::nullopt;
    }
}

// The character a key of the main block gives on a US layout, by its place: with Ctrl or Alt a PC
// BIOS goes by the key, not by what the layout would type.
char usCharacterOf(SDL_Scancode scancode) {
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) return static_cast<char>('a' + (scancode - SDL_SCANCODE_A));
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9) return static_cast<char>('1' + (scancode - SDL_SCANCODE_1));
    switch (scancode) {
        case SDL_SCANCODE_0: return '0';
        case SDL_SCANCODE_MINUS: return '-';
        case SDL_SCANCODE_EQUALS: return '=';
        case SDL_SCANCODE_LEFTBRACKET: return '[';
        case SDL_SCANCODE_RIGHTBRACKET: return ']';
        case SDL_SCANCODE_BACKSLASH: return '\\';
        case SDL_SCANCODE_SEMICOLON: return ';';
        case SDL_SCANCODE_APOSTROPHE: return '\'';
        case SDL_SCANCODE_GRAVE: return '`';
        case SDL_SCANCODE_COMMA: return ',';
        case SDL_SCANCODE_PERIOD: return '.';
        case SDL_SCANCODE_SLASH: return '/';
        case SDL_SCANCODE_SPACE: return ' ';
        default: return 0;
    }
}

KeyPressAction pcKeyAction(std::optional<machine::BiosKey> key) {
    if (!key) return {};
    return {KeyPressAction::Kind::pcKey, *key};
}

}  // namespace

KeyPressAction keyPressAction(SDL_Scancode scancode, SDL_Keycode keycode, std::uint16_t modifiers, bool textFollows) {
    using Kind = KeyPressAction::Kind;
    const bool altGr = (modifiers & KMOD_MODE) != 0 || ((modifiers & KMOD_RALT) != 0 && textFollows);
    machine::Modifiers m;
    m.shift = (modifiers & KMOD_SHIFT) != 0;
    m.ctrl = (modifiers & KMOD_CTRL) != 0;
    m.alt = (modifiers & KMOD_LALT) != 0 || ((modifiers & KMOD_RALT) != 0 && !altGr);
    const bool numLock = (modifiers & KMOD_NUM) != 0;

    // The window's own combinations, all of them keys the PC's table has no use for.
    if (m.alt && !m.ctrl && (scancode == SDL_SCANCODE_RETURN || scancode == SDL_SCANCODE_KP_ENTER)) {
        return {Kind::toggleFullscreen, {}};
    }
    if (m.alt && !m.ctrl && scancode == SDL_SCANCODE_BACKSPACE) return {Kind::toggleAspect, {}};
    if (m.alt && !m.ctrl && scancode == SDL_SCANCODE_INSERT) return {Kind::savePicture, {}};
    if (scancode == SDL_SCANCODE_PRINTSCREEN && !m.shift && !m.ctrl && !m.alt) return {Kind::savePicture, {}};
    // F12 alone: the drill never reads it.
    if (scancode == SDL_SCANCODE_F12 && !m.shift && !m.ctrl && !m.alt) return {Kind::togglePanel, {}};
    // Ctrl+Pause is the break key; Pause alone holds a PC until the next key and gives nothing.
    if (scancode == SDL_SCANCODE_PAUSE || scancode == SDL_SCANCODE_CANCEL) {
        return m.ctrl ? pcKeyAction(machine::biosKeyFor(machine::PcKey::ctrlBreak)) : KeyPressAction{};
    }

    if (const auto key = pcKeyOf(scancode, numLock)) return pcKeyAction(machine::biosKeyFor(*key, m));

    if (m.ctrl || m.alt) {
        // Letters as the layout has them (Ctrl+E is the E key wherever it is); the other keys by
        // their place, as a PC's scan codes are.
        char character = 0;
        if (keycode >= 'a' && keycode <= 'z') {
            character = static_cast<char>(keycode);
        } else {
            character = usCharacterOf(scancode);
        }
        if (character == 0) return {};
        return pcKeyAction(machine::biosKeyForCharacter(static_cast<std::uint8_t>(character), m));
    }
    return textFollows ? KeyPressAction{Kind::text, {}} : KeyPressAction{};
}

std::vector<machine::BiosKey> biosKeysOfText(std::string_view utf8) {
    std::vector<machine::BiosKey> keys;
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        int length = 1;
        char32_t character = lead;
        if (lead >= 0xF0) {
            length = 4;
            character = lead & 0x07u;
        } else if (lead >= 0xE0) {
            length = 3;
            character = lead & 0x0Fu;
        } else if (lead >= 0xC0) {
            length = 2;
            character = lead & 0x1Fu;
        } else if (lead >= 0x80) {
            ++i;  // a stray continuation byte
            continue;
        }
        if (i + static_cast<std::size_t>(length) > utf8.size()) break;
        bool valid = true;
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(utf8[i + static_cast<std::size_t>(k)]);
            if ((next & 0xC0) != 0x80) valid = false;
            character = (character << 6) | (next & 0x3Fu);
        }
        i += valid ? static_cast<std::size_t>(length) : 1;
        if (!valid) continue;
        if (const auto code = machine::codePage437Of(character)) {
            if (const auto key = machine::biosKeyForCharacter(*code)) keys.push_back(*key);
        }
    }
    return keys;
}

}  // namespace console::platform
