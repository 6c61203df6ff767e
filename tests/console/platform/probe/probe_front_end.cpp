// SPDX-License-Identifier: GPL-3.0-or-later
#include "probe_front_end.h"

#include "console/platform/front_end.h"

namespace console::platform {

// Registered as any front end is, from this folder: asked just before the scripted mode, and
// fitting only its own streams.
FrontEnd probeFrontEnd() {
    return FrontEnd{
        .name = "probe",
        .rank = 29,
        .fits = [](const StandardStreams& streams, const FrontEndRequest&) {
            return dynamic_cast<const test_support::ProbeStreams*>(&streams) != nullptr;
        },
        .open = [](const StandardStreams&, std::string&) -> std::unique_ptr<Host> {
            return std::make_unique<test_support::ProbeHost>();
        },
    };
}

}  // namespace console::platform
