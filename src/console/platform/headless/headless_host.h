// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "console/platform/host.h"

namespace console::platform {

// The host of the scripted mode, where both standard handles are redirected: nothing is shown and
// no key ever comes (keys are the bytes of standard input).
class HeadlessHost : public Host {
public:
    HostEnd takeInput(machine::Pc&) override { return HostEnd::none; }
    void present(machine::Pc&) override {}
    // No key can come: a block sleeps until its deadline, or long, costing no CPU.
    HostEvent block(machine::Pc& pc, std::optional<HostClock::time_point> deadline) override;
    void ringBell() override {}
};

}  // namespace console::platform
