// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/memory_streams.h"

#include <utility>

namespace test_support {

void MemoryStreams::redirectInput(std::string bytes) {
    inputRedirected_ = true;
    input_ = std::move(bytes);
    inputPosition_ = 0;
}

void MemoryStreams::redirectOutput() { outputRedirected_ = true; }

ReadResult MemoryStreams::readByte() {
    if (inputPosition_ >= input_.size()) return ReadResult{failAtEnd_ ? ReadStatus::error : ReadStatus::end, 0};
    return ReadResult{ReadStatus::byte, static_cast<std::uint8_t>(input_[inputPosition_++])};
}

}  // namespace test_support
