// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "console/console.h"
#include "console/frame/stop_listener.h"
#include "console/machine/pc.h"

namespace console {

// The frame's own state for the run.
struct FrameState {
    std::uint16_t stopCode = 0;
    bool inputRedirected = false;
    bool outputRedirected = false;
    // The line of the report that ended the run, if one did: it is shown on the grid, which goes
    // away with the terminal, so the program repeats it on standard error.
    std::string reportLine;
    // Told what the stop shows and waits for; none by default.
    StopListener* stopListener = nullptr;
};

inline constexpr char moduleName[] = "COMBUSTN";

// The text the NO87 variable asks to be echoed at start: its value without leading spaces,
// followed by CR LF; empty when there is nothing to echo.
std::string noCoprocessorEcho(const char* value);

// The program on one machine. Making it is the start-up, the one for every way the program runs:
// the console is made on the machine (the key source chooses its keyboard functions), the display
// found at start is recorded and the redirection of the standard handles is read.
class Program {
public:
    explicit Program(machine::Pc& machine);
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // Runs `body`, the program, on the console until the program stops, and gives the exit
    // status: every stop raised below (a failure, the break, the end of input) ends here, in the
    // stop its kind asks for.
    int runUntilStop(const std::function<void(Console&)>& body);

    Console console;
    FrameState frame;
};

}  // namespace console
