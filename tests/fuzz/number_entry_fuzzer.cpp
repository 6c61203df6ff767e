// SPDX-License-Identifier: GPL-3.0-or-later
// The number entry line on the quiz's screen, fed any BIOS key pairs, the screen drawn as the
// pupil sees it. Input: the first byte picks the prompt's row, then pairs of (scan code,
// character code); a pair with scan code FFh is a pause in the typing that stands for that many
// keyboard tests.
// Each accepted entry leaves no cursor drawn and the cursor at column 1 of a row of the text
// window; the run ends when the keys run out, or by a stop of the program.

#include <cmath>
#include <cstdint>

#include "console/frame/program_frame.h"
#include "console/keyboard/read_number.h"
#include "console/machine/pc.h"
#include "console/screen/display_mode.h"
#include "console/screen/text_screen.h"
#include "fuzz/fuzz_check.h"
#include "support/memory_streams.h"
#include "support/scripted_host.h"

namespace {

constexpr std::uint8_t idleMarker = 0xFF;
constexpr int textWindowRows = 24;

bool anyCursorDrawn(const console::machine::VideoAdapter& video) {
    for (int row = 1; row <= 25; ++row) {
        for (int column = 1; column <= video.columns(); ++column) {
            if (video.cell(row, column).cursorOverlay != 0) return true;
        }
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const int promptRow = 1 + data[0] % textWindowRows;
    test_support::ScriptedHost host;
    for (std::size_t i = 1; i + 1 < size; i += 2) {
        if (data[i] == idleMarker) {
            host.scriptWait(data[i + 1]);
        } else {
            host.script(console::machine::BiosKey{data[i], data[i + 1]});
        }
    }
    test_support::MemoryStreams streams;
    console::machine::Pc pc(host, streams);
    console::Program program(pc);
    try {
        program.runUntilStop([&](console::Console& onConsole) {
            console::TextScreen& screen = onConsole.screen;
            console::setScreenMode(screen, 1);
            screen.clearScreen();
            console::setColor(screen, 15, 0);
            for (;;) {
                screen.locate(promptRow, 1);
                const float value = console::readNumber(screen, onConsole.keys, "a= ").value();
                fuzz::require(std::isfinite(value), "an accepted number is finite");
                fuzz::require(!anyCursorDrawn(pc.video), "no cursor is left drawn after an entry");
                fuzz::require(screen.cursorRow >= 1 && screen.cursorRow <= textWindowRows && screen.cursorColumn == 1,
                              "the cursor ends at column 1 of a row of the text window");
            }
        });
    } catch (const test_support::ScriptExhausted&) {
        // The keys ran out while the entry waited: the end of this input.
    }
    return 0;
}
