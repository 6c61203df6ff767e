// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "console/machine/keyboard_buffer.h"

namespace console::platform {

// One item as ncurses' wget_wch() hands it over: a character (already decoded from UTF-8), or a
// key code given by its keyname() ("KEY_LEFT", "KEY_F(13)", "kLFT5").
struct TerminalInput {
    bool isKeyCode = false;
    char32_t character = 0;
    std::string keyName;

    static TerminalInput ofCharacter(char32_t c) { return TerminalInput{false, c, {}}; }
    static TerminalInput ofKeyCode(std::string name) { return TerminalInput{true, 0, std::move(name)}; }
};

// Turns what the terminal sends into the pairs a PC BIOS gives for the same keys. It holds back
// an Esc until it knows whether a key follows it (Alt+key) or the start of an escape sequence that
// the terminal database does not know (decoded here in the usual xterm forms).
class KeyDecoder {
public:
    // Keys completed by this input are appended to `keys`; keys with no PC equivalent are dropped.
    void feed(const TerminalInput& input, std::vector<machine::BiosKey>& keys);
    // Nothing more is waiting: a held-back Esc is the Esc key, a cut-off sequence is settled.
    void endOfInput(std::vector<machine::BiosKey>& keys);

private:
    enum class State { ground, escape, controlSequence, singleShift };

    void feedCharacter(char32_t c, std::vector<machine::BiosKey>& keys);
    void finishSequence(char32_t final, std::vector<machine::BiosKey>& keys);

    State state_ = State::ground;
    bool alt_ = false;       // an Esc came before the key now being read
    std::string sequence_;   // parameter bytes of the escape sequence being read
};

}  // namespace console::platform
