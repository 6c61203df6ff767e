#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "console/platform/host.h"

namespace console::platform {

// Standard input and output of the process, file descriptors 0 and 1, buffered both ways so that
// a scripted session makes no system call per byte.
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

private:
    // Writes all of it to file descriptor 1; a failure stops the program (status 1, one line on
    // standard error).
    void writeAll(std::string_view bytes);

    bool inputIsTerminal_;
    bool outputIsTerminal_;
    std::array<unsigned char, 65536> input_{};
    std::size_t inputStart_ = 0;
    std::size_t inputEnd_ = 0;
    bool inputEnded_ = false;
    bool outputPending() const { return putNext() != output_.data(); }

    // Fixed in size, so memory stays flat however long the session. Lent as the put area: the
    // bytes before putNext() are pending.
    std::array<char, 65536> output_{};
    bool outputFailed_ = false;
};

}  // namespace console::platform
