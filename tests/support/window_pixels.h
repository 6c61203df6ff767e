// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>

#include "console/platform/picture/picture.h"
#include "console/platform/window/window_layout.h"

namespace test_support {

// The colour the window must show at (x, y) of its drawable area: the picture's pixel scaled to
// the layout's size, nearest pixel (by whole blocks at a whole factor), or the letterbox around it.
// `picture` is the 320 x 200 pixels, row by row.
inline std::uint32_t expectedWindowPixel(const std::uint32_t* picture, const console::platform::PictureLayout& layout,
                                         int x, int y, std::uint32_t letterbox) {
    const int px = x - layout.x;
    const int py = y - layout.y;
    const bool inside = px >= 0 && py >= 0 && px < layout.width && py < layout.height;
    if (!inside) return letterbox;
    if (layout.factor > 0) {
        return picture[static_cast<std::size_t>((py / layout.factor) * console::platform::pictureWidth + px / layout.factor)];
    }
    using console::platform::nearestSource;
    return picture[static_cast<std::size_t>(nearestSource(py, layout.height, console::platform::pictureHeight) *
                                                console::platform::pictureWidth +
                                            nearestSource(px, layout.width, console::platform::pictureWidth))];
}

}  // namespace test_support
