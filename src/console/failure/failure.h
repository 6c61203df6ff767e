// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace console {

// Where a failure was raised, shown in its report as segment:offset. Each place that can fail has
// its own fixed address, so that reports stay comparable from one version to the next.
struct FailurePlace {
    std::uint16_t segment = 0;
    std::uint16_t offset = 0;
    friend bool operator==(const FailurePlace&, const FailurePlace&) = default;
};

namespace places {
inline constexpr FailurePlace locateRefused{0x4E59, 0x004C};
inline constexpr FailurePlace screenArgumentRefused{0xF4ED, 0x0033};
inline constexpr FailurePlace screenModeRefused{0xF4ED, 0x003C};
inline constexpr FailurePlace noColorDisplay{0xF4ED, 0x0042};
inline constexpr FailurePlace entryReadFailed{0xFDC3, 0x0057};
inline constexpr FailurePlace entryInputEnded{0xFDC3, 0x0058};
inline constexpr FailurePlace keyReadFailed{0xC0C2, 0x0085};
inline constexpr FailurePlace arithmeticResult{0x2B90, 0x0010};
inline constexpr FailurePlace storedResult{0x2B90, 0x001D};
inline constexpr FailurePlace division{0x2B90, 0x0029};
inline constexpr FailurePlace programMemory{0x221D, 0x0039};
}  // namespace places

// The three ways the running program ends, each thrown where it happens and caught by the frame
// at the top, which stops the program as its kind asks.
// A fatal error: its report, then the stop. `code` is an error code of the message table.
struct Failure {
    std::uint16_t code = 0;
    FailurePlace place{};
};
// The break key in a number entry: "*Break*", then the stop.
struct BreakStop {};
// Redirected standard input ran out during a key wait: the stop, quietly.
struct EndOfInputStop {};

[[noreturn]] void raiseFailure(std::uint16_t code, FailurePlace place);
[[noreturn]] void raiseBreak();
[[noreturn]] void raiseEndOfInput();

}  // namespace console
