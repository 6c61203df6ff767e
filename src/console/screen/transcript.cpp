// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/screen/transcript.h"

namespace console {

namespace {

// Writes redirected output one byte at a time, the path for texts that hold control codes or miss
// the one-write line, so that line ends and the bell leave the output column right.
constexpr std::uint8_t bell = 0x07;
constexpr std::uint8_t lineFeed = 0x0A;
constexpr std::uint8_t carriageReturn = 0x0D;

}  // namespace

void Transcript::putChar(std::uint8_t character) {
    // Each of the two ends a line by itself, so CR followed by LF gives two line ends.
    if (character == carriageReturn || character == lineFeed) {
        newLine();
    } else if (character == bell) {
        machine_.consoleOutput(bell);
    } else {
        machine_.writeStandardOutput(std::string_view(reinterpret_cast<const char*>(&character), 1));
        ++outputColumn;
    }
}

void Transcript::writeOneByOne(std::string_view text) {
    for (const char c : text) putChar(static_cast<std::uint8_t>(c));
}

void Transcript::printLineOneByOne(std::string_view text, int columns) {
    printInline(text, columns);
    newLine();
}

}  // namespace console
