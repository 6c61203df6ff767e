#pragma once

#include "console/platform/host.h"

namespace console::platform {

// The host of the scripted mode, where both standard handles are redirected: nothing is shown and
// no key ever comes (keys are the bytes of standard input).
class HeadlessHost : public Host {
public:
    void pump(Pc& pc, bool idle) override;
    void ringBell() override {}
    void pause(Pc&, int) override {}
};

}  // namespace console::platform
