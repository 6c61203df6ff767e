// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/platform/standard_streams.h"

namespace console::platform {

// Standard input and output of the process, file descriptors 0 and 1, buffered both ways so that
// a scripted session makes no system call per byte.
//
// While it exists, every signal whose default action ends the process writes the teacher's record
// (writeRecordForSignal) and what standard output has pending, and then ends the process by that
// same signal.
//
// A failure to write standard output ends the program with status 1 (ProgramStop), and its one
// line goes to standard error when the streams are destroyed: after the front end that held the
// terminal, so that the line stays on the user's screen.
class PosixStreams : public StandardStreams {
public:
    PosixStreams();
    ~PosixStreams() override;
    PosixStreams(const PosixStreams&) = delete;
    PosixStreams& operator=(const PosixStreams&) = delete;

    bool inputIsConsole() const override { return inputIsTerminal_; }
    bool outputIsConsole() const override { return outputIsTerminal_; }
    ReadResult readByte() override;
    void write(std::string_view bytes) override;
    void flush() override;
    // A standard output that cannot be written (closed, or open for reading only) is the write
    // failure now, before a session whose transcript would be lost. A standard input closed at
    // start fails at its first read.
    void checkOutputWritable();

    // For the signal handlers: what is pending goes out, unless a flush is under way, which then
    // finishes it and ends the process by `signal` itself. True when the caller is to end it now.
    bool writePendingForSignal(int signal) noexcept;

private:
    // The failure to write standard output: its line kept for the destructor, then ProgramStop{1}.
    [[noreturn]] void failOutput(int error);

    bool inputIsTerminal_ = false;
    bool outputIsTerminal_ = false;
    bool inputClosed_ = false;
    // Lent as the get area: the bytes read and not yet taken. Neither buffer is cleared at start:
    // only the bytes read or written are ever looked at, and a short session touches few pages.
    std::array<std::uint8_t, 65536> input_;
    bool inputEnded_ = false;
    bool outputPending() const { return putNext() != output_.data(); }

    // Fixed in size, so memory stays flat however long the session. Lent as the put area: the
    // bytes before putNext() are pending, and a signal handler may write them out at any moment.
    std::array<char, 65536> output_;
    std::atomic<bool> flushing_{false};
    bool outputFailed_ = false;
    std::string failureLine_;
};

}  // namespace console::platform
