// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/screen/display_mode.h"

#include <gtest/gtest.h>

#include "console/failure/error_codes.h"
#include "console/screen/text_screen.h"
#include "support/headless_session.h"

namespace {

using namespace console;
using machine::AdapterHardware;
using test_support::HeadlessSession;

// These tests drive the mode change and the colour change on an emulated PC, then compare the
// fields the screen keeps with what the video really shows. Each session starts in the start
// display, and a colour change follows a mode change, because the colours are read as the palette
// of the graphics mode. A pixel value stays in the video's memory while the palette decides its
// colour, so several checks read pixel value and RGB apart. Refused calls are seen as the stop
// code they end with. The colours here are written 0xRRGGBB.
constexpr std::uint32_t brown = 0xAA5500;
constexpr std::uint32_t yellow = 0xFFFF55;
constexpr std::uint32_t brightWhite = 0xFFFFFF;

TEST(DisplayModeTest, ModeOneIsTheFortyColumnGridOnABlackScreen) {
    HeadlessSession session;
    TextScreen& screen = session.screen();
    EXPECT_EQ(session.pc.video.mode(), 3) << "the emulated PC starts in a text mode";
    setScreenMode(screen, 1);
    const TextScreen& s = screen;
    // The video's own mode number is not the argument: screen mode 1 shows up as video mode 4.
    EXPECT_EQ(session.pc.video.mode(), 4);
    EXPECT_EQ(session.pc.video.columns(), 40);
    EXPECT_EQ(std::make_pair(s.cursorRow, s.cursorColumn), std::make_pair(1, 1));
    // The window ends at row 24, so row 25 lies outside what scrolls.
    EXPECT_EQ(std::make_pair(s.windowTop, s.windowBottom), std::make_pair(1, 24));
    EXPECT_EQ(s.textColor, 3);
    EXPECT_EQ(session.pc.video.rgbOfPixel(0), 0x000000u);
    // The palette loaded at the mode change: light cyan, light magenta, bright white.
    EXPECT_EQ(session.pc.video.rgbOfPixel(1), 0x55FFFFu);
    EXPECT_EQ(session.pc.video.rgbOfPixel(2), 0xFF55FFu);
    EXPECT_EQ(session.pc.video.rgbOfPixel(3), brightWhite);
}

TEST(DisplayModeTest, ModeOneAgainChangesNothing) {
    HeadlessSession session;
    TextScreen& screen = session.screen();
    session.enterQuizMode();
    screen.locate(23, 1);
    // Forty characters fill row 23 exactly, and the cursor rests at column 41 until another
    // character comes. A second mode change that homed the cursor or cleared the screen would lose
    // this state.
    screen.printInline(std::string(40, 'x'));
    ASSERT_EQ(screen.cursorColumn, 41);
    // Taken after the drawing, so an equal count below means that the repeated call did not touch
    // the video.
    const auto changes = session.pc.video.changeCount();
    setScreenMode(screen, 1);
    EXPECT_EQ(screen.cursorRow, 23);
    EXPECT_EQ(screen.cursorColumn, 41) << "the pending wrap survives";
    EXPECT_EQ(session.pc.video.changeCount(), changes);
    EXPECT_EQ(session.row(23), std::string(40, 'x'));
    // Reloading the mode's palette would turn pixel value 3 bright white, as in the test above;
    // brown shows that the quiz colours were kept.
    EXPECT_EQ(session.rgb(23, 1), brown);
}

TEST(DisplayModeTest, QuizColoursOnBothRoutes) {
    struct Case {
        AdapterHardware hardware;
        std::uint32_t text;
        bool brightPalette;
    };
    // The same two calls give brown text on VGA and EGA, but yellow on CGA and MCGA, where
    // brightPalette is set as well.
    for (const Case c : {Case{AdapterHardware::vga, brown, false}, Case{AdapterHardware::ega, brown, false},
                         Case{AdapterHardware::cga, yellow, true}, Case{AdapterHardware::mcga, yellow, true}}) {
        HeadlessSession session({.hardware = c.hardware});
        TextScreen& screen = session.screen();
        setScreenMode(screen, 1);
        screen.locate(5, 15);
        screen.printLine("Combustion");
        setColor(screen, 15, 0);
        // Recoloured at once: what was drawn before keeps its pixel value.
        EXPECT_EQ(session.pixel(5, 15), 3);
        EXPECT_EQ(session.rgb(5, 15), c.text) << static_cast<int>(c.hardware);
        EXPECT_EQ(session.backgroundRgb(5, 15), brightWhite);
        // Nothing was printed at row 1, column 1: the new background holds for the whole screen,
        // not just for printed cells.
        EXPECT_EQ(session.backgroundRgb(1, 1), brightWhite);
        EXPECT_EQ(screen.brightPalette, c.brightPalette);
        // The kept value is not the bare argument: 15 is kept as 0x1F, while 1 is kept as 0x01 in
        // the next test.
        EXPECT_EQ(screen.backgroundColor, 0x1F);
    }
}

TEST(DisplayModeTest, SetColorUsesTheLowBitsOfItsArguments) {
    HeadlessSession session;
    TextScreen& screen = session.screen();
    setScreenMode(screen, 1);
    // 95 is 0x5F, whose low four bits are 15, and 2 is even, so its lowest bit selects palette 0.
    setColor(screen, 15 + 16 * 5, 2);  // 95: colour 15; palette 2: palette 0
    EXPECT_EQ(session.pc.video.rgbOfPixel(0), brightWhite);
    EXPECT_EQ(session.pc.video.rgbOfPixel(3), brown);
    setColor(screen, 1, 1);
    EXPECT_EQ(session.pc.video.rgbOfPixel(0), 0x0000AAu);
    EXPECT_EQ(session.pc.video.rgbOfPixel(3), 0xAAAAAAu) << "palette 1, normal intensity: white";
    EXPECT_EQ(screen.backgroundColor, 0x01);
}

TEST(DisplayModeTest, RefusedArgumentsAndDisplays) {
    {
        HeadlessSession session;
        TextScreen& screen = session.screen();
        // -1 and 256 lie just outside a byte, while 0, 2 and 7 fit in one and are refused too. The
        // session is used again after each refusal, and mode 1 must still work in it.
        for (int mode : {-1, 256, 0, 2, 7}) {
            EXPECT_EQ(session.stopCodeOf([&](Console&) { setScreenMode(screen, mode); }), errors::illegalFunctionCall) << mode;
        }
        setScreenMode(screen, 1);
        // Each bad value is tried in both places beside a valid 0. Cut to a byte, 256 would become
        // 0 and pass, so the range has to be checked on the whole int.
        for (int value : {-1, 256, 70000}) {
            EXPECT_EQ(session.stopCodeOf([&](Console&) { setColor(screen, value, 0); }), errors::illegalFunctionCall);
            EXPECT_EQ(session.stopCodeOf([&](Console&) { setColor(screen, 0, value); }), errors::illegalFunctionCall);
        }
    }
    HeadlessSession mono({.hardware = AdapterHardware::monochrome});
    TextScreen& screen = mono.screen();
    EXPECT_EQ(screen.adapterClass, AdapterClass::monochrome);
    EXPECT_EQ(mono.stopCodeOf([&](Console&) { setScreenMode(screen, 1); }), errors::illegalFunctionCall);
    EXPECT_EQ(mono.pc.video.mode(), 7) << "the start display stays";
}

TEST(DisplayModeTest, TheStopPutsTheStartDisplayBack) {
    HeadlessSession session;
    TextScreen& screen = session.screen();
    session.enterQuizMode();
    // The key line and a printed line give the restore something to remove on row 25 and on row 1.
    screen.toggleKeyLine();
    screen.printLine("drawn");
    restoreStartDisplay(screen);
    EXPECT_EQ(session.pc.video.mode(), 3);
    EXPECT_EQ(session.pc.video.columns(), 80);
    EXPECT_FALSE(screen.bottomRow.keyLineShown);
    EXPECT_EQ(session.row(1), std::string(80, ' '));
    EXPECT_EQ(session.row(25), std::string(80, ' '));
}

}  // namespace
