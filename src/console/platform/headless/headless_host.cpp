#include "console/platform/headless/headless_host.h"

#include <chrono>
#include <thread>

namespace console::platform {

void HeadlessHost::pump(Pc&, bool idle) {
    // A wait for a key that can never come costs no CPU.
    if (idle) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

}  // namespace console::platform
