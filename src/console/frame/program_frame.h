#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "console/console.h"
#include "console/platform/pc.h"

namespace console {

// The frame's own state for the run.
struct FrameState {
    std::uint16_t stopCode = 0;
    bool inputRedirected = false;
    bool outputRedirected = false;
    // The line of the report that ended the run, if one did: it is shown on the grid, which goes
    // away with the terminal, so the program repeats it on standard error.
    std::string reportLine;
};

inline constexpr char moduleName[] = "COMBUSTN";

// The text the NO87 variable asks to be echoed at start: its value without leading spaces,
// followed by CR LF; empty when there is nothing to echo.
std::string no87Echo(const char* value);

// The program on one machine. Making it is the start-up: the console's state is made afresh, the
// key source is set up, the display found at start is recorded and the redirection of the
// standard handles is read.
class Program {
public:
    explicit Program(platform::Pc& machine);

    // Runs `entry` (the quiz, which never returns) until the program stops, and gives the exit
    // status. Every failure raised below ends here, in its report and the stop.
    int run(const std::function<void()>& entry);

    Console console;
    FrameState frame;
};

}  // namespace console
