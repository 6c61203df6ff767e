#include "console/frame/program_frame.h"

#include <new>
#include <string>

#include "console/frame/error_codes.h"
#include "console/frame/stops.h"
#include "console/keyboard/key_source.h"
#include "console/numbers/random_source.h"
#include "console/platform/program_stop.h"
#include "console/screen/display_mode.h"
#include "console/screen/text_screen.h"

namespace console {

FrameState& frameState() {
    static FrameState state;
    return state;
}

std::string no87Echo(const char* value) {
    if (value == nullptr) return {};
    std::string_view rest(value);
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    if (rest.empty()) return {};
    return std::string(rest) + "\r\n";
}

void resetConsoleState() {
    frameState() = FrameState{};
    textScreen() = TextScreen{};
    keySource() = KeySource{};
    randomState() = randomStartState;
}

namespace {

void startUp(platform::Pc& machine) {
    initKeySource();
    recordStartDisplay();
    FrameState& frame = frameState();
    frame.inputRedirected = !machine.standardInputIsConsole();
    frame.outputRedirected = !machine.standardOutputIsConsole();
    textScreen().outputRedirected = frame.outputRedirected;
}

}  // namespace

int runProgram(platform::Pc& machine, void (*entry)()) {
    platform::PcAttachment attachment(machine);
    resetConsoleState();
    try {
        try {
            startUp(machine);
            entry();
        } catch (const std::bad_alloc&) {
            reportFatalError(errors::outOfMemory);
        }
    } catch (const platform::ProgramStop& stop) {
        return stop.exitStatus;
    }
    // The quiz never returns; should an entry do so, it ends like the end of input.
    try {
        stopProgram();
    } catch (const platform::ProgramStop& stop) {
        return stop.exitStatus;
    }
}

}  // namespace console
