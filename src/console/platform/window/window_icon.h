#pragma once

#include <SDL2/SDL_video.h>

#include <array>
#include <cstdint>

namespace console::platform {

inline constexpr int iconSize = 32;
// The program's icon, a flame over the blue of a gas burner, as 0xAARRGGBB pixels row by row.
std::array<std::uint32_t, iconSize * iconSize> iconPixels();
void setWindowIcon(SDL_Window* window);

}  // namespace console::platform
