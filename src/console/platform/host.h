#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace console::platform {

class Pc;

// The rate of keyboard tests that a wait between two of them stands for: a busy wait that tests
// the keyboard once a millisecond. The title's draws per poll are counted at this rate.
inline constexpr std::uint64_t nominalPollsPerSecond = 1000;

// The keyboard tests a busy wait would have made in `blocked`, at the nominal rate (rounded to
// the nearest).
std::uint64_t pollsDuring(std::chrono::steady_clock::duration blocked);

// What differs between the ways the emulated PC meets the real world (a terminal, memory only, a
// window, a browser). The program is a blocking loop of busy waits; it gives the host a turn at
// every non-blocking keyboard test.
class Host {
public:
    virtual ~Host() = default;

    // Takes in the user's input (keys go into pc.keyboard) and shows a changed display. With
    // `idle` set and still no key waiting afterwards, it may block for about a millisecond; it
    // never blocks while a key is waiting. The program's own turns never set `idle`: only the
    // default waitBetweenPolls() does.
    virtual void pump(Pc& pc, bool idle) = 0;
    // Called after a keyboard test found no key: shows the display as it stands, then blocks until
    // something happens that the program may have to see (a key, a resize, a signal), and returns
    // how many keyboard tests a busy wait would have made in the time it blocked
    // (pollsDuring()). It returns at once, with 0, when a key is already waiting. The default
    // blocks in pump(pc, true), about a millisecond, for hosts that cannot wait for their events.
    virtual std::uint64_t waitBetweenPolls(Pc& pc);
    // The bell written to the console.
    virtual void ringBell() = 0;
    // A pause that keeps the host alive (the stop's short wait before its key prompt).
    virtual void pause(Pc& pc, int milliseconds) = 0;
};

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
    [[gnu::always_inline]] void put(std::string_view bytes) {
        const std::size_t n = bytes.size();
        if (n != 0 && n <= static_cast<std::size_t>(putEnd_ - putNext_)) {
            copyShort(putNext_, bytes.data(), n);
            advancePut(n);
            return;
        }
        write(bytes);
    }
    // The bytes and a CR LF after them, the scripted transcript's usual line, when they fit in
    // the free part of the buffer; false, with nothing written, when they do not.
    [[gnu::always_inline]] bool putLineInPlace(std::string_view bytes) {
        const std::size_t n = bytes.size();
        if (n == 0 || n + 2 > static_cast<std::size_t>(putEnd_ - putNext_)) return false;
        char* to = putNext_;
        copyShort(to, bytes.data(), n);
        to[n] = '\r';
        to[n + 1] = '\n';
        advancePut(n + 2);
        return true;
    }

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
    // Most writes are a few bytes: overlapping moves of known size beat a call of memcpy.
    [[gnu::always_inline]] static void copyShort(char* to, const char* from, std::size_t n) {
        if (n >= 8 && n <= 16) {
            std::uint64_t head, tail;
            std::memcpy(&head, from, 8);
            std::memcpy(&tail, from + n - 8, 8);
            std::memcpy(to, &head, 8);
            std::memcpy(to + n - 8, &tail, 8);
        } else if (n >= 4 && n < 8) {
            std::uint32_t head, tail;
            std::memcpy(&head, from, 4);
            std::memcpy(&tail, from + n - 4, 4);
            std::memcpy(to, &head, 4);
            std::memcpy(to + n - 4, &tail, 4);
        } else if (n < 4) {
            to[0] = from[0];
            to[n / 2] = from[n / 2];
            to[n - 1] = from[n - 1];
        } else if (n <= 64) {
            // The program's longest lines, sixteen bytes at a time, the last sixteen overlapping.
            struct Block {
                std::uint64_t low, high;
            };
            Block block;
            for (std::size_t i = 0; i + 16 < n; i += 16) {
                std::memcpy(&block, from + i, 16);
                std::memcpy(to + i, &block, 16);
            }
            std::memcpy(&block, from + n - 16, 16);
            std::memcpy(to + n - 16, &block, 16);
        } else {
            std::memcpy(to, from, n);
        }
    }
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
