#pragma once

#include <chrono>
#include <cstdint>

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

}  // namespace console::platform
