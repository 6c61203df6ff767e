// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>

#include "console/platform/clock.h"

namespace test_support {

// A clock that moves only when the test says.
class FakeClock : public console::platform::Clock {
public:
    std::chrono::milliseconds monotonicNow() override { return now; }
    console::platform::LocalTime localNow() override { return local; }
    void advance(std::chrono::milliseconds by) { now += by; }

    std::chrono::milliseconds now{123456};
    console::platform::LocalTime local{2024, 3, 5, 9, 7, 3};
};

}  // namespace test_support
