// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/platform/clock.h"

#include <ctime>

namespace console::platform {

std::chrono::milliseconds SystemClock::monotonicNow() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch());
}

LocalTime SystemClock::localNow() {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    // A machine that cannot say its time zone gives the universal time rather than nothing.
    if (::localtime_r(&now, &parts) == nullptr) ::gmtime_r(&now, &parts);
    return {parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec};
}

}  // namespace console::platform
