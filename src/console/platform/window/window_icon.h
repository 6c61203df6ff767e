// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <SDL2/SDL_video.h>

#include <array>
#include <cstdint>

namespace console::platform {

inline constexpr int iconSize = 32;
// The program's icon at 32 pixels (its flame alone), as 0xAARRGGBB pixels row by row; all
// transparent should its PNG file not decode.
std::array<std::uint32_t, iconSize * iconSize> iconPixels();
void setWindowIcon(SDL_Window* window);

}  // namespace console::platform
