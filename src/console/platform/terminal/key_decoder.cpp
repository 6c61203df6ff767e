// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/platform/terminal/key_decoder.h"

#include <array>
#include <charconv>
#include <optional>
#include <string_view>

#include "console/machine/code_page_437.h"
#include "console/machine/scan_codes.h"

namespace console::platform {

namespace {

constexpr char32_t escapeCharacter = 0x1B;

// xterm encodes modifiers as 1 plus a bit set: 1 Shift, 2 Alt, 4 Ctrl, 8 Meta (a PC has no Meta:
// it counts as Alt).
machine::Modifiers xtermModifiers(int parameter) {
    const int bits = parameter > 1 ? parameter - 1 : 0;
    return machine::Modifiers{(bits & 1) != 0, (bits & 4) != 0, (bits & 10) != 0};
}

machine::PcKey functionKey(int number) {
    return static_cast<machine::PcKey>(static_cast<int>(machine::PcKey::f1) + number - 1);
}

// Terminal databases list F13 to F63 as F1 to F12 with modifiers, in xterm's order.
std::optional<machine::BiosKey> numberedFunctionKey(int number, bool alt) {
    if (number < 1 || number > 63) return std::nullopt;
    constexpr std::array<machine::Modifiers, 6> groups = {
        machine::Modifiers{}, machine::Modifiers{true, false, false}, machine::Modifiers{false, true, false},
        machine::Modifiers{true, true, false}, machine::Modifiers{false, false, true}, machine::Modifiers{true, false, true}};
    machine::Modifiers modifiers = groups[static_cast<std::size_t>((number - 1) / 12)];
    modifiers.alt = modifiers.alt || alt;
    return machine::biosKeyFor(functionKey((number - 1) % 12 + 1), modifiers);
}

struct NamedKey {
    std::string_view name;
    machine::PcKey key;
    bool shift = false;
};

constexpr std::array<NamedKey, 29> namedKeys = {{
    {"KEY_UP", machine::PcKey::up}, {"KEY_DOWN", machine::PcKey::down}, {"KEY_LEFT", machine::PcKey::left},
    {"KEY_RIGHT", machine::PcKey::right}, {"KEY_HOME", machine::PcKey::home}, {"KEY_END", machine::PcKey::end},
    {"KEY_IC", machine::PcKey::insert}, {"KEY_DC", machine::PcKey::del}, {"KEY_PPAGE", machine::PcKey::pageUp},
    {"KEY_NPAGE", machine::PcKey::pageDown}, {"KEY_BACKSPACE", machine::PcKey::backspace},
    {"KEY_ENTER", machine::PcKey::keypadEnter}, {"KEY_BTAB", machine::PcKey::tab, true},
    {"KEY_SR", machine::PcKey::up, true}, {"KEY_SF", machine::PcKey::down, true}, {"KEY_SLEFT", machine::PcKey::left, true},
    {"KEY_SRIGHT", machine::PcKey::right, true}, {"KEY_SHOME", machine::PcKey::home, true},
    {"KEY_SEND", machine::PcKey::end, true}, {"KEY_SIC", machine::PcKey::insert, true}, {"KEY_SDC", machine::PcKey::del, true},
    {"KEY_SPREVIOUS", machine::PcKey::pageUp, true}, {"KEY_SNEXT", machine::PcKey::pageDown, true},
    // The numeric keypad with Num Lock off, and the editing keys of terminals laid out as a vt220's.
    {"KEY_A1", machine::PcKey::home}, {"KEY_A3", machine::PcKey::pageUp}, {"KEY_C1", machine::PcKey::end}, {"KEY_C3", machine::PcKey::pageDown},
    {"KEY_FIND", machine::PcKey::home}, {"KEY_SELECT", machine::PcKey::end},
}};

// Names ncurses gives the modified keys it learns from the terminal database: a prefix, then the
// xterm modifier parameter (none: Shift).
constexpr std::array<NamedKey, 10> modifiedKeyPrefixes = {{
    {"kUP", machine::PcKey::up}, {"kDN", machine::PcKey::down}, {"kLFT", machine::PcKey::left}, {"kRIT", machine::PcKey::right},
    {"kHOM", machine::PcKey::home}, {"kEND", machine::PcKey::end}, {"kPRV", machine::PcKey::pageUp}, {"kNXT", machine::PcKey::pageDown},
    {"kIC", machine::PcKey::insert}, {"kDC", machine::PcKey::del},
}};

std::optional<machine::BiosKey> keyOfKeyName(std::string_view name, bool alt) {
    for (const NamedKey& named : namedKeys) {
        if (named.name == name) return machine::biosKeyFor(named.key, machine::Modifiers{named.shift, false, alt});
    }
    if (name.starts_with("KEY_F(") && name.ends_with(")")) {
        const std::string_view digits = name.substr(6, name.size() - 7);
        int number = 0;
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
        if (error == std::errc{} && end == digits.data() + digits.size()) return numberedFunctionKey(number, alt);
        return std::nullopt;
    }
    for (const NamedKey& prefix : modifiedKeyPrefixes) {
        if (!name.starts_with(prefix.name)) continue;
        const std::string_view rest = name.substr(prefix.name.size());
        machine::Modifiers modifiers{true, false, false};
        if (rest.size() == 1 && rest[0] >= '2' && rest[0] <= '8') {
            modifiers = xtermModifiers(rest[0] - '0');
        } else if (!rest.empty()) {
            continue;
        }
        modifiers.alt = modifiers.alt || alt;
        return machine::biosKeyFor(prefix.key, modifiers);
    }
    return std::nullopt;
}

std::optional<machine::BiosKey> keyOfCharacter(char32_t c, bool alt) {
    const machine::Modifiers modifiers{false, false, alt};
    switch (c) {
        case 0x0D: return machine::biosKeyFor(machine::PcKey::enter, modifiers);
        case 0x09: return machine::biosKeyFor(machine::PcKey::tab, modifiers);
        case 0x1B: return machine::biosKeyFor(machine::PcKey::escape, modifiers);
        // Terminals send 7Fh for the Backspace key, and 08h for Ctrl+Backspace or Ctrl+H.
        case 0x7F: case 0x08: return machine::biosKeyFor(machine::PcKey::backspace, modifiers);
        default: break;
    }
    if (alt && c >= 0x01 && c <= 0x1A) {
        return machine::biosKeyForCharacter(static_cast<std::uint8_t>('a' + c - 1), machine::Modifiers{false, true, true});
    }
    if (c < 0x7F) return machine::biosKeyForCharacter(static_cast<std::uint8_t>(c), modifiers);
    const auto code = machine::codePage437Of(c);
    if (!code) return std::nullopt;
    return machine::biosKeyForCharacter(*code, modifiers);
}

// The keys of xterm-style sequences, CSI parameters and a final letter or "~" (or SS3 and a
// letter), for terminals whose database lacks them or that send them before keypad-transmit.
struct Parameters {
    std::array<int, 3> values{};
    std::size_t count = 0;
};

// "1;5" and the like; an empty field is 1, the default of xterm's parameters.
std::optional<Parameters> parametersOf(std::string_view text) {
    Parameters parameters;
    while (!text.empty()) {
        const std::size_t stop = text.find(';');
        const std::string_view field = text.substr(0, stop);
        int value = 1;
        if (!field.empty()) {
            const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
            if (error != std::errc{} || end != field.data() + field.size()) return std::nullopt;
        }
        if (parameters.count < parameters.values.size()) parameters.values[parameters.count++] = value;
        if (stop == std::string_view::npos) break;
        text.remove_prefix(stop + 1);
    }
    return parameters;
}

// The keys of xterm-style sequences, CSI parameters and a final letter or "~" (or SS3 and a
// letter), for terminals whose database lacks them or that send them before keypad-transmit.
std::optional<machine::BiosKey> keyOfSequence(bool singleShift, std::string_view text, char32_t final, bool alt) {
    const auto parameters = parametersOf(text);
    if (!parameters) return std::nullopt;
    const auto& values = parameters->values;
    const std::size_t count = parameters->count;
    // The modifier parameter comes second ("1;5D", "5;5~"); old forms give it alone ("O5P").
    int modifierParameter = 1;
    if (count >= 2) {
        modifierParameter = values[1];
    } else if (count == 1 && final != '~') {
        modifierParameter = values[0];
    }
    machine::Modifiers modifiers = xtermModifiers(modifierParameter);
    modifiers.alt = modifiers.alt || alt;

    switch (final) {
        case 'A': return machine::biosKeyFor(machine::PcKey::up, modifiers);
        case 'B': return machine::biosKeyFor(machine::PcKey::down, modifiers);
        case 'C': return machine::biosKeyFor(machine::PcKey::right, modifiers);
        case 'D': return machine::biosKeyFor(machine::PcKey::left, modifiers);
        case 'H': return machine::biosKeyFor(machine::PcKey::home, modifiers);
        case 'F': return machine::biosKeyFor(machine::PcKey::end, modifiers);
        case 'P': return machine::biosKeyFor(machine::PcKey::f1, modifiers);
        case 'Q': return machine::biosKeyFor(machine::PcKey::f2, modifiers);
        case 'R': return machine::biosKeyFor(machine::PcKey::f3, modifiers);
        case 'S': return machine::biosKeyFor(machine::PcKey::f4, modifiers);
        default: break;
    }
    if (singleShift) {
        if (final == 'M') return machine::biosKeyFor(machine::PcKey::keypadEnter, modifiers);
        // The numeric keypad in application mode sends its characters this way.
        static constexpr std::string_view keypad = "*+,-./0123456789";
        if (final >= 'j' && final <= 'y') return keyOfCharacter(static_cast<unsigned char>(keypad[final - 'j']), alt);
        if (final == 'X') return keyOfCharacter('=', alt);
        return std::nullopt;
    }
    if (final == 'Z') return machine::biosKeyFor(machine::PcKey::tab, machine::Modifiers{true, false, modifiers.alt});
    if (final != '~' || count == 0) return std::nullopt;
    switch (values[0]) {
        case 1: case 7: return machine::biosKeyFor(machine::PcKey::home, modifiers);
        case 2: return machine::biosKeyFor(machine::PcKey::insert, modifiers);
        case 3: return machine::biosKeyFor(machine::PcKey::del, modifiers);
        case 4: case 8: return machine::biosKeyFor(machine::PcKey::end, modifiers);
        case 5: return machine::biosKeyFor(machine::PcKey::pageUp, modifiers);
        case 6: return machine::biosKeyFor(machine::PcKey::pageDown, modifiers);
        case 11: case 12: case 13: case 14: case 15: return machine::biosKeyFor(functionKey(values[0] - 10), modifiers);
        case 17: case 18: case 19: case 20: case 21: return machine::biosKeyFor(functionKey(values[0] - 11), modifiers);
        case 23: case 24: return machine::biosKeyFor(functionKey(values[0] - 12), modifiers);
        default: return std::nullopt;
    }
}

void append(std::optional<machine::BiosKey> key, std::vector<machine::BiosKey>& keys) {
    if (key) keys.push_back(*key);
}

}  // namespace

void KeyDecoder::feed(const TerminalInput& input, std::vector<machine::BiosKey>& keys) {
    if (!input.isKeyCode) {
        feedCharacter(input.character, keys);
        return;
    }
    // Some terminals send Alt with a key as Esc and then the key's own sequence.
    const bool alt = state_ == State::escape;
    state_ = State::ground;
    alt_ = false;
    append(keyOfKeyName(input.keyName, alt), keys);
}

void KeyDecoder::feedCharacter(char32_t c, std::vector<machine::BiosKey>& keys) {
    switch (state_) {
        case State::ground:
            if (c == escapeCharacter) {
                state_ = State::escape;
                alt_ = false;
                return;
            }
            append(keyOfCharacter(c, false), keys);
            return;
        case State::escape:
            if (c == '[' || c == 'O') {
                state_ = c == '[' ? State::controlSequence : State::singleShift;
                sequence_.clear();
                return;
            }
            if (c == escapeCharacter) {
                // Esc Esc is Alt+Esc, or Alt with a key whose sequence follows.
                if (alt_) append(keyOfCharacter(escapeCharacter, true), keys);
                alt_ = !alt_;
                return;
            }
            state_ = State::ground;
            append(keyOfCharacter(c, true), keys);
            alt_ = false;
            return;
        case State::controlSequence:
        case State::singleShift:
            if (c >= 0x20 && c <= 0x3F && sequence_.size() < 16) {
                sequence_ += static_cast<char>(c);
                return;
            }
            if (c >= 0x40 && c <= 0x7E) {
                finishSequence(c, keys);
                return;
            }
            // Not a sequence after all: what was read of it is dropped, and this character stands.
            state_ = State::ground;
            alt_ = false;
            feedCharacter(c, keys);
            return;
    }
}

void KeyDecoder::finishSequence(char32_t final, std::vector<machine::BiosKey>& keys) {
    const bool singleShift = state_ == State::singleShift;
    state_ = State::ground;
    const bool alt = alt_;
    alt_ = false;
    // Private and intermediate bytes belong to reports (mouse, focus) that are never asked for.
    if (sequence_.find_first_not_of("0123456789;") != std::string::npos) return;
    append(keyOfSequence(singleShift, sequence_, final, alt), keys);
}

void KeyDecoder::endOfInput(std::vector<machine::BiosKey>& keys) {
    switch (state_) {
        case State::ground:
            break;
        case State::escape:
            append(keyOfCharacter(escapeCharacter, alt_), keys);
            break;
        case State::controlSequence:
        case State::singleShift:
            // Only the introducer came: it was Alt with "[" or "O".
            if (sequence_.empty()) append(keyOfCharacter(state_ == State::controlSequence ? '[' : 'O', true), keys);
            break;
    }
    state_ = State::ground;
    alt_ = false;
    sequence_.clear();
}

}  // namespace console::platform
