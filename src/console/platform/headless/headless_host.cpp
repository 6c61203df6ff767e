// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/platform/headless/headless_host.h"

#include <thread>

namespace console::platform {

// With no deadline it sleeps one second and still answers deadline, so a caller waiting for
// something else has to block again.
HostEvent HeadlessHost::block(machine::Pc&, std::optional<HostClock::time_point> deadline) {
    if (deadline) {
        std::this_thread::sleep_until(*deadline);
    } else {
        std::this_thread::sleep_for(std::chrono::seconds(1));
    }
    return HostEvent::deadline;
}

}  // namespace console::platform
