// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/platform/window/window_icon.h"

// The PNG reader's code itself, private to this file: the program links no stb library.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#include <stb_image.h>

#include "console/platform/window/sdl_library.h"
#include "console/platform/window/window_icon_png.h"

namespace console::platform {

// Decodes the PNG compiled into the program and gives it to SDL as the window's icon. The decoder
// is asked for four bytes a pixel whatever the file holds; a failed decode or a size other than 32
// x 32 leaves the zeroed, transparent pixels.
std::array<std::uint32_t, iconSize * iconSize> iconPixels() {
    std::array<std::uint32_t, iconSize * iconSize> pixels{};
    int width = 0;
    int height = 0;
    int channels = 0;
    unsigned char* rgba = stbi_load_from_memory(windowIconPng, static_cast<int>(sizeof windowIconPng), &width,
                                                &height, &channels, 4);
    if (rgba == nullptr) return pixels;
    if (width == iconSize && height == iconSize) {
        for (std::size_t i = 0; i < pixels.size(); ++i) {
            const unsigned char* p = rgba + 4 * i;
            // Bytes arrive as R, G, B, A and are packed with alpha on top: FF 80 00 FF becomes
            // 0xFFFF8000.
            pixels[i] = std::uint32_t{p[3]} << 24 | std::uint32_t{p[0]} << 16 | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]};
        }
    }
    stbi_image_free(rgba);
    return pixels;
}

void setWindowIcon(SDL_Window* window) {
    auto pixels = iconPixels();
    // The surface borrows `pixels` rather than copying them, so the array must outlive it.
    SDL_Surface* surface = sdl().CreateRGBSurfaceWithFormatFrom(pixels.data(), iconSize, iconSize, 32, iconSize * 4,
                                                              SDL_PIXELFORMAT_ARGB8888);
    if (surface == nullptr) return;
    sdl().SetWindowIcon(window, surface);
    sdl().FreeSurface(surface);
}

}  // namespace console::platform
