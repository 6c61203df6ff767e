#include "console/platform/window/window_icon.h"

#include <algorithm>
#include <cmath>

#include "console/platform/window/sdl_library.h"

namespace console::platform {

std::array<std::uint32_t, iconSize * iconSize> iconPixels() {
    std::array<std::uint32_t, iconSize * iconSize> pixels{};
    // A teardrop: pointed at the top, round at the bottom; an inner one in the hotter colours.
    auto inside = [](double x, double y, double top, double bottom, double radius) {
        if (y < top || y > bottom) return false;
        const double t = (y - top) / (bottom - top);  // 0 at the tip, 1 at the bottom
        const double halfWidth = t < 0.7 ? radius * std::pow(t / 0.7, 0.8)
                                         : radius * std::sqrt(std::max(0.0, 1.0 - std::pow((t - 0.7) / 0.3, 2.0)));
        return std::abs(x - 15.5) <= halfWidth;
    };
    for (int y = 0; y < iconSize; ++y) {
        for (int x = 0; x < iconSize; ++x) {
            const double px = x;
            const double py = y;
            std::uint32_t colour = 0x00000000;
            if (inside(px, py, 1, 30, 12)) colour = 0xFFAA0000;      // dark red
            if (inside(px, py, 6, 29, 9)) colour = 0xFFFF5555;       // light red
            if (inside(px, py, 12, 28, 6)) colour = 0xFFFFFF55;      // yellow
            if (inside(px, py, 20, 27, 3.5)) colour = 0xFF5555FF;    // the blue at the base
            pixels[static_cast<std::size_t>(y * iconSize + x)] = colour;
        }
    }
    return pixels;
}

void setWindowIcon(SDL_Window* window) {
    auto pixels = iconPixels();
    SDL_Surface* surface = sdl().CreateRGBSurfaceWithFormatFrom(pixels.data(), iconSize, iconSize, 32, iconSize * 4,
                                                              SDL_PIXELFORMAT_ARGB8888);
    if (surface == nullptr) return;
    sdl().SetWindowIcon(window, surface);
    sdl().FreeSurface(surface);
}

}  // namespace console::platform
