// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/frame/program_frame.h"

#include <new>
#include <string_view>

#include "console/failure/error_codes.h"
#include "console/failure/failure.h"
#include "console/frame/stops.h"
#include "console/platform/program_stop.h"
#include "console/screen/display_mode.h"

namespace console {

std::string noCoprocessorEcho(const char* value) {
    if (value == nullptr) return {};
    std::string_view rest(value);
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    if (rest.empty()) return {};
    return std::string(rest) + "\r\n";
}

Program::Program(machine::Pc& machine) : console(machine) {
    recordStartDisplay(console.screen);
    frame.inputRedirected = !machine.standardInputIsConsole();
    frame.outputRedirected = !machine.standardOutputIsConsole();
    console.screen.transcript.outputRedirected = frame.outputRedirected;
    // With both handles redirected (the scripted mode) nobody sees the display.
    console.screen.displayShown = !(frame.inputRedirected && frame.outputRedirected);
    // A closed window or a lost terminal, met at a wait, is a quiet stop. At the stop's key prompt
    // it answers the prompt instead, and the stop ends with its own status.
    machine.onHostEnd([this](platform::HostEnd) { stopProgram(console, frame); });
}

int Program::runUntilStop(const std::function<void(Console&)>& body) {
    try {
        try {
            try {
                body(console);
            } catch (const std::bad_alloc&) {
                raiseFailure(errors::outOfMemory, places::programMemory);
            }
            // The drill never returns; should a body do so, it ends like the end of input.
            stopProgram(console, frame);
        } catch (const Failure& failure) {
            reportFatalError(console, frame, failure.code, failure.place);
        } catch (const BreakStop&) {
            stopOnBreak(console, frame);
        } catch (const EndOfInputStop&) {
            stopProgram(console, frame);
        }
    } catch (const platform::ProgramStop& stop) {
        return stop.exitStatus;
    }
}

}  // namespace console
