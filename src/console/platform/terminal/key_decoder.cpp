// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/platform/terminal/key_decoder.h"

#include <array>
#include <charconv>
#include <optional>
#include <string_view>

#include "console/platform/code_page_437.h"
#include "console/platform/scan_codes.h"

namespace console::platform {

namespace {

constexpr char32_t escapeCharacter = 0x1B;

// xterm encodes modifiers as 1 plus a bit set: 1 Shift, 2 Alt, 4 Ctrl, 8 Meta (a PC has no Meta:
// it counts as Alt).
Modifiers xtermModifiers(int parameter) {
    const int bits = parameter > 1 ? parameter - 1 : 0;
    return Modifiers{(bits & 1) != 0, (bits & 4) != 0, (bits & 10) != 0};
}

PcKey functionKey(int number) {
    return static_cast<PcKey>(static_cast<int>(PcKey::f1) + number - 1);
}

// Terminal databases list F13 to F63 as F1 to F12 with modifiers, in xterm's order.
std::optional<BiosKey> numberedFunctionKey(int number, bool alt) {
    if (number < 1 || number > 63) return std::nullopt;
    constexpr std::array<Modifiers, 6> groups = {
        Modifiers{}, Modifiers{true, false, false}, Modifiers{false, true, false},
        Modifiers{true, true, false}, Modifiers{false, false, true}, Modifiers{true, false, true}};
    Modifiers modifiers = groups[static_cast<std::size_t>((number - 1) / 12)];
    modifiers.alt = modifiers.alt || alt;
    return biosKeyFor(functionKey((number - 1) % 12 + 1), modifiers);
}

struct NamedKey {
    std::string_view name;
    PcKey key;
    bool shift = false;
};

constexpr std::array<NamedKey, 29> namedKeys = {{
    {"KEY_UP", PcKey::up}, {"KEY_DOWN", PcKey::down}, {"KEY_LEFT", PcKey::left},
    {"KEY_RIGHT", PcKey::right}, {"KEY_HOME", PcKey::home}, {"KEY_END", PcKey::end},
    {"KEY_IC", PcKey::insert}, {"KEY_DC", PcKey::del}, {"KEY_PPAGE", PcKey::pageUp},
    {"KEY_NPAGE", PcKey::pageDown}, {"KEY_BACKSPACE", PcKey::backspace},
    {"KEY_ENTER", PcKey::keypadEnter}, {"KEY_BTAB", PcKey::tab, true},
    {"KEY_SR", PcKey::up, true}, {"KEY_SF", PcKey::down, true}, {"KEY_SLEFT", PcKey::left, true},
    {"KEY_SRIGHT", PcKey::right, true}, {"KEY_SHOME", PcKey::home, true},
    {"KEY_SEND", PcKey::end, true}, {"KEY_SIC", PcKey::insert, true}, {"KEY_SDC", PcKey::del, true},
    {"KEY_SPREVIOUS", PcKey::pageUp, true}, {"KEY_SNEXT", PcKey::pageDown, true},
    // The numeric keypad with Num Lock off, and the editing keys of terminals laid out as a vt220's.
    {"KEY_A1", PcKey::home}, {"KEY_A3", PcKey::pageUp}, {"KEY_C1", PcKey::end}, {"KEY_C3", PcKey::pageDown},
    {"KEY_FIND", PcKey::home}, {"KEY_SELECT", PcKey::end},
}};

// Names ncurses gives the modified keys it learns from the terminal database: a prefix, then the
// xterm modifier parameter (none: Shift).
constexpr std::array<NamedKey, 10> modifiedKeyPrefixes = {{
    {"kUP", PcKey::up}, {"kDN", PcKey::down}, {"kLFT", PcKey::left}, {"kRIT", PcKey::right},
    {"kHOM", PcKey::home}, {"kEND", PcKey::end}, {"kPRV", PcKey::pageUp}, {"kNXT", PcKey::pageDown},
    {"kIC", PcKey::insert}, {"kDC", PcKey::del},
}};

std::optional<BiosKey> keyOfKeyName(std::string_view name, bool alt) {
    for (const NamedKey& named : namedKeys) {
        if (named.name == name) return biosKeyFor(named.key, Modifiers{named.shift, false, alt});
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
        Modifiers modifiers{true, false, false};
        if (rest.size() == 1 && rest[0] >= '2' && rest[0] <= '8') {
            modifiers = xtermModifiers(rest[0] - '0');
        } else if (!rest.empty()) {
            continue;
        }
        modifiers.alt = modifiers.alt || alt;
        return biosKeyFor(prefix.key, modifiers);
    }
    return std::nullopt;
}

std::optional<BiosKey> keyOfCharacter(char32_t c, bool alt) {
    const Modifiers modifiers{false, false, alt};
    switch (c) {
        case 0x0D: return biosKeyFor(PcKey::enter, modifiers);
        case 0x09: return biosKeyFor(PcKey::tab, modifiers);
        case 0x1B: return biosKeyFor(PcKey::escape, modifiers);
        // Terminals send 7Fh for the Backspace key, and 08h for Ctrl+Backspace or Ctrl+H.
        case 0x7F: case 0x08: return biosKeyFor(PcKey::backspace, modifiers);
        default: break;
    }
    if (alt && c >= 0x01 && c <= 0x1A) {
        return biosKeyForCharacter(static_cast<std::uint8_t>('a' + c - 1), Modifiers{false, true, true});
    }
    if (c < 0x7F) return biosKeyForCharacter(static_cast<std::uint8_t>(c), modifiers);
    const auto code = codePage437Of(c);
    if (!code) return std::nullopt;
    return biosKeyForCharacter(*code, modifiers);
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
std::optional<BiosKey> keyOfSequence(bool singleShift, std::string_view text, char32_t final, bool alt) {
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
    Modifiers modifiers = xtermModifiers(modifierParameter);
    modifiers.alt = modifiers.alt || alt;

    switch (final) {
        case 'A': return biosKeyFor(PcKey::up, modifiers);
        case 'B': return biosKeyFor(PcKey::down, modifiers);
        case 'C': return biosKeyFor(PcKey::right, modifiers);
        case 'D': return biosKeyFor(PcKey::left, modifiers);
        case 'H': return biosKeyFor(PcKey::home, modifiers);
        case 'F': return biosKeyFor(PcKey::end, modifiers);
        case 'P': return biosKeyFor(PcKey::f1, modifiers);
        case 'Q': return biosKeyFor(PcKey::f2, modifiers);
        case 'R': return biosKeyFor(PcKey::f3, modifiers);
        case 'S': return biosKeyFor(PcKey::f4, modifiers);
        default: break;
    }
    if (singleShift) {
        if (final == 'M') return biosKeyFor(PcKey::keypadEnter, modifiers);
        // The numeric keypad in application mode sends its characters this way.
        static constexpr std::string_view keypad = "*+,-./0123456789";
        if (final >= 'j' && final <= 'y') return keyOfCharacter(static_cast<unsigned char>(keypad[final - 'j']), alt);
        if (final == 'X') return keyOfCharacter('=', alt);
        return std::nullopt;
    }
    if (final == 'Z') return biosKeyFor(PcKey::tab, Modifiers{true, false, modifiers.alt});
    if (final != '~' || count == 0) return std::nullopt;
    switch (values[0]) {
        case 1: case 7: return biosKeyFor(PcKey::home, modifiers);
        case 2: return biosKeyFor(PcKey::insert, modifiers);
        case 3: return biosKeyFor(PcKey::del, modifiers);
        case 4: case 8: return biosKeyFor(PcKey::end, modifiers);
        case 5: return biosKeyFor(PcKey::pageUp, modifiers);
        case 6: return biosKeyFor(PcKey::pageDown, modifiers);
        case 11: case 12: case 13: case 14: case 15: return biosKeyFor(functionKey(values[0] - 10), modifiers);
        case 17: case 18: case 19: case 20: case 21: return biosKeyFor(functionKey(values[0] - 11), modifiers);
        case 23: case 24: return biosKeyFor(functionKey(values[0] - 12), modifiers);
        default: return std::nullopt;
    }
}

void append(std::optional<BiosKey> key, std::vector<BiosKey>& keys) {
    if (key) keys.push_back(*key);
}

}  // namespace

void KeyDecoder::feed(const TerminalInput& input, std::vector<BiosKey>& keys) {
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

void KeyDecoder::feedCharacter(char32_t c, std::vector<BiosKey>& keys) {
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

void KeyDecoder::finishSequence(char32_t final, std::vector<BiosKey>& keys) {
    const bool singleShift = state_ == State::singleShift;
    state_ = State::ground;
    const bool alt = alt_;
    alt_ = false;
    // Private and intermediate bytes belong to reports (mouse, focus) that are never asked for.
    if (sequence_.find_first_not_of("0123456789;") != std::string::npos) return;
    append(keyOfSequence(singleShift, sequence_, final, alt), keys);
}

void KeyDecoder::endOfInput(std::vector<BiosKey>& keys) {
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
