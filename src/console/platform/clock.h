// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>

namespace console::platform {

// A moment on the machine's wall clock, in its time zone, as a person reads it.
struct LocalTime {
    int year = 0;
    int month = 0;   // 1 to 12
    int day = 0;     // 1 to 31
    int hour = 0;    // 0 to 23
    int minute = 0;  // 0 to 59
    int second = 0;  // 0 to 60 (a leap second)
};

// The two clocks that the teacher's record reads: one for durations, which no change of the
// wall clock can make go back, and the wall clock for the date a session started.
class Clock {
public:
    virtual ~Clock() = default;
    // Time since some fixed moment of this run; it never goes back.
    virtual std::chrono::milliseconds monotonicNow() = 0;
    virtual LocalTime localNow() = 0;
};

// The machine's own clocks.
class SystemClock final : public Clock {
public:
    std::chrono::milliseconds monotonicNow() override;
    LocalTime localNow() override;
};

}  // namespace console::platform
