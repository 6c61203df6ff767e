// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/platform/web/browser_keys.h"

#include <array>
#include <utility>

#include "console/machine/code_page_437.h"
#include "console/machine/scan_codes.h"

namespace console::platform {

namespace {

// The browser's names of the keys that have no character, by their meaning; the numeric keypad
// with Num Lock off gives these names too, as a PC's keypad gives the cursor keys.
constexpr std::array<std::pair<std::string_view, machine::PcKey>, 26> namedKeys = {{
    {"Enter", machine::PcKey::enter}, {"Escape", machine::PcKey::escape}, {"Backspace", machine::PcKey::backspace},
    {"Tab", machine::PcKey::tab}, {"Insert", machine::PcKey::insert}, {"Delete", machine::PcKey::del},
    {"Home", machine::PcKey::home}, {"End", machine::PcKey::end}, {"PageUp", machine::PcKey::pageUp},
    {"PageDown", machine::PcKey::pageDown}, {"ArrowUp", machine::PcKey::up}, {"ArrowDown", machine::PcKey::down},
    {"ArrowLeft", machine::PcKey::left}, {"ArrowRight", machine::PcKey::right},
    {"F1", machine::PcKey::f1}, {"F2", machine::PcKey::f2}, {"F3", machine::PcKey::f3}, {"F4", machine::PcKey::f4},
    {"F5", machine::PcKey::f5}, {"F6", machine::PcKey::f6}, {"F7", machine::PcKey::f7}, {"F8", machine::PcKey::f8},
    {"F9", machine::PcKey::f9}, {"F10", machine::PcKey::f10}, {"F11", machine::PcKey::f11}, {"F12", machine::PcKey::f12},
}};

// The one code point of a UTF-8 text, or nothing when it holds more or less than one.
std::optional<char32_t> singleCodePoint(std::string_view text) {
    if (text.empty()) return std::nullopt;
    const auto lead = static_cast<unsigned char>(text[0]);
    std::size_t length = 0;
    char32_t value = 0;
    if (lead < 0x80) {
        length = 1;
        value = lead;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2;
        value = lead & 0x1Fu;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        value = lead & 0x0Fu;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        value = lead & 0x07u;
    } else {
        return std::nullopt;
    }
    if (text.size() != length) return std::nullopt;
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[i]);
        if ((next & 0xC0) != 0x80) return std::nullopt;
        value = (value << 6) | (next & 0x3Fu);
    }
    return value;
}

}  // namespace

std::optional<machine::BiosKey> biosKeyForBrowserKey(const BrowserKey& event) {
    machine::Modifiers modifiers{event.shift, event.ctrl, event.alt};
    // Ctrl+Break: Windows names it Cancel, other systems Pause with Ctrl.
    if (event.key == "Cancel" || (event.ctrl && (event.key == "Pause" || event.code == "Pause"))) {
        return machine::biosKeyFor(machine::PcKey::ctrlBreak);
    }
    if (event.code == "NumpadEnter" && event.key == "Enter") return machine::biosKeyFor(machine::PcKey::keypadEnter, modifiers);
    for (const auto& [name, key] : namedKeys) {
        if (event.key == name) return machine::biosKeyFor(key, modifiers);
    }
    const std::optional<char32_t> character = singleCodePoint(event.key);
    if (!character) return std::nullopt;
    // The characters of AltGr (and of Ctrl+Alt, which Windows reports for it) are plain text.
    if (event.altGraph) modifiers.ctrl = modifiers.alt = false;
    std::optional<std::uint8_t> code = machine::codePage437Of(*character);
    if (!code) return std::nullopt;
    return machine::biosKeyForCharacter(*code, modifiers);
}

}  // namespace console::platform
