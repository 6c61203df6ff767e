// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string_view>

#include "console/machine/keyboard_buffer.h"

namespace console::platform {

// A keydown event as the browser reports it: `code` names the physical key ("KeyA", "Numpad7"),
// `key` what it means with the layout and modifiers ("a", "é", "Home", "Dead"), in UTF-8.
struct BrowserKey {
    std::string_view code;
    std::string_view key;
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    bool altGraph = false;  // the layout's third level: its characters come without Ctrl and Alt
};

// The pair a PC BIOS gives for this key, or nothing for a key the PC has no pair for (a lone
// modifier, a dead key, a character outside code page 437): those stay the browser's.
std::optional<machine::BiosKey> biosKeyForBrowserKey(const BrowserKey& event);

}  // namespace console::platform
