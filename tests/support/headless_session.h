// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "console/frame/program_frame.h"
#include "drill/drill.h"
#include "console/machine/pc.h"
#include "console/machine/scan_codes.h"
#include "support/memory_streams.h"
#include "support/scripted_host.h"

namespace test_support {

struct SessionOptions {
    console::machine::AdapterHardware hardware = console::machine::AdapterHardware::vga;
    std::optional<std::string> redirectedInput;  // standard input is the console when absent
    bool outputRedirected = false;
    // With both handles redirected the program draws nothing, as nobody sees the display; a test
    // that reads the cells of such a session keeps the drawing on.
    bool keepDrawing = false;
    // The streams lend small buffers, as the real ones lend theirs (MemoryStreams::lendBuffers):
    // the input in chunks of this many bytes.
    bool lentBuffers = false;
    std::size_t lentInputChunk = 16;
};

// One emulated PC on a scripted host, with the program's start-up done on it, as at program start:
// its console lives as long as the session.
class HeadlessSession {
public:
    explicit HeadlessSession(SessionOptions options = {});

    ScriptedHost host;
    MemoryStreams streams;
    console::machine::Pc pc;
    console::Program program;
    drill::Drill drill{program};

    console::Console& console() { return program.console; }
    console::TextScreen& screen() { return program.console.screen; }
    console::KeySource& keys() { return program.console.keys; }
    console::RandomSource& random() { return program.console.random; }

    // A row of the screen as UTF-8, every column of the mode in force.
    std::string row(int row) const;
    // Columns from..to (inclusive) of a row, as UTF-8.
    std::string cells(int row, int from, int to) const;
    // The glyph's pixel value of a cell and the colour it shows as 0xRRGGBB.
    std::uint8_t pixel(int row, int column) const;
    std::uint32_t rgb(int row, int column) const;
    std::uint32_t backgroundRgb(int row, int column) const;

    // Keys for later, fed one at a time as the program asks.
    void type(const std::string& text) { host.scriptText(text); }
    void press(console::machine::PcKey key, console::machine::Modifiers modifiers = {});
    void pressCharacter(char c, console::machine::Modifiers modifiers);

    // Runs the drill as main() does until it stops or the script runs out; the exit status, or
    // nothing when the script ran out first.
    std::optional<int> runProgram();
    // The same with another body than the drill, under the frame's stops.
    std::optional<int> run(const std::function<void(console::Console&)>& body);
    // Runs an action that must stop the program (a fatal error, a break), through the frame's
    // stop; the stop code it set.
    std::uint16_t stopCodeOf(const std::function<void(console::Console&)>& action);
    // Puts the screen in the quiz's mode with its colours, as the title screen does.
    void enterQuizMode();
};

}  // namespace test_support
