// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

namespace console::machine {
class Pc;
}  // namespace console::machine

namespace console::platform {

class SideChannel;

using HostClock = std::chrono::steady_clock;

// The rate of keyboard tests that a wait between two of them stands for: a busy wait that tests
// the keyboard once a millisecond. The title's draws per poll are counted at this rate.
inline constexpr std::uint64_t nominalPollsPerSecond = 1000;

// The keyboard tests a busy wait would have made in `blocked`, at the nominal rate (rounded to
// the nearest).
std::uint64_t pollsDuring(HostClock::duration blocked);

// The end of the host's console, which the program cannot go on without: its window was closed,
// its terminal was lost.
enum class HostEnd { none, closed, hungUp };

// What ended a host's block.
enum class HostEvent {
    input,         // keys or other input, for the next takeInput()
    resize,        // the display changed its size
    signal,        // a signal the host handles (a resize, a job-control stop and continue)
    closeRequest,  // the window's close button, or the desktop's quit
    hangUp,        // the terminal is gone
    deadline,      // the time ran out: the caller's deadline, or one of the host's own
};

// What differs between the ways the emulated PC meets the real world (a terminal, memory only, a
// window, a browser): primitives only. The waits made of them (the pause, the wait between two
// keyboard tests, the key wait) are the Pc's, the same for every host.
class Host {
public:
    virtual ~Host() = default;

    // Never blocks: takes in what the user did since the last call (keys go into pc.keyboard).
    // Returns the end of the console when the host has met it (and at every later call).
    virtual HostEnd takeInput(machine::Pc& pc) = 0;
    // Shows the display, when it changed since it was last shown.
    virtual void present(machine::Pc& pc) = 0;
    // Blocks until something happens or the deadline passes (with none, for as long as it takes),
    // and says what it was; input is taken in by the next takeInput(). A host with deadlines of its
    // own (a key's repeat, the end of a flash) wakes for them early, with `deadline`. It returns at
    // once when input it has not yet taken in is waiting.
    virtual HostEvent block(machine::Pc& pc, std::optional<HostClock::time_point> deadline) = 0;
    // The bell written to the console.
    virtual void ringBell() = 0;
    // The clock of the waits.
    virtual HostClock::time_point now() const { return HostClock::now(); }
    // What a front end that passes on what the program tells beside the grid (to a screen reader,
    // a learning platform) is told; none by default.
    virtual SideChannel* sideChannel() { return nullptr; }
};

}  // namespace console::platform
