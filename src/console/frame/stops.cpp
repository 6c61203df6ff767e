#include "console/frame/stops.h"

#include <cstdio>
#include <string>
#include <string_view>

#include "console/frame/error_codes.h"
#include "console/frame/message_table.h"
#include "console/frame/program_frame.h"
#include "console/platform/pc.h"
#include "console/platform/program_stop.h"
#include "console/screen/display_mode.h"
#include "console/screen/text_screen.h"

namespace console {

namespace {

constexpr std::uint16_t firstStartUpError = 0x9800;
constexpr std::uint16_t lastStartUpError = 0x99FF;
constexpr int keyPromptPauseMilliseconds = 250;

bool isStatementError(std::uint16_t code) { return code >= 1 && code <= 255; }
bool isStartUpError(std::uint16_t code) { return code >= firstStartUpError && code <= lastStartUpError; }

// A stable segment:offset for the place that reported: its file name (without folders) and line.
std::string addressOf(const std::source_location& where) {
    std::string_view file = where.file_name();
    if (const auto slash = file.find_last_of("/\\"); slash != std::string_view::npos) file.remove_prefix(slash + 1);
    std::uint32_t hash = 2166136261u;
    for (const char c : file) hash = (hash ^ static_cast<std::uint8_t>(c)) * 16777619u;
    const auto segment = static_cast<unsigned>((hash >> 16) & 0xFFFF);
    const auto offset = static_cast<unsigned>(where.line() & 0xFFFF);
    char text[10];
    std::snprintf(text, sizeof text, "%04X:%04X", segment, offset);
    return text;
}

}  // namespace

void reportFatalError(std::uint16_t code, std::source_location where) {
    FrameState& frame = frameState();
    frame.stopCode = code;
    if (isStartUpError(code)) {
        newLine();
        writeText(messageText(code));
    } else {
        newLine();
        writeText(isStatementError(code) ? statementErrorMessage(code) : messageText(messages::unprintableError));
        writeText(messageText(messages::in));
        writeText(messageText(messages::module));
        writeText(moduleName);
        writeText(messageText(messages::atAddress));
        writeText(addressOf(where));
        newLine();
    }
    stopProgram();
}

void stopOnBreak() {
    platform::pc().discardTypeAhead();
    frameState().stopCode = errors::breakKey;
    writeText(messageText(messages::breakReport));
    stopProgram();
}

void stopProgram() {
    const FrameState& frame = frameState();
    platform::Pc& machine = platform::pc();
    if (frame.stopCode < firstStartUpError) {
        if (frame.stopCode != 0 && !frame.inputRedirected && !frame.outputRedirected) {
            newLine();
            writeText(messageText(messages::hitAnyKey));
            machine.host().pause(machine, keyPromptPauseMilliseconds);
            machine.waitForKeyNoEcho();
            newLine();
        }
        restoreStartDisplay();
    }
    machine.streams().flush();
    // Every report is of a failure and ends with a failure status; a break and the end of input
    // do not.
    const bool failed = frame.stopCode != 0 && frame.stopCode != errors::breakKey;
    throw platform::ProgramStop{failed ? 1 : 0};
}

}  // namespace console
