#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>

#include "console/frame/program_frame.h"
#include "console/platform/headless/headless_host.h"
#include "console/platform/pc.h"
#include "console/platform/posix/posix_streams.h"
#include "console/platform/program_stop.h"
#include "console/platform/terminal/terminal_host.h"
#include "quiz/quiz_state.h"

namespace {

using namespace console;

// A terminal on standard output shows the screen; a terminal on standard input alone still gives
// the keys; with neither, the program is a filter and nothing is shown.
std::unique_ptr<platform::Host> openHost(const platform::StandardStreams& streams, std::string& error) {
    if (streams.outputIsConsole()) return platform::openTerminalHost(platform::TerminalRole::screenAndKeys, error);
    if (streams.inputIsConsole()) return platform::openTerminalHost(platform::TerminalRole::keysOnly, error);
    return std::make_unique<platform::HeadlessHost>();
}

int run() {
    platform::PosixStreams streams;
    try {
        // Written before the terminal is taken over, so that it stays on the user's screen.
        const std::string echo = no87Echo(std::getenv("NO87"));
        if (!echo.empty()) {
            streams.write(echo);
            streams.flush();
        }
    } catch (const platform::ProgramStop& stop) {
        return stop.exitStatus;
    }
    std::string error;
    const std::unique_ptr<platform::Host> host = openHost(streams, error);
    if (!host) {
        std::fprintf(stderr, "combustion: %s\n", error.c_str());
        return 1;
    }
    platform::Pc machine(*host, streams);
    return runProgram(machine, [] { quiz::runQuiz(); });
}

}  // namespace

int main() {
    try {
        return run();
    } catch (const std::bad_alloc&) {
        // Only before the program's own frame is up; later failures get its report.
        std::fputs("combustion: out of memory\n", stderr);
        return 1;
    }
}
