// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/platform/web/browser_keys.h"

#include <array>
#include <utility>

#include "console/platform/code_page_437.h"
#include "console/platform/scan_codes.h"

namespace console::platform {

namespace {

// The browser's names of the keys that have no character, by their meaning; the numeric keypad
// with Num Lock off gives these names too, as a PC's keypad gives the cursor keys.
constexpr std::array<std::pair<std::string_view, PcKey>, 26> namedKeys = {{
    {"Enter", PcKey::enter}, {"Escape", PcKey::escape}, {"Backspace", PcKey::backspace},
    {"Tab", PcKey::tab}, {"Insert", PcKey::insert}, {"Delete", PcKey::del},
    {"Home", PcKey::home}, {"End", PcKey::end}, {"PageUp", PcKey::pageUp},
    {"PageDown", PcKey::pageDown}, {"ArrowUp", PcKey::up}, {"ArrowDown", PcKey::down},
    {"ArrowLeft", PcKey::left}, {"ArrowRight", PcKey::right},
    {"F1", PcKey::f1}, {"F2", PcKey::f2}, {"F3", PcKey::f3}, {"F4", PcKey::f4},
    {"F5", PcKey::f5}, {"F6", PcKey::f6}, {"F7", PcKey::f7}, {"F8", PcKey::f8},
    {"F9", PcKey::f9}, {"F10", PcKey::f10}, {"F11", PcKey::f11}, {"F12", PcKey::f12},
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

std::optional<BiosKey> biosKeyForBrowserKey(const BrowserKey& event) {
    Modifiers modifiers{event.shift, event.ctrl, event.alt};
    // Ctrl+Break: Windows names it Cancel, other systems Pause with Ctrl.
    if (event.key == "Cancel" || (event.ctrl && (event.key == "Pause" || event.code == "Pause"))) {
        return biosKeyFor(PcKey::ctrlBreak);
    }
    if (event.code == "NumpadEnter" && event.key == "Enter") return biosKeyFor(PcKey::keypadEnter, modifiers);
    for (const auto& [name, key] : namedKeys) {
        if (event.key == name) return biosKeyFor(key, modifiers);
    }
    const std::optional<char32_t> character = singleCodePoint(event.key);
    if (!character) return std::nullopt;
    // The characters of AltGr (and of Ctrl+Alt, which Windows reports for it) are plain text.
    if (event.altGraph) modifiers.ctrl = modifiers.alt = false;
    std::optional<std::uint8_t> code = codePage437Of(*character);
    if (!code) return std::nullopt;
    return biosKeyForCharacter(*code, modifiers);
}

}  // namespace console::platform
