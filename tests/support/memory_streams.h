// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>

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

    bool inputIsConsole() const override { return !inputRedirected_; }
    bool outputIsConsole() const override { return !outputRedirected_; }
    ReadResult readByte() override;
    void write(std::string_view bytes) override { output_.append(bytes); }
    void flush() override { ++flushes_; }

    const std::string& output() const { return output_; }
    std::size_t inputLeft() const { return input_.size() - inputPosition_; }
    int flushes() const { return flushes_; }

private:
    bool inputRedirected_ = false;
    bool outputRedirected_ = false;
    bool failAtEnd_ = false;
    std::string input_;
    std::size_t inputPosition_ = 0;
    std::string output_;
    int flushes_ = 0;
};

}  // namespace test_support
