#include "console/platform/host.h"

#include "console/platform/pc.h"

namespace console::platform {

std::uint64_t pollsDuring(std::chrono::steady_clock::duration blocked) {
    if (blocked.count() <= 0) return 0;
    constexpr std::chrono::nanoseconds perPoll(1'000'000'000 / nominalPollsPerSecond);
    const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(blocked);
    return static_cast<std::uint64_t>((nanoseconds + perPoll / 2) / perPoll);
}

std::uint64_t Host::waitBetweenPolls(Pc& pc) {
    if (!pc.keyboard.empty()) return 0;
    const auto start = std::chrono::steady_clock::now();
    pump(pc, true);
    return pollsDuring(std::chrono::steady_clock::now() - start);
}

}  // namespace console::platform
