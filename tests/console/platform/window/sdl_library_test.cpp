// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/platform/window/sdl_library.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace console::platform;

// A machine without SDL2, or with a library of that name that is not SDL's, gets a reason
// rather than a crash at the first call.
TEST(SdlLibraryTest, ALibraryThatCannotServeIsReportedWithItsName) {
    struct Case {
        const char* soname;
        const char* error;
    };
    const Case cases[] = {
        {"libcombustion-absent.so.0", "la bibliothèque SDL2 (libcombustion-absent.so.0) est introuvable"},
        {"libm.so.6", "la bibliothèque SDL2 (libm.so.6) est trop ancienne, il lui manque SDL_Init"},
    };
    for (const Case& c : cases) {
        SdlFunctions functions;
        std::string error;
        EXPECT_FALSE(openSdlLibrary(c.soname, functions, error)) << c.soname;
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(functions.Init, nullptr) << "nothing is kept of a library that failed";
    }
}

// The tests send events through the SDL they link; the library the window opens by name must be
// that same one, with its one state.
TEST(SdlLibraryTest, TheRuntimeOpenedByNameIsTheLinkedOne) {
    SdlFunctions functions;
    std::string error;
    ASSERT_TRUE(openSdlLibrary(sdlSoname, functions, error)) << error;
    SDL_SetError("set through the linked library");
    EXPECT_STREQ(functions.GetError(), "set through the linked library");
}

}  // namespace
