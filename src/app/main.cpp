#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>

#include "app/host_choice.h"
#include "console/frame/program_frame.h"
#include "console/platform/pc.h"
#include "console/platform/posix/posix_streams.h"
#include "console/platform/program_stop.h"
#include "quiz/quiz_state.h"

namespace {

using namespace console;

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
    std::unique_ptr<platform::Host> host = app::chooseHost(streams, error);
    if (!host) {
        std::fprintf(stderr, "combustion: %s\n", error.c_str());
        return 1;
    }
    int status = 0;
    std::string report;
    {
        platform::Pc machine(*host, streams);
        Program program(machine);
        status = program.run([] { quiz::runQuiz(); });
        report = program.frame.reportLine;
    }
    // A report drawn on a terminal's grid leaves with the grid: it is repeated once the terminal
    // is the shell's again.
    host.reset();
    if (!report.empty() && streams.outputIsConsole()) std::fprintf(stderr, "combustion: %s\n", report.c_str());
    return status;
}

}  // namespace

int main() {
    try {
        return run();
    } catch (const std::bad_alloc&) {
        // Only before the program's own frame is up; later failures get its report.
        std::fputs("combustion: mémoire insuffisante\n", stderr);
        return 1;
    }
}
