// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/memory_streams.h"

#include <algorithm>
#include <utility>

namespace test_support {

void MemoryStreams::redirectInput(std::string bytes) {
    inputRedirected_ = true;
    input_ = std::move(bytes);
    inputPosition_ = 0;
}

void MemoryStreams::redirectOutput() { outputRedirected_ = true; }

// The whole buffer is offered as the put area at once. An inputChunk of 0 or 1 lends no input, so
// each byte then takes a readByte call.
void MemoryStreams::lendBuffers(std::size_t outputRoom, std::size_t inputChunk) {
    outputBuffer_.assign(outputRoom, '\0');
    putArea(outputBuffer_.data(), outputBuffer_.data() + outputBuffer_.size());
    inputChunk_ = inputChunk;
}

ReadResult MemoryStreams::readByte() {
    if (inputPosition_ >= input_.size()) return ReadResult{failAtEnd_ ? ReadStatus::error : ReadStatus::end, 0};
    const auto byte = static_cast<std::uint8_t>(input_[inputPosition_++]);
    // With 40 input bytes and a chunk of 16, the first call returns byte 0 and lends 1 to 15, the
    // next returns 16 and lends 17 to 31, and the third returns 32 and lends the last seven.
    if (inputChunk_ > 1) {
        // The rest of the chunk is lent, to be taken without a call.
        const std::size_t end = std::min(input_.size(), inputPosition_ + inputChunk_ - 1);
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(input_.data());
        getArea(bytes + inputPosition_, bytes + end);
        // Lent bytes count as consumed here; inputLeft() adds back those not yet taken.
        inputPosition_ = end;
    }
    return ReadResult{ReadStatus::byte, byte};
}

void MemoryStreams::drainOutputBuffer() {
    if (outputBuffer_.empty()) return;
    // putNext() marks the end of the bytes placed in the buffer; resetting the put area afterwards
    // frees all of it again.
    output_.append(static_cast<const char*>(outputBuffer_.data()), static_cast<const char*>(putNext()));
    putArea(outputBuffer_.data(), outputBuffer_.data() + outputBuffer_.size());
}

void MemoryStreams::write(std::string_view bytes) {
    // Buffered bytes are older, so they must go out first to keep the transcript in order.
    drainOutputBuffer();
    output_.append(bytes);
}

void MemoryStreams::flush() {
    drainOutputBuffer();
    ++flushes_;
}

std::string MemoryStreams::output() const {
    if (outputBuffer_.empty()) return output_;
    return output_ + std::string(static_cast<const char*>(outputBuffer_.data()), static_cast<const char*>(putNext()));
}

}  // namespace test_support
