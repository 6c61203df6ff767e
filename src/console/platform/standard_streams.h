// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "console/platform/copy_short.h"
#include "console/platform/hot_inline.h"

namespace console::platform {

enum class ReadStatus { byte, end, error };
struct ReadResult {
    ReadStatus status = ReadStatus::end;
    std::uint8_t byte = 0;
};

// Standard input and output as the program sees its handles 0 and 1.
class StandardStreams {
public:
    virtual ~StandardStreams() = default;
    virtual bool inputIsConsole() const = 0;
    virtual bool outputIsConsole() const = 0;
    // The next byte of standard input, buffered underneath.
    virtual ReadResult readByte() = 0;
    // readByte() for the program's reads: straight from the input buffer that an implementation
    // may lend (getArea), and through readByte() when it lends none or it is used up.
    ReadResult takeByte() {
        if (getNext_ != getEnd_) return ReadResult{ReadStatus::byte, *getNext_++};
        return readByte();
    }
    // Buffered; a failure to write ends the program (status 1, a line on standard error).
    virtual void write(std::string_view bytes) = 0;
    virtual void flush() = 0;
    // write() for the program's many small writes: straight into the free part of the output
    // buffer that an implementation may lend (putArea), and through write() when it lends none or
    // the bytes do not fit.
    COMBUSTION_HOT_INLINE void put(std::string_view bytes) {
        const std::size_t n = bytes.size();
        if (n != 0 && n <= static_cast<std::size_t>(putEnd_ - putNext_)) {
            copyShort(putNext_, bytes.data(), n);
            advancePut(n);
            return;
        }
        write(bytes);
    }
    // The bytes and a CR LF after them, the scripted transcript's plain line, when they fit in
    // the free part of the buffer; false, with nothing written, when they do not.
    COMBUSTION_HOT_INLINE bool putLineInPlace(std::string_view bytes) {
        const std::size_t n = bytes.size();
        if (n == 0 || n + 2 > static_cast<std::size_t>(putEnd_ - putNext_)) return false;
        char* to = putNext_;
        copyShort(to, bytes.data(), n);
        to[n] = '\r';
        to[n + 1] = '\n';
        advancePut(n + 2);
        return true;
    }

    // Room for n bytes straight in the free part of the output buffer, or null when it lends none
    // or they do not fit; the bytes count as written once committed, at most n of them.
    COMBUSTION_HOT_INLINE char* reservePut(std::size_t n) {
        return n <= static_cast<std::size_t>(putEnd_ - putNext_) ? putNext_ : nullptr;
    }
    COMBUSTION_HOT_INLINE void commitPut(std::size_t n) { advancePut(n); }
    // The bytes of the input buffer not yet taken, which takeByte() gives next, and taking them.
    std::span<const std::uint8_t> bufferedInput() const { return {getNext_, getEnd_}; }
    void skipBufferedInput(std::size_t n) { getNext_ += n; }

protected:
    // The free part of the implementation's output buffer, [next, end); empty unless it sets it.
    void putArea(char* next, char* end) {
        putNext_ = next;
        putEnd_ = end;
    }
    char* putNext() const { return putNext_; }
    // The unread part of the implementation's input buffer, [next, end); empty unless it sets it.
    void getArea(const std::uint8_t* next, const std::uint8_t* end) {
        getNext_ = next;
        getEnd_ = end;
    }
    // The next byte of the get area, when it holds one.
    bool takeFromGetArea(std::uint8_t& byte) {
        if (getNext_ == getEnd_) return false;
        byte = *getNext_++;
        return true;
    }

private:
    void advancePut(std::size_t n) {
        // A signal handler may write out the buffer at any moment: the bytes are in place
        // before the end moves, and the end is in memory before anything else is written.
        std::atomic_signal_fence(std::memory_order_release);
        putNext_ += n;
        std::atomic_signal_fence(std::memory_order_release);
    }

    char* putNext_ = nullptr;
    char* putEnd_ = nullptr;
    const std::uint8_t* getNext_ = nullptr;
    const std::uint8_t* getEnd_ = nullptr;
};

}  // namespace console::platform
