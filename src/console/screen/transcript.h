// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "console/machine/pc.h"
#include "console/platform/hot_inline.h"
#include "console/screen/control_codes.h"

namespace console {

// The fit rule, for the display's cursor and the output's column alike: a text of `length` bytes
// printed at `column` of a row of `columns` stays on the row when it starts the row, or when the
// row has room for it and it is shorter than 256 bytes; otherwise it starts the next row.
constexpr bool fitsOnRow(int column, int columns, std::size_t length) {
    if (column == 1) return true;
    const int room = column > columns ? 0 : columns + 1 - column;
    return length <= static_cast<std::size_t>(room) && length < 256;
}

// Standard output redirected, as the screen writes it: bytes, a CR LF for each line end, the bell
// rung, nothing drawn, and the column the next byte goes to. The screen hands it every text while
// the output is redirected. The general way writes a text a byte at a time (putChar); the fast
// paths, which give the same bytes, write a text with no control code at once, a line and its
// CR LF in place, and plain lines (texts with no control code, each with its CR LF) prepared by the
// caller straight in the output's buffer.
class Transcript {
public:
    explicit Transcript(machine::Pc& machine) : machine_(machine) {}
    Transcript(const Transcript&) = delete;
    Transcript& operator=(const Transcript&) = delete;

    bool outputRedirected = false;
    // The bytes written since the last line end, from 1.
    int outputColumn = 1;

    // One byte: CR and LF end the line, the bell rings (written to the output all the same).
    void putChar(std::uint8_t character);
    void writeText(std::string_view text);
    void newLine();
    // The fit rule on a row of `columns`, then the text.
    void printInline(std::string_view text, int columns);
    // The same, then the line's end.
    void printLine(std::string_view text, int columns);
    // writeText of the first n bytes of a buffer, then newLine; the buffer is read whole and its
    // bytes n and n + 1 may be overwritten, so that the output takes fixed-size moves.
    template <std::size_t Capacity>
    void writeLineFromBuffer(std::array<char, Capacity>& bytes, std::size_t n);
    // At the start of an output line: room for up to `most` bytes of plain lines straight in the
    // output, or null when the output's buffer has no such room. plainLinesWritten() takes the
    // first n bytes written there.
    char* plainLinesRoom(std::size_t most);
    void plainLinesWritten(std::size_t n);

private:
    void writeOneByOne(std::string_view text);
    bool writePlainLine(std::string_view text);
    void printLineOneByOne(std::string_view text, int columns);

    machine::Pc& machine_;
};

COMBUSTION_HOT_INLINE void Transcript::writeText(std::string_view text) {
    if (holdsControlCode(text)) {
        writeOneByOne(text);
        return;
    }
    machine_.writeStandardOutput(text);
    outputColumn += static_cast<int>(text.size());
}

COMBUSTION_HOT_INLINE void Transcript::newLine() {
    machine_.writeStandardOutput("\r\n");
    outputColumn = 1;
}

COMBUSTION_HOT_INLINE bool Transcript::writePlainLine(std::string_view text) {
    if (holdsControlCode(text) || !machine_.writeStandardOutputLineInPlace(text)) return false;
    outputColumn = 1;
    return true;
}

COMBUSTION_HOT_INLINE void Transcript::printLine(std::string_view text, int columns) {
    // A plain line that fits on the row: one write.
    if (fitsOnRow(outputColumn, columns, text.size()) && writePlainLine(text)) return;
    printLineOneByOne(text, columns);
}

inline void Transcript::printInline(std::string_view text, int columns) {
    if (!fitsOnRow(outputColumn, columns, text.size())) newLine();
    writeText(text);
}

template <std::size_t Capacity>
COMBUSTION_HOT_INLINE void Transcript::writeLineFromBuffer(std::array<char, Capacity>& bytes, std::size_t n) {
    static_assert(Capacity >= 2);
    if (n <= Capacity - 2 && !holdsControlCode(bytes, n)) {
        if (char* const to = machine_.reserveStandardOutput(Capacity)) {
            bytes[n] = '\r';
            bytes[n + 1] = '\n';
            std::memcpy(to, bytes.data(), Capacity);
            machine_.commitStandardOutput(n + 2);
            outputColumn = 1;
            return;
        }
    }
    writeText(std::string_view(bytes.data(), std::min(n, Capacity)));
    newLine();
}

COMBUSTION_HOT_INLINE char* Transcript::plainLinesRoom(std::size_t most) {
    if (outputColumn != 1) return nullptr;
    return machine_.reserveStandardOutput(most);
}

COMBUSTION_HOT_INLINE void Transcript::plainLinesWritten(std::size_t n) { machine_.commitStandardOutput(n); }

}  // namespace console
