// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "console/failure/failure.h"
#include "console/frame/program_frame.h"

namespace console {

// Writes the report of a fatal error raised at `place`, then stops the program.
[[noreturn]] void reportFatalError(Console& console, FrameState& frame, std::uint16_t code, FailurePlace place);

// The break key in a number entry: "*Break*" at the cursor, then the common stop.
[[noreturn]] void stopOnBreak(Console& console, FrameState& frame);

// The common stop: the key prompt when one is due, the start display put back, the exit.
[[noreturn]] void stopProgram(Console& console, FrameState& frame);

}  // namespace console
