// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/platform/window/sdl_library.h"

#include <SDL2/SDL_syswm.h>
#include <dlfcn.h>

#include <bit>
#include <type_traits>

namespace console::platform {

// Opens the SDL2 runtime with dlopen and fills a table of function pointers that the rest of the
// window code calls through sdl(). The table is published only once every name has been found, so
// it is never half filled. GetWindowWMInfo has its type written by hand in the header, and this
// assertion stops the build if it differs from SDL's own declaration.
static_assert(std::is_same_v<decltype(SdlFunctions::GetWindowWMInfo), decltype(&::SDL_GetWindowWMInfo)>);

namespace {

SdlFunctions loaded;
bool isLoaded = false;

}  // namespace

bool openSdlLibrary(const char* soname, SdlFunctions& functions, std::string& error) {
    // Appended in place: GCC 12's link-time optimiser warns wrongly on these strings' concatenation.
    const auto fail = [&](const char* why, const char* name) {
        error.assign("la bibliothèque SDL2 (").append(soname).append(") ").append(why).append(name);
        return false;
    };
    void* library = ::dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) return fail("est introuvable", "");
    // Filled apart, so that a failure leaves the caller's table as it was.
    SdlFunctions found;
    const char* missing = nullptr;
    const auto resolve = [&](auto& field, const char* name) {
        void* symbol = ::dlsym(library, name);
        // Only the first missing name is kept for the report.
        if (symbol == nullptr && missing == nullptr) missing = name;
        field = std::bit_cast<std::remove_reference_t<decltype(field)>>(symbol);
    };
#define COMBUSTION_SDL_RESOLVE(name) resolve(found.name, "SDL_" #name);
    COMBUSTION_SDL_FUNCTIONS(COMBUSTION_SDL_RESOLVE)
    COMBUSTION_SDL_RESOLVE(GetWindowWMInfo)
#undef COMBUSTION_SDL_RESOLVE
    if (missing != nullptr) {
        ::dlclose(library);
        return fail("est trop ancienne, il lui manque ", missing);
    }
    functions = found;
    return true;
}

// The library stays open once opened: SDL keeps threads and handlers of its own until the end.
bool loadSdl(std::string& error) {
    if (isLoaded) return true;
    // A failure is not remembered: the next call tries to open the library again.
    isLoaded = openSdlLibrary(sdlSoname, loaded, error);
    if (!isLoaded) error.insert(0, "impossible d'ouvrir une fenêtre : ");
    return isLoaded;
}

// Its pointers are all null until loadSdl() has succeeded.
const SdlFunctions& sdl() { return loaded; }

}  // namespace console::platform
