#pragma once

#include <cstdint>
#include <string_view>

namespace console::platform {

class Pc;

// What differs between the ways the emulated PC meets the real world (a terminal, memory only, a
// window, a browser). The program is a blocking loop of busy waits; it gives the host a turn at
// every non-blocking keyboard test.
class Host {
public:
    virtual ~Host() = default;

    // Takes in the user's input (keys go into pc.keyboard) and shows a changed display. With
    // `idle` set and still no key waiting afterwards, it may block for about a millisecond so that
    // busy waits cost no CPU; it never blocks while a key is waiting.
    virtual void pump(Pc& pc, bool idle) = 0;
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
    // Buffered; a failure to write ends the program (status 1, a line on standard error).
    virtual void write(std::string_view bytes) = 0;
    virtual void flush() = 0;
};

}  // namespace console::platform
