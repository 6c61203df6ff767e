// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/platform/window/window_title.h"

#include <SDL2/SDL_syswm.h>
#include <X11/Xutil.h>
#include <dlfcn.h>

#include <bit>
#include <clocale>
#include <optional>
#include <string>

#include "console/platform/window/sdl_library.h"

namespace console::platform {

namespace {

// Xlib converts a title through the process's locale, and in the C locale, the one a program
// starts in, SDL's UTF-8 reached the title bar as Latin-1 ("é" as "Ã©"), with no UTF-8 name at
// all. The title is set in a UTF-8 locale, for that call alone, so that nothing else in the
// program sees another locale.
class Utf8Locale {
public:
    Utf8Locale() {
        if (const char* current = std::setlocale(LC_CTYPE, nullptr)) saved_ = current;
        changed_ = saved_ && std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr;
    }
    ~Utf8Locale() {
        if (changed_) std::setlocale(LC_CTYPE, saved_->c_str());
    }
    Utf8Locale(const Utf8Locale&) = delete;
    Utf8Locale& operator=(const Utf8Locale&) = delete;

private:
    std::optional<std::string> saved_;
    bool changed_ = false;
};

// In a UTF-8 locale SDL writes WM_NAME as UTF-8 too, which readers in another locale cannot
// decode: it is written again in the standard encodings, with the copy of Xlib that SDL opened.
void setStandardName(SDL_Window* window, const char* utf8) {
    SDL_SysWMinfo system;
    SDL_VERSION(&system.version);
    if (sdl().GetWindowWMInfo(window, &system) != SDL_TRUE || system.subsystem != SDL_SYSWM_X11) return;
    void* xlib = ::dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (xlib == nullptr) return;
    const auto toProperty = std::bit_cast<decltype(&Xutf8TextListToTextProperty)>(::dlsym(xlib, "Xutf8TextListToTextProperty"));
    const auto setName = std::bit_cast<decltype(&XSetWMName)>(::dlsym(xlib, "XSetWMName"));
    const auto freeData = std::bit_cast<decltype(&XFree)>(::dlsym(xlib, "XFree"));
    if (toProperty != nullptr && setName != nullptr && freeData != nullptr) {
        XTextProperty name{};
        char* list[] = {const_cast<char*>(utf8)};
        if (toProperty(system.info.x11.display, list, 1, XStdICCTextStyle, &name) >= Success) {
            setName(system.info.x11.display, system.info.x11.window, &name);
            freeData(name.value);
        }
    }
    ::dlclose(xlib);
}

}  // namespace

void setWindowTitle(SDL_Window* window, const char* utf8) {
    const Utf8Locale locale;
    sdl().SetWindowTitle(window, utf8);
    setStandardName(window, utf8);
}

}  // namespace console::platform
