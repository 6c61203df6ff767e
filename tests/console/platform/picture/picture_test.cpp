// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/platform/picture/picture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "console/screen/display_mode.h"
#include "console/screen/text_screen.h"
#include "drill/quiz/quiz_state.h"
#include "support/compound_draws.h"
#include "support/headless_session.h"
#include "support/png_file.h"

namespace {

using namespace console;
using platform::Picture;
using platform::pictureHeight;
using platform::pictureWidth;
using test_support::HeadlessSession;

// With COMBUSTION_UPDATE_REFERENCES set, the references are written anew instead of compared:
// look at each one before committing it.
bool updatingReferences() {
    const char* value = std::getenv("COMBUSTION_UPDATE_REFERENCES");
    return value != nullptr && value[0] != '\0';
}

std::string referencePath(const std::string& name) {
    return std::string(COMBUSTION_SOURCE_DIR) + "/tests/console/platform/picture/references/" + name + ".png";
}

void expectMatchesReference(const Picture& picture, const std::string& name) {
    const std::string path = referencePath(name);
    if (updatingReferences()) {
        ASSERT_TRUE(test_support::writePng(path, picture.data(), pictureWidth, pictureHeight)) << path;
        return;
    }
    const test_support::RgbImage reference = test_support::readPng(path);
    ASSERT_EQ(reference.width, pictureWidth) << path;
    ASSERT_EQ(reference.height, pictureHeight) << path;
    int differing = 0;
    for (int y = 0; y < pictureHeight; ++y) {
        for (int x = 0; x < pictureWidth; ++x) {
            const auto i = static_cast<std::size_t>(y * pictureWidth + x);
            if (picture[i] == reference.pixels[i]) continue;
            if (++differing <= 5) {
                ADD_FAILURE() << name << ": pixel (" << x << ", " << y << ") is " << std::hex << picture[i]
                              << ", the reference has " << reference.pixels[i];
            }
        }
    }
    EXPECT_EQ(differing, 0) << name << ": pixels that differ from " << path;
}

Picture pictureOf(const HeadlessSession& session) {
    Picture picture;
    platform::renderPicture(session.pc.video, picture);
    return picture;
}

// Answers every prompt right from the formula on row 11, after a key on the title. That key is
// typed ahead, so the title's wait ends at its first poll with the one draw that the reference's
// equation comes from.
void answerRightUntilBravo(HeadlessSession& session) {
    session.type(" ");
    session.host.onScriptEmpty([&session] {
        if (session.row(18).find("BRAVO !") != std::string::npos) return;
        const TextScreen& s = session.screen();
        const char slot = session.cells(s.cursorRow, 1, 1)[0];
        const auto right = test_support::balancedCoefficients(std::stoi(session.cells(11, 4, 5)),
                                                              std::stoi(session.cells(11, 8, 9)));
        const int value = slot == 'a' ? right.a : slot == 'b' ? right.b : slot == 'c' ? right.c : right.d;
        session.type(std::to_string(value) + "\r");
    });
}

// The program's own screens, each as the pupil sees it while the program waits for a key.
TEST(PictureTest, ScreensMatchTheirReferencesPixelForPixel) {
    struct Case {
        const char* name;
        std::function<void(HeadlessSession&)> play;
    };
    const Case cases[] = {
        {"title", [](HeadlessSession& s) { s.runProgram(); }},
        {"equation_full_block_cursor",
         [](HeadlessSession& s) {
             s.type(" 4\r");
             s.runProgram();
         }},
        {"equation_half_block_cursor",
         [](HeadlessSession& s) {
             s.type(" 4");
             s.press(machine::PcKey::insert);
             s.press(machine::PcKey::left);
             s.runProgram();
         }},
        // Pixels already drawn take the new colours at once: blue background, palette 1.
        {"palette_change",
         [](HeadlessSession& s) {
             s.runProgram();
             setColor(s.screen(), 1, 1);
         }},
        {"bravo",
         [](HeadlessSession& s) {
             answerRightUntilBravo(s);
             s.runProgram();
         }},
        // The CGA's colour select register: yellow text on bright white.
        {"title_cga",
         [](HeadlessSession& s) { s.runProgram(); }},
    };
    for (const Case& c : cases) {
        test_support::SessionOptions options;
        if (std::string(c.name) == "title_cga") options.hardware = machine::AdapterHardware::cga;
        HeadlessSession session(options);
        c.play(session);
        expectMatchesReference(pictureOf(session), c.name);
    }
}

// The cursor is an XOR of pixel value 3: over the background it shows the text colour, and the
// lower half covers pixel rows 5 to 8 only.
TEST(PictureTest, TheBlockCursorFlipsPixelValuesWithThree) {
    HeadlessSession session;
    session.enterQuizMode();
    session.screen().locate(5, 10);
    session.screen().printInline("A");
    const std::uint32_t text = session.pc.video.rgbOfPixel(3);
    const std::uint32_t background = session.pc.video.rgbOfPixel(0);
    auto at = [&](const Picture& p, int x, int y) { return p[static_cast<std::size_t>(y * pictureWidth + x)]; };
    const int left = 8 * 9;
    const int top = 8 * 4;

    session.pc.video.xorCursorBlock(5, 11, machine::CursorShape::lowerHalf);
    Picture picture = pictureOf(session);
    for (int y = 0; y < 8; ++y) {
        EXPECT_EQ(at(picture, left + 8, top + y), y < 4 ? background : text) << "row " << y + 1 << " of a blank cell";
    }
    session.pc.video.xorCursorBlock(5, 10, machine::CursorShape::fullBlock);
    const Picture covered = pictureOf(session);
    session.pc.video.xorCursorBlock(5, 10, machine::CursorShape::fullBlock);
    const Picture uncovered = pictureOf(session);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            const std::uint32_t plain = at(uncovered, left + x, top + y);
            EXPECT_EQ(at(covered, left + x, top + y), plain == text ? background : text);
        }
    }
}

TEST(PictureTest, TheBorderIsTheColourAroundThePicture) {
    HeadlessSession session;
    EXPECT_EQ(platform::borderRgb(session.pc.video), 0x000000u) << "black at start";
    session.enterQuizMode();
    EXPECT_EQ(platform::borderRgb(session.pc.video), 0xFFFFFFu) << "the background colour on an EGA or VGA";
}

// The text mode of the start, 80 columns, squeezed into the picture; 40 columns fill it.
TEST(PictureTest, TextModesShowTheirCells) {
    HeadlessSession session;
    machine::VideoAdapter& video = session.pc.video;
    video.setCursorPosition(1, 1);
    video.writeCharacter(0xDB, 0x1F);  // a full block, bright white on blue
    Picture picture = pictureOf(session);
    EXPECT_EQ(picture[0], 0xFFFFFFu);
    EXPECT_EQ(picture[3], 0xFFFFFFu);
    EXPECT_EQ(picture[4], 0x000000u) << "the second cell, blank, starts four pixels in";
    video.setMode(1);
    video.setCursorPosition(1, 1);
    video.writeCharacter('_', 0x1E);
    picture = pictureOf(session);
    EXPECT_EQ(picture[7 * pictureWidth], 0xFFFF55u) << "the underscore's bottom row, yellow";
    EXPECT_EQ(picture[0], 0x0000AAu) << "on blue";
}

}  // namespace
