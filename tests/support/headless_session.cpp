// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/headless_session.h"

#include <gtest/gtest.h>

#include "console/machine/code_page_437.h"
#include "console/screen/display_mode.h"

namespace test_support {

using namespace console;

namespace {

// Runs the drill, or a test's own body, on an emulated PC that has memory streams and a scripted
// host, with no display or keyboard. The options shape the streams before the PC takes them. Keys
// go into the host's script, and results are read back from the video adapter's cells. A run ends
// when the program stops or when the host throws ScriptExhausted, which is caught here and never
// reaches the test.
MemoryStreams& configured(MemoryStreams& streams, const SessionOptions& options) {
    if (options.redirectedInput) streams.redirectInput(*options.redirectedInput);
    if (options.outputRedirected) streams.redirectOutput();
    if (options.lentBuffers) streams.lendBuffers(64, options.lentInputChunk);
    return streams;
}

}  // namespace

// Members are built in the order the class declares them, so host and streams must stay declared
// before pc, and pc before program.
HeadlessSession::HeadlessSession(SessionOptions options)
    : pc(host, configured(streams, options), options.hardware), program(pc) {
    if (options.keepDrawing) program.console.screen.displayShown = true;
}

std::string HeadlessSession::row(int r) const { return cells(r, 1, pc.video.columns()); }

std::string HeadlessSession::cells(int r, int from, int to) const {
    std::string text;
    for (int column = from; column <= to; ++column) {
        // One cell may give several UTF-8 bytes, so the text's size is not its number of columns.
        text += machine::utf8OfCodePage437(pc.video.cell(r, column).character);
    }
    return text;
}

std::uint8_t HeadlessSession::pixel(int r, int column) const { return pc.video.cell(r, column).foreground; }

std::uint32_t HeadlessSession::rgb(int r, int column) const { return pc.video.rgbOfPixel(pixel(r, column)); }

std::uint32_t HeadlessSession::backgroundRgb(int r, int column) const {
    return pc.video.rgbOfPixel(pc.video.cell(r, column).background);
}

void HeadlessSession::press(machine::PcKey key, machine::Modifiers modifiers) {
    // A key without a BIOS code under these modifiers adds nothing to the script.
    if (const auto bios = machine::biosKeyFor(key, modifiers)) host.script(*bios);
}

void HeadlessSession::pressCharacter(char c, machine::Modifiers modifiers) {
    if (const auto bios = machine::biosKeyForCharacter(static_cast<std::uint8_t>(c), modifiers)) host.script(*bios);
}

std::optional<int> HeadlessSession::runProgram() {
    try {
        return drill.run();
    } catch (const ScriptExhausted&) {
        return std::nullopt;
    }
}

std::optional<int> HeadlessSession::run(const std::function<void(Console&)>& body) {
    try {
        return program.runUntilStop(body);
    } catch (const ScriptExhausted&) {
        return std::nullopt;
    }
}

std::uint16_t HeadlessSession::stopCodeOf(const std::function<void(Console&)>& action) {
    // Cleared first, so that the code of an earlier stop is not taken for this one and zero means
    // no stop yet in the handler below.
    program.frame.stopCode = 0;
    bool returned = false;
    try {
        program.runUntilStop([&](Console& onConsole) {
            action(onConsole);
            // Reached only when the action comes back normally; a stop leaves it earlier.
            returned = true;
        });
    } catch (const ScriptExhausted&) {
        // Out of keys: fine in the stop's key prompt, not before the program stopped.
        if (program.frame.stopCode == 0) ADD_FAILURE() << "the program waited for a key instead of stopping";
    }
    // ADD_FAILURE records the failure and goes on, so the caller still gets a stop code.
    if (returned) ADD_FAILURE() << "the program did not stop";
    return program.frame.stopCode;
}

void HeadlessSession::enterQuizMode() {
    setScreenMode(screen(), 1);
    screen().clearScreen();
    setColor(screen(), 15, 0);
}

}  // namespace test_support
