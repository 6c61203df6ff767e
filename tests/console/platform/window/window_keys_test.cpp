// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/platform/window/window_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/platform/window/window_layout.h"

namespace {

using namespace console::platform;
namespace machine = console::machine;
using Kind = KeyPressAction::Kind;

// Checks with tables how the window turns key presses into actions, typed text into BIOS keys, and
// a window size into the picture's place. A press either yields its pair at once or is marked as
// text, and the pairs for text come from biosKeysOfText, so one keystroke should not count twice.
// This helper writes an action as its kind and four hex digits, such as "1C0D" for Enter, so that
// a single string comparison covers both and a failure can be read.
std::string text(const KeyPressAction& action) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%d %02X%02X", static_cast<int>(action.kind), action.key.scan, action.key.character);
    return buffer;
}

TEST(WindowKeysTest, KeyPressesGiveThePairsOfAPcBios) {
    struct Case {
        SDL_Scancode scancode;
        SDL_Keycode keycode;
        std::uint16_t modifiers;
        // Tells whether the press also types text. With the right Alt it separates AltGr, left to
        // the text, from a plain Alt, which gives a pair.
        bool textFollows;
        KeyPressAction expected;
    };
    // Letters go by keycode and digits by scancode. Ctrl on the Q position with keycode a gives
    // 1E01h, Ctrl+A, while Alt on the 1 position gives 7800h though its keycode is an ampersand.
    const Case cases[] = {
        {SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_NONE, false, {Kind::pcKey, {0x1C, 0x0D}}},
        {SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, KMOD_NONE, false, {Kind::pcKey, {0xE0, 0x0D}}},
        {SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, KMOD_NONE, false, {Kind::pcKey, {0x01, 0x1B}}},
        {SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, KMOD_NONE, false, {Kind::pcKey, {0x0E, 0x08}}},
        {SDL_SCANCODE_TAB, SDLK_TAB, KMOD_LSHIFT, false, {Kind::pcKey, {0x0F, 0x00}}},
        {SDL_SCANCODE_LEFT, SDLK_LEFT, KMOD_LCTRL, false, {Kind::pcKey, {0x73, 0xE0}}},
        {SDL_SCANCODE_INSERT, SDLK_INSERT, KMOD_NONE, false, {Kind::pcKey, {0x52, 0xE0}}},
        {SDL_SCANCODE_F1, SDLK_F1, KMOD_NONE, false, {Kind::pcKey, {0x3B, 0x00}}},
        {SDL_SCANCODE_F11, SDLK_F11, KMOD_NONE, false, {Kind::pcKey, {0x85, 0x00}}},
        {SDL_SCANCODE_F12, SDLK_F12, KMOD_RSHIFT, false, {Kind::pcKey, {0x88, 0x00}}},
        // The keypad without Num Lock is a second cursor block; its centre key gives nothing.
        {SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_NONE, false, {Kind::pcKey, {0x48, 0xE0}}},
        {SDL_SCANCODE_KP_5, SDLK_KP_5, KMOD_NONE, false, {Kind::nothing, {}}},
        {SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_NUM, true, {Kind::text, {}}},
        // Ctrl+Break is 0000h; Pause alone gives nothing.
        {SDL_SCANCODE_PAUSE, SDLK_PAUSE, KMOD_LCTRL, false, {Kind::pcKey, {0x00, 0x00}}},
        {SDL_SCANCODE_PAUSE, SDLK_PAUSE, KMOD_NONE, false, {Kind::nothing, {}}},
        // Ctrl and Alt with a letter give their own pairs, whatever text the desktop adds.
        {SDL_SCANCODE_C, SDLK_c, KMOD_LCTRL, false, {Kind::pcKey, {0x2E, 0x03}}},
        {SDL_SCANCODE_E, SDLK_e, KMOD_RCTRL | KMOD_LSHIFT, false, {Kind::pcKey, {0x12, 0x05}}},
        {SDL_SCANCODE_A, SDLK_a, KMOD_LALT, true, {Kind::pcKey, {0x1E, 0x00}}},
        {SDL_SCANCODE_Q, SDLK_a, KMOD_LCTRL, false, {Kind::pcKey, {0x1E, 0x01}}},  // A on a French layout
        {SDL_SCANCODE_1, SDLK_AMPERSAND, KMOD_LALT, true, {Kind::pcKey, {0x78, 0x00}}},  // Alt+1 there
        // A right Alt that types text is AltGr; one that does not is Alt.
        {SDL_SCANCODE_3, SDLK_QUOTEDBL, KMOD_RALT, true, {Kind::text, {}}},
        {SDL_SCANCODE_X, SDLK_x, KMOD_RALT, false, {Kind::pcKey, {0x2D, 0x00}}},
        {SDL_SCANCODE_3, SDLK_3, KMOD_MODE, true, {Kind::text, {}}},
        {SDL_SCANCODE_E, SDLK_e, KMOD_NONE, true, {Kind::text, {}}},
        {SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT, false, {Kind::nothing, {}}},
        // The window's own combinations, on keys the PC's table has no use for.
        {SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT, false, {Kind::toggleFullscreen, {}}},
        {SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, KMOD_LALT, false, {Kind::toggleAspect, {}}},
        {SDL_SCANCODE_PRINTSCREEN, SDLK_PRINTSCREEN, KMOD_NONE, false, {Kind::savePicture, {}}},
        {SDL_SCANCODE_INSERT, SDLK_INSERT, KMOD_LALT, false, {Kind::savePicture, {}}},
        // PrtSc with a modifier keeps what a PC gives: 7200h with Ctrl, nothing otherwise.
        {SDL_SCANCODE_PRINTSCREEN, SDLK_PRINTSCREEN, KMOD_LCTRL, false, {Kind::pcKey, {0x72, 0x00}}},
        {SDL_SCANCODE_PRINTSCREEN, SDLK_PRINTSCREEN, KMOD_LSHIFT, false, {Kind::nothing, {}}},
    };
    for (const Case& c : cases) {
        // The pair is compared for every kind, so an action without a key must still carry the
        // empty pair. The kind is what tells Ctrl+Break's 0000h from a press that gives nothing.
        EXPECT_EQ(text(keyPressAction(c.scancode, c.keycode, c.modifiers, c.textFollows)), text(c.expected))
            << SDL_GetScancodeName(c.scancode) << " with modifiers " << std::hex << c.modifiers;
    }
}

TEST(WindowKeysTest, TextBecomesCodePage437Characters) {
    struct Case {
        const char* utf8;
        std::vector<machine::BiosKey> keys;
    };
    const Case cases[] = {
        {"a", {{0x1E, 'a'}}},
        {"7", {{0x08, '7'}}},
        {"#", {{0x04, '#'}}},
        {"é", {{0x00, 0x82}}},
        {"ê", {{0x00, 0x88}}},
        {"€", {}},        // not in code page 437: dropped
        {"é€e", {{0x00, 0x82}, {0x12, 'e'}}},
        {"\xC3", {}},     // cut short
        {"\x80z", {{0x2C, 'z'}}},
        {"😀", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(biosKeysOfText(c.utf8), c.keys) << c.utf8;
    }
}

// A whole factor where it keeps 80 % of the largest fit, else the largest fit (factor 0); centred.
TEST(WindowLayoutTest, AWholeFactorWhereItKeepsFourFifthsElseTheLargestFit) {
    struct Case {
        int width, height;
        bool fourThirds;
        PictureLayout expected;
    };
    const Case cases[] = {
        {960, 600, false, {3, 0, 0, 960, 600}},
        {1920, 1200, false, {6, 0, 0, 1920, 1200}},  // a HiDPI window of 960 x 600 points
        {1000, 700, false, {3, 20, 50, 960, 600}},
        {1280, 600, false, {3, 160, 0, 960, 600}},
        {960, 720, true, {3, 0, 0, 960, 720}},
        {1920, 1080, true, {4, 320, 60, 1280, 960}},
        {1920, 1080, false, {5, 160, 40, 1600, 1000}},
        {1600, 1000, false, {5, 0, 0, 1600, 1000}},
        // Factor 1 would keep 64 %, 2 would keep 71 %: the largest fit, by the width, by the height.
        {500, 400, false, {0, 0, 44, 500, 312}},
        {1100, 560, false, {0, 102, 0, 896, 560}},
        // Exactly 80 % (1 of 1.25): the whole factor; a pixel more, the largest fit.
        {400, 250, false, {1, 40, 25, 320, 200}},
        {401, 251, false, {0, 0, 0, 401, 250}},
        // Smaller than the picture: the whole picture, smaller.
        {100, 100, false, {0, 0, 19, 100, 62}},
        {320, 200, true, {0, 27, 0, 266, 200}},
    };
    for (const Case& c : cases) {
        const PictureLayout got = pictureLayout(c.width, c.height, c.fourThirds);
        EXPECT_EQ(got.factor, c.expected.factor) << c.width << "x" << c.height;
        EXPECT_EQ(got.x, c.expected.x) << c.width << "x" << c.height;
        EXPECT_EQ(got.y, c.expected.y) << c.width << "x" << c.height;
        EXPECT_EQ(got.width, c.expected.width) << c.width << "x" << c.height;
        EXPECT_EQ(got.height, c.expected.height) << c.width << "x" << c.height;
    }
}

}  // namespace
