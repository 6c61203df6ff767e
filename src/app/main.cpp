// SPDX-License-Identifier: GPL-3.0-or-later
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>

#include "app/command_line.h"
#include "app/host_choice.h"
#include "app/refusal_screen.h"
#include "app/utf8_streams.h"
#include "console/frame/program_frame.h"
#include "console/platform/front_end.h"
#include "console/machine/pc.h"
#include "console/platform/program_stop.h"
#include "console/platform/record_store.h"
#include "drill/drill.h"
#include "drill/record/record_csv.h"
#include "drill/teacher_side.h"

namespace {

using namespace console;

// A lost terminal ends the program as the hang-up signal does, once the terminal is put back.
void endByHangUp() {
    std::signal(SIGHUP, SIG_DFL);
    sigset_t hangUp;
    sigemptyset(&hangUp);
    sigaddset(&hangUp, SIGHUP);
    sigprocmask(SIG_UNBLOCK, &hangUp, nullptr);
    std::raise(SIGHUP);
}

int run(const app::Options& options) {
    // The record file is read before anything starts: one that is not a record is left alone.
    std::unique_ptr<platform::RecordStore> recordStore;
    std::string refusal;
    if (options.recordPath) {
        recordStore = platform::openRecordStore(*options.recordPath, drill::recordHeaderLine, refusal);
        if (!recordStore) {
            std::fprintf(stderr, "combustion: %s\n", refusal.c_str());
            // Standard error is the terminal the pupil looks at, or a log: a window started from
            // a menu says it too.
            if (!options.window) return 2;
        }
    }
    const platform::FrontEndRequest request{.window = options.window};
    // Made first, so that it goes last: the line of a failure to write standard output, which it
    // writes as it goes, comes once the front end has given the terminal back.
    std::unique_ptr<platform::StandardStreams> processStreams;
    try {
        processStreams = platform::openStandardStreams(request);
        // Written before the terminal is taken over, so that it stays on the user's screen. The
        // environment's text is already in the system's encoding: it is never converted.
        const std::string echo = noCoprocessorEcho(std::getenv("NO87"));
        if (!echo.empty()) {
            processStreams->write(echo);
            processStreams->flush();
        }
    } catch (const platform::ProgramStop& stop) {
        return stop.exitStatus;
    }
    app::Utf8Streams utf8Streams(*processStreams);
    platform::StandardStreams& streams = options.utf8 ? utf8Streams : *processStreams;
    std::string error;
    app::HostChoice choice = app::chooseHost(streams, request, error);
    if (!choice.host) {
        std::fprintf(stderr, "combustion: %s\n", error.c_str());
        // A refused record stays the reason the program did not start, window or not.
        return refusal.empty() ? 1 : 2;
    }
    if (!refusal.empty()) {
#ifndef __EMSCRIPTEN__
        // The page keeps no record file, so it never gets here: its program goes without this screen.
        machine::Pc machine(*choice.host, *choice.streams);
        Program program(machine);
        program.runUntilStop([&refusal](Console& console) { app::showRefusal(console, refusal); });
#endif
        return 2;
    }
    int status = 0;
    std::string report;
    std::string recordMessage;
    bool hungUp = false;
    {
        machine::Pc machine(*choice.host, *choice.streams);
        Program program(machine);
        drill::Drill drill(program);
        drill.report.setExplaining(options.explanations);
        drill::TeacherSide teacher(drill, app::sessionSettings(options, *choice.frontEnd), choice.host->sideChannel(),
                                   recordStore.get(), choice.frontEnd->holdsTheTerminal);
        status = drill.run();
        recordMessage = teacher.finish();
        report = program.frame.reportLine;
        hungUp = machine.hostEnd() == platform::HostEnd::hungUp;
    }
    // A report drawn on a terminal's grid or in a window leaves with it: it is repeated once the
    // terminal is the shell's again, or the window is gone.
    const bool shownOnConsole = choice.streams->outputIsConsole();
    choice.host.reset();
    if (!report.empty() && shownOnConsole) std::fprintf(stderr, "combustion: %s\n", report.c_str());
    if (!recordMessage.empty()) std::fprintf(stderr, "combustion: %s\n", recordMessage.c_str());
    if (hungUp) endByHangUp();
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    const app::CommandLine commandLine = app::parseCommandLine(app::argumentsOf(argc, argv));
    if (commandLine.request != app::Request::play) return app::answerRequest(commandLine);
    try {
        return run(commandLine.options);
    } catch (const std::bad_alloc&) {
        // Only before the program's own frame is up; later failures get its report.
        std::fputs("combustion: mémoire insuffisante\n", stderr);
        return 1;
    }
}
