// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/screen/display_mode.h"

#include <array>
#include <cstdint>

#include "console/failure/error_codes.h"
#include "console/failure/failure.h"

namespace console {

namespace {

constexpr std::uint8_t graphicsBiosMode = 4;
// Black, light cyan, light magenta, bright white.
constexpr std::array<std::uint8_t, 16> modeOnePalette = {0x00, 0x3B, 0x3D, 0x3F};

// The BIOS's four-colour graphics modes (colour and grey) are the program's screen mode 1.
bool isScreenModeOne(std::uint8_t biosMode) { return biosMode == 4 || biosMode == 5; }

// Bits 4 and 5 give the display the machine starts with, and both set means monochrome: 3Dh is
// monochrome, 2Dh is not.
bool equipmentSaysMonochrome(std::uint8_t equipment) { return (equipment & 0x30) == 0x30; }

struct AdapterFinding {
    AdapterClass adapterClass = AdapterClass::cga;
    bool colorDisplay = true;
};

// Asks from the newest kind of adapter to the oldest and stops at the first answer. When neither
// query settles it, the equipment byte alone decides between monochrome and CGA.
AdapterFinding findAdapter(const machine::Pc& machine) {
    const machine::VideoAdapter& video = machine.video;
    if (video.answersFunctionality()) {
        return {video.supportsMode12h() ? AdapterClass::vga : AdapterClass::mcga, true};
    }
    const bool equipmentMono = equipmentSaysMonochrome(machine.bios.equipment);
    // An EGA counts only when its monochrome flag agrees with the equipment byte; otherwise the
    // byte's own verdict below is used.
    if (const auto ega = video.egaInformation(); ega && ega->monochrome == equipmentMono) {
        return {AdapterClass::ega, (ega->switches & 0x0F) <= 9};
    }
    if (equipmentMono) return {AdapterClass::monochrome, false};
    return {AdapterClass::cga, true};
}

bool usesPaletteRegisters(AdapterClass c) { return c == AdapterClass::ega || c == AdapterClass::vga; }

// Keeps the equipment byte the finding was based on, so that setScreenMode can tell when it has to
// look again.
void determineAdapter(TextScreen& s) {
    const AdapterFinding found = findAdapter(s.machine());
    s.adapterClass = found.adapterClass;
    s.colorDisplay = found.colorDisplay;
    s.equipmentSeen = s.machine().bios.equipment;
}

void checkArgument(int value) {
    if (value < 0 || value > 255) raiseFailure(errors::illegalFunctionCall, places::screenArgumentRefused);
}

}  // namespace

void setScreenMode(TextScreen& s, int mode) {
    // Comes before the flag is set: a mode of -1 fails with screenOperationRan untouched, while
    // mode 2 sets it and then fails.
    checkArgument(mode);
    s.screenOperationRan = true;
    if (mode != 1) raiseFailure(errors::illegalFunctionCall, places::screenModeRefused);
    // A start in BIOS mode 5 has colorSwitch 1, so it does not stop here and is changed to mode 4
    // below.
    if (s.screenMode == 1 && s.colorSwitch == 0) return;

    machine::Pc& machine = s.machine();
    if (machine.bios.equipment != s.equipmentSeen) determineAdapter(s);
    if (s.adapterClass == AdapterClass::monochrome || !s.colorDisplay) {
        raiseFailure(errors::illegalFunctionCall, places::noColorDisplay);
    }
    s.columns = 40;
    s.rows = 25;
    s.windowTop = 1;
    s.windowBottom = 24;
    s.textColor = 3;
    s.fillColor = 0;
    // An adapter already in mode 4 keeps its picture; only the state and the palette are set
    // again.
    if (machine.video.mode() != graphicsBiosMode) {
        machine.video.setMode(graphicsBiosMode);
        // The mode change wipes the block cursor with the rest. With the flag left on, moveCursor
        // would XOR the block again and so draw one.
        s.block.drawn = false;
        if (usesPaletteRegisters(s.adapterClass)) machine.video.setBackground(0);
        s.moveCursor(s.windowTop, 1);
        s.redrawBottomRow();
    }
    if (usesPaletteRegisters(s.adapterClass)) machine.video.setAllPaletteRegisters(modeOnePalette, 0);
    s.screenMode = 1;
    s.colorSwitch = 0;
    s.moveCursor(s.windowTop, 1);
}

void setColor(TextScreen& s, int background, int palette) {
    checkArgument(background);
    checkArgument(palette);
    s.screenOperationRan = true;
    // Outside mode 1 the colours are ignored, but the call still counts as a screen operation for
    // restoreStartDisplay.
    if (s.screenMode != 1) return;
    machine::VideoAdapter& video = s.machine().video;

    s.palette = static_cast<std::uint8_t>(palette & 1);
    const auto number = static_cast<std::uint8_t>(background & 0x0F);
    // Background 9 becomes 19h, and 20 is first cut to 4 and stays 4.
    const auto withIntensity = static_cast<std::uint8_t>(number | (number >= 8 ? 0x10 : 0x00));
    if (usesPaletteRegisters(s.adapterClass)) {
        video.selectPalette(s.palette);
        // The colour number with its bit 3 copied into bit 4, as the registers read it.
        const auto registerValue = static_cast<std::uint8_t>((number & 0x07) | ((number & 0x08) << 1));
        // Background 12 gives 4 | 10h = 14h here, while backgroundColor below keeps 1Ch.
        video.setPaletteRegister(0, registerValue);
        video.setBorder(registerValue);
        s.brightPalette = false;
    } else {
        // Still the background of the previous call, as backgroundColor is assigned only at the
        // end; moving that assignment up would change what is sent here.
        video.setBackground(s.backgroundColor);
        video.selectPalette(s.palette);
        video.setBackground(withIntensity);
        s.brightPalette = (withIntensity & 0x10) != 0;
    }
    s.backgroundColor = withIntensity;
    s.fillColor = 0;
}

void recordStartDisplay(TextScreen& s) {
    const machine::VideoAdapter& video = s.machine().video;
    determineAdapter(s);
    const std::uint8_t biosMode = video.mode();
    const bool graphics = isScreenModeOne(biosMode);
    s.screenMode = graphics ? 1 : 0;
    // The low bit of the BIOS mode: 4 gives 0, 5 gives 1.
    s.colorSwitch = graphics ? (biosMode & 1) : 0;
    s.columns = video.columns();
    s.rows = video.fontRows().value_or(25);
    s.windowTop = 1;
    s.windowBottom = s.rows - 1;
    s.textColor = graphics ? 3 : 7;
    s.fillColor = graphics ? 0 : 7;
    // A cursor found on the bottom row is pulled into the window: on 25 rows, row 25 becomes 24.
    s.cursorRow = std::min(video.cursorRow(), s.windowBottom);
    s.cursorColumn = video.cursorColumn();
    s.start = StartDisplay{biosMode, s.screenMode, s.colorSwitch, s.columns, s.rows, video.cursorShape()};
    // Cleared last, so that restoreStartDisplay does nothing until something acts on the screen.
    s.screenOperationRan = false;
}

void restoreStartDisplay(TextScreen& s) {
    if (!s.screenOperationRan) return;
    machine::VideoAdapter& video = s.machine().video;
    const StartDisplay& start = s.start;
    // The mode is set only when something differs, as setting it would wipe the text that is on
    // the display.
    if (s.screenMode != start.screenMode || s.colorSwitch != start.colorSwitch || s.columns != start.columns ||
        s.rows != start.rows) {
        video.setMode(start.biosMode);
        s.block.drawn = false;
        s.screenMode = start.screenMode;
        s.colorSwitch = start.colorSwitch;
        s.columns = start.columns;
        s.rows = start.rows;
        s.windowTop = 1;
        s.windowBottom = start.rows - 1;
        // Read after setMode, so it describes the restored mode and not the one being left.
        const bool graphics = video.graphicsMode();
        s.textColor = graphics ? 3 : 7;
        s.fillColor = graphics ? 0 : 7;
        s.cursorRow = 1;
        s.cursorColumn = 1;
    }
    s.bottomRow.keyLineShown = false;
    s.redrawBottomRow();
    // The cursor shape belongs to text modes; in graphics the cursor is the XORed block.
    if (!video.graphicsMode()) video.setCursorShape(start.cursorShape);
}

}  // namespace console
