#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "console/frame/program_frame.h"
#include "console/platform/headless/headless_host.h"
#include "console/platform/pc.h"
#include "console/platform/posix/posix_streams.h"
#include "console/platform/program_stop.h"
#include "quiz/quiz_state.h"

int main() {
    using namespace console;
    platform::PosixStreams streams;
    try {
        const std::string echo = no87Echo(std::getenv("NO87"));
        if (!echo.empty()) {
            streams.write(echo);
            streams.flush();
        }
    } catch (const platform::ProgramStop& stop) {
        return stop.exitStatus;
    }
    platform::HeadlessHost host;
    platform::Pc machine(host, streams);
    return runProgram(machine, [] { quiz::runQuiz(); });
}
