// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "support/memory_streams.h"
#include "support/scripted_host.h"

namespace test_support {

// Streams that only the probe front end takes: both handles redirected, where the scripted mode
// would fit too, so that the probe is chosen by its rank.
class ProbeStreams : public MemoryStreams {
public:
    ProbeStreams() {
        redirectInput("");
        redirectOutput();
    }
};

// The host that the probe front end opens.
class ProbeHost : public ScriptedHost {};

}  // namespace test_support
