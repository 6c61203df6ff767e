#pragma once

#include <cstdint>

#include "console/failure/failure.h"
#include "console/frame/program_frame.h"

namespace console {

// The stop that a raised failure asks for: its report, the break, or the quiet end.
[[noreturn]] void stopFor(FrameState& frame, const Failure& failure);

// Writes the report of a fatal error raised at `place`, then stops the program.
[[noreturn]] void reportFatalError(FrameState& frame, std::uint16_t code, FailurePlace place);

// The break key in a number entry: "*Break*" at the cursor, then the common stop.
[[noreturn]] void stopOnBreak(FrameState& frame);

// The common stop: the key prompt when one is due, the start display put back, the exit.
[[noreturn]] void stopProgram(FrameState& frame);

}  // namespace console
