// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <SDL2/SDL.h>

namespace console::platform {

// Sets the window's title, UTF-8, as every window manager reads it: the UTF-8 name that desktops
// show (_NET_WM_NAME), and on X11 the older name (WM_NAME) in the encoding older readers know
// (Latin-1 where it does, else compound text).
void setWindowTitle(SDL_Window* window, const char* utf8);

}  // namespace console::platform
