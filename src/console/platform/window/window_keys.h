// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <SDL2/SDL_keyboard.h>

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "console/machine/keyboard_buffer.h"

namespace console::platform {

// What a key press in the window does.
struct KeyPressAction {
    enum class Kind {
        nothing,           // a key the PC has no pair for, or a modifier alone
        pcKey,             // `key` goes to the program
        text,              // the characters of the text input that follows it go to the program
        toggleFullscreen,  // Alt+Enter
        toggleAspect,      // Alt+Backspace: square pixels or the 4:3 screen
        savePicture,       // PrtSc alone, or Alt+Ins for desktops that take PrtSc
        togglePanel,       // F12 alone: the explanations beside the picture, and off again
    };
    Kind kind = Kind::nothing;
    machine::BiosKey key{};
};

// The action of a key press from its SDL scan code (the key's place), key code (what the layout
// puts on it) and modifiers (KMOD_*). `textFollows` says whether the press also typed text: a
// right Alt that types text is AltGr, one that does not is Alt.
KeyPressAction keyPressAction(SDL_Scancode scancode, SDL_Keycode keycode, std::uint16_t modifiers, bool textFollows);

// The pairs that type UTF-8 text: each character code page 437 has, with the scan code of its key;
// the others are dropped.
std::vector<machine::BiosKey> biosKeysOfText(std::string_view utf8);

}  // namespace console::platform
