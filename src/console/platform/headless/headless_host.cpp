#include "console/platform/headless/headless_host.h"

#include <thread>

#include "console/platform/pc.h"

namespace console::platform {

std::uint64_t HeadlessHost::waitBetweenPolls(Pc& pc) {
    if (!pc.keyboard.empty()) return 0;
    const auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(1));
    return pollsDuring(std::chrono::steady_clock::now() - start);
}

}  // namespace console::platform
