#pragma once

#include <cstdint>

#include "console/platform/pc.h"

namespace console {

// The frame's own state for the run.
struct FrameState {
    std::uint16_t stopCode = 0;
    bool inputRedirected = false;
    bool outputRedirected = false;
};

FrameState& frameState();

inline constexpr char moduleName[] = "COMBUSTN";

// The text the NO87 variable asks to be echoed at start: its value without leading spaces,
// followed by CR LF; empty when there is nothing to echo.
std::string no87Echo(const char* value);

// Runs the program on this machine from start-up to its stop and gives the exit status: the
// start-up, then `entry` (the quiz, which never returns), then the stop. Every piece of console
// state starts afresh.
int runProgram(platform::Pc& machine, void (*entry)());

// Puts every piece of console state back to its start values (tests run many programs).
void resetConsoleState();

}  // namespace console
