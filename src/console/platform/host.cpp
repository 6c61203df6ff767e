// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/platform/host.h"

namespace console::platform {

// Turns the time a wait spent blocked into the count of keyboard tests it stands for.
std::uint64_t pollsDuring(HostClock::duration blocked) {
    if (blocked.count() <= 0) return 0;
    constexpr std::chrono::nanoseconds perPoll(1'000'000'000 / nominalPollsPerSecond);
    const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(blocked);
    // Adding half a period first rounds the division: 1.4 ms gives 1, 1.5 ms gives 2.
    return static_cast<std::uint64_t>((nanoseconds + perPoll / 2) / perPoll);
}

}  // namespace console::platform
