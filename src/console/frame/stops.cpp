// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/frame/stops.h"

#include <cstdio>
#include <string>

#include "console/failure/error_codes.h"
#include "console/failure/message_table.h"
#include "console/platform/program_stop.h"
#include "console/screen/display_mode.h"

namespace console {

namespace {

// Codes from 9800h to 99FFh, both ends included, are reported by their message text alone, and
// stopProgram gives codes from 9800h up neither a key prompt nor a display restore.
constexpr std::uint16_t firstStartUpError = 0x9800;
constexpr std::uint16_t lastStartUpError = 0x99FF;
constexpr int keyPromptPauseMilliseconds = 250;

bool isStatementError(std::uint16_t code) { return code >= 1 && code <= 255; }
bool isStartUpError(std::uint16_t code) { return code >= firstStartUpError && code <= lastStartUpError; }

// Two groups of four hex digits and a colon take nine characters, and the terminator takes the
// tenth: segment 1Ah with offset 2F0h gives "001A:02F0".
std::string addressOf(FailurePlace place) {
    char text[10];
    std::snprintf(text, sizeof text, "%04X:%04X", static_cast<unsigned>(place.segment),
                  static_cast<unsigned>(place.offset));
    return text;
}

}  // namespace

void reportFatalError(Console& console, FrameState& frame, std::uint16_t code, FailurePlace place) {
    TextScreen& screen = console.screen;
    // Set before stopProgram, which reads it to decide on the prompt, the display restore and the
    // exit status.
    frame.stopCode = code;
    if (isStartUpError(code)) {
        frame.reportLine = messageText(code);
        screen.newLine();
        screen.writeText(frame.reportLine);
    } else {
        // A code that is neither 1 to 255 nor a start-up error, such as 256, takes the
        // unprintable-error text but still gets the module and address.
        frame.reportLine = std::string(isStatementError(code) ? statementErrorMessage(code)
                                                              : messageText(messages::unprintableError)) +
                           std::string(messageText(messages::in)) + std::string(messageText(messages::module)) +
                           moduleName + std::string(messageText(messages::atAddress)) + addressOf(place);
        screen.newLine();
        screen.writeText(frame.reportLine);
        screen.newLine();
    }
    // Has to come before stopProgram, which leaves by an exception.
    if (frame.stopListener != nullptr) frame.stopListener->stopReported(code, frame.reportLine);
    stopProgram(console, frame);
}

void stopOnBreak(Console& console, FrameState& frame) {
    // Keys typed before the break would otherwise answer the key prompt in stopProgram at once.
    console.machine.discardTypeAhead();
    frame.stopCode = errors::breakError;
    console.screen.writeText(messageText(messages::breakReport));
    if (frame.stopListener != nullptr) frame.stopListener->stopReported(frame.stopCode, messageText(messages::breakReport));
    stopProgram(console, frame);
}

void stopProgram(Console& console, FrameState& frame) {
    machine::Pc& machine = console.machine;
    TextScreen& screen = console.screen;
    StopListener* listener = frame.stopListener;
    // Before the key prompt, which may wait long: the session is over.
    if (listener != nullptr) listener->programStopping();
    if (frame.stopCode < firstStartUpError) {
        // Code 0 is the quiet end and asks for nothing. With either handle redirected the prompt
        // is skipped too, but the start display is still restored.
        if (frame.stopCode != 0 && !frame.inputRedirected && !frame.outputRedirected) {
            screen.newLine();
            screen.writeText(messageText(messages::hitAnyKey));
            if (listener != nullptr) listener->keyPromptShown(messageText(messages::hitAnyKey));
            machine.pause(keyPromptPauseMilliseconds);
            if (listener != nullptr) listener->waitingForAnyKey(true);
            machine.waitForKeyNoEcho();
            if (listener != nullptr) listener->waitingForAnyKey(false);
            screen.newLine();
        }
        restoreStartDisplay(screen);
    }
    // Flushed before the throw, because the catch in runUntilStop only hands back the status.
    machine.streams().flush();
    // Every report is of a failure and ends with a failure status; a break and the end of input
    // do not.
    const bool failed = frame.stopCode != 0 && frame.stopCode != errors::breakError;
    // Code 0 and the break give status 0, any other code 1. Throwing lets the callers' objects be
    // destroyed on the way out.
    throw platform::ProgramStop{failed ? 1 : 0};
}

}  // namespace console
