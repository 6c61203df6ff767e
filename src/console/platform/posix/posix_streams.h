#pragma once

#include <array>
#include <cstddef>
#include <string>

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
    bool inputIsTerminal_;
    bool outputIsTerminal_;
    std::array<unsigned char, 65536> input_{};
    std::size_t inputStart_ = 0;
    std::size_t inputEnd_ = 0;
    bool inputEnded_ = false;
    std::string output_;
    bool outputFailed_ = false;
};

}  // namespace console::platform
