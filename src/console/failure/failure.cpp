// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/failure/failure.h"

namespace console {

void raiseFailure(std::uint16_t code, FailurePlace place) { throw Failure{code, place}; }

// Carries no code; stopOnBreak sets the stop code itself once the frame catches this.
void raiseBreak() { throw BreakStop{}; }

void raiseEndOfInput() { throw EndOfInputStop{}; }

}  // namespace console
