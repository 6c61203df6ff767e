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
    const std::unique_ptr<platform::Host> host = app::chooseHost(streams, error);
    if (!host) {
        std::fprintf(stderr, "combustion: %s\n", error.c_str());
        return 1;
    }
    platform::Pc machine(*host, streams);
    Program program(machine);
    return program.run([] { quiz::runQuiz(); });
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
