// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "console/platform/standard_streams.h"

namespace test_support {

using console::platform::ReadResult;
using console::platform::ReadStatus;

// Standard input and output held in memory: the console itself for tests that draw on the
// screen, or a redirected input script and an output transcript.
class MemoryStreams : public console::platform::StandardStreams {
public:
    // No input and output given: both handles are the console.
    MemoryStreams() = default;

    void redirectInput(std::string bytes);
    void redirectOutput();
    void failReadsAfterInput() { failAtEnd_ = true; }
    // Lends buffers as a real implementation does, small so that their edges are met: the output
    // goes through a buffer of outputRoom bytes, the input is read in chunks of inputChunk bytes.
    void lendBuffers(std::size_t outputRoom, std::size_t inputChunk);

    bool inputIsConsole() const override { return !inputRedirected_; }
    bool outputIsConsole() const override { return !outputRedirected_; }
    ReadResult readByte() override;
    void write(std::string_view bytes) override;
    void flush() override;

    // Everything written, what the lent buffer still holds included.
    std::string output() const;
    std::size_t inputLeft() const { return input_.size() - inputPosition_ + bufferedInput().size(); }
    int flushes() const { return flushes_; }

private:
    bool inputRedirected_ = false;
    bool outputRedirected_ = false;
    bool failAtEnd_ = false;
    std::string input_;
    std::size_t inputPosition_ = 0;
    std::string output_;
    int flushes_ = 0;
    std::vector<char> outputBuffer_;
    std::size_t inputChunk_ = 0;

    void drainOutputBuffer();
};

}  // namespace test_support
