// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/platform/window/window_layout.h"

#include <algorithm>
#include <cstdint>

#include "console/platform/picture/picture.h"

namespace console::platform {

int pictureAreaHeight(int factor, bool fourThirds) {
    // 200 rows shown on 240 rows' worth of a 4:3 screen of 320 columns.
    return factor * (fourThirds ? pictureHeight * 6 / 5 : pictureHeight);
}

PictureLayout pictureLayout(int drawableWidth, int drawableHeight, bool fourThirds) {
    PictureLayout layout;
    const int areaHeight = pictureAreaHeight(1, fourThirds);
    drawableWidth = std::max(drawableWidth, 1);
    drawableHeight = std::max(drawableHeight, 1);
    const int whole = std::min(drawableWidth / pictureWidth, drawableHeight / areaHeight);
    // Compared in integers: the whole factor keeps 80 % of the largest fit when 5 times it is at
    // least 4 times the width or the height that limits.
    const bool wholeKeeps = whole >= 1 && (5 * whole * pictureWidth >= 4 * drawableWidth ||
                                           5 * whole * areaHeight >= 4 * drawableHeight);
    if (wholeKeeps) {
        layout.factor = whole;
        layout.width = whole * pictureWidth;
        layout.height = pictureAreaHeight(whole, fourThirds);
    } else if (static_cast<std::int64_t>(drawableWidth) * areaHeight <= static_cast<std::int64_t>(drawableHeight) * pictureWidth) {
        layout.factor = 0;
        layout.width = drawableWidth;
        layout.height = std::max(1, drawableWidth * areaHeight / pictureWidth);
    } else {
        layout.factor = 0;
        layout.height = drawableHeight;
        layout.width = std::max(1, drawableHeight * pictureWidth / areaHeight);
    }
    layout.x = (drawableWidth - layout.width) / 2;
    layout.y = (drawableHeight - layout.height) / 2;
    return layout;
}

int nearestSource(int to, int count, int from) {
    const std::uint64_t step = (std::uint64_t{static_cast<unsigned>(from)} << 16) / static_cast<unsigned>(count);
    return static_cast<int>((step / 2 + step * static_cast<unsigned>(to)) >> 16);
}

}  // namespace console::platform
