#pragma once

#include "console/platform/host.h"

namespace console::platform {

// The host of the scripted mode, where both standard handles are redirected: nothing is shown and
// no key ever comes (keys are the bytes of standard input).
class HeadlessHost : public Host {
public:
    void pump(Pc&, bool) override {}
    void ringBell() override {}
    void pause(Pc&, int) override {}
    // No key can come: a wait sleeps long, costing no CPU, and counts the time it slept.
    std::uint64_t waitBetweenPolls(Pc& pc) override;
};

}  // namespace console::platform
