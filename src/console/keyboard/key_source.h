// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "console/machine/keyboard_buffer.h"
#include "console/machine/pc.h"

namespace console {

enum class KeyClass { character, named, edit, extended };

// One key as the key source delivers it. `code` is the character for Character keys and the
// table's code for Named and Edit keys; Extended keys carry only their scan code.
struct KeyCode {
    KeyClass keyClass = KeyClass::character;
    std::uint8_t code = 0;
    std::uint8_t scan = 0;
    friend bool operator==(const KeyCode&, const KeyCode&) = default;
};

// The text of a polled key, in place: empty, or one or two characters.
struct PolledKey {
    std::array<char, 2> bytes{};
    std::size_t length = 0;
    bool empty() const { return length == 0; }
    std::string_view view() const { return {bytes.data(), length}; }
};

// The program's only reader of the machine's keyboard, with a look-ahead of one translated key.
class KeySource {
public:
    // Chooses the keyboard functions from the machine model byte and the keyboard flags.
    explicit KeySource(machine::Pc& machine);
    KeySource(const KeySource&) = delete;
    KeySource& operator=(const KeySource&) = delete;

    machine::Pc& machine() const { return machine_; }

    bool enhancedKeyboard = false;
    std::optional<KeyCode> lookAhead;

    // Never waits; a key taken from the BIOS and translated stays in the look-ahead.
    bool keyWaiting();
    // Only after keyWaiting() said yes.
    KeyCode takeKey();
    // Between two keyboard tests that found no key: blocks until a key may have come, and returns
    // how many keyboard tests a busy wait would have made in that time. Draws nothing.
    std::uint64_t waitForKeyboard();
    // Never waits: the empty text, or the text of the next key (one or two characters), which is
    // taken. With standard input redirected, its next byte; at its end the program stops quietly.
    std::string pollKey();
    // pollKey() with its text in place, for the waits that only look at whether a key came.
    PolledKey pollKeyBytes();

    // With standard input redirected: the line its buffer already holds whole, at most
    // `longestLine` characters of 20h and above then Enter (CR), without its Enter; nothing when
    // the buffer holds no such line yet. skipTypedLine() then takes the line and its Enter.
    std::optional<std::string_view> typedLineInInput(std::size_t longestLine) const;
    void skipTypedLine(std::string_view line);

private:
    machine::Pc& machine_;
};

// The class and code of a BIOS pair, or nothing for a key that is dropped.
std::optional<KeyCode> translateBiosKey(machine::BiosKey key, bool enhancedKeyboard);
// The scan code the table holds for a Named or Edit code.
std::optional<std::uint8_t> tableScanOf(KeyClass keyClass, std::uint8_t code);

}  // namespace console
