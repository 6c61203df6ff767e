// SPDX-License-Identifier: GPL-3.0-or-later
// The terminal key decoder on any sequence of what ncurses can hand over. Input bytes: FFh ends a
// batch of input (the host's endOfInput), FEh n and n bytes is a key code by name, FDh and three
// bytes a character by its code point, any other byte the character of that code.
// Properties: at most one key per item, and nothing left behind after the end of a batch.

#include <cstdint>
#include <string>
#include <vector>

#include "console/platform/terminal/key_decoder.h"
#include "fuzz/fuzz_check.h"

namespace {

using console::machine::BiosKey;
using console::platform::KeyDecoder;
using console::platform::TerminalInput;

constexpr std::uint8_t endOfBatch = 0xFF;
constexpr std::uint8_t keyCodeByName = 0xFE;
constexpr std::uint8_t codePoint = 0xFD;

// A batch whose keys show any state a decoder still holds: from a fresh decoder it gives the
// five characters, after a held Esc or inside a sequence it does not.
std::vector<BiosKey> probe(KeyDecoder decoder) {
    std::vector<BiosKey> keys;
    for (const char c : std::string("[1;5A")) decoder.feed(TerminalInput::ofCharacter(static_cast<char32_t>(c)), keys);
    decoder.endOfInput(keys);
    return keys;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::vector<BiosKey> fresh = probe(KeyDecoder{});
    KeyDecoder decoder;
    std::vector<BiosKey> keys;
    std::size_t i = 0;
    while (i < size) {
        const std::size_t before = keys.size();
        const std::uint8_t byte = data[i++];
        if (byte == endOfBatch) {
            decoder.endOfInput(keys);
            fuzz::require(keys.size() - before <= 1, "at most one key at the end of a batch");
            fuzz::require(probe(decoder) == fresh, "nothing is left behind after the end of a batch");
            continue;
        }
        if (byte == keyCodeByName) {
            const std::size_t length = i < size ? data[i++] : 0;
            const std::size_t taken = length < size - i ? length : size - i;
            decoder.feed(TerminalInput::ofKeyCode(std::string(reinterpret_cast<const char*>(data + i), taken)), keys);
            i += taken;
        } else if (byte == codePoint) {
            char32_t c = 0;
            for (int n = 0; n < 3 && i < size; ++n) c = (c << 8) | data[i++];
            decoder.feed(TerminalInput::ofCharacter(c), keys);
        } else {
            decoder.feed(TerminalInput::ofCharacter(byte), keys);
        }
        fuzz::require(keys.size() - before <= 1, "at most one key per input item");
    }
    const std::size_t before = keys.size();
    decoder.endOfInput(keys);
    fuzz::require(keys.size() - before <= 1, "at most one key at the end of input");
    fuzz::require(probe(decoder) == fresh, "nothing is left behind at the end of input");
    return 0;
}
