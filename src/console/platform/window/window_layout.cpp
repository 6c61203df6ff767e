// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/platform/window/window_layout.h"

#include <algorithm>
#include <cstdint>

#include "console/platform/picture/picture.h"

namespace console::platform {

// Places the picture, and a panel beside it, in a drawable area by integer arithmetic.
// pictureLayout() fits picture and panel as one block, centres it, then narrows the result to the
// picture's share. panelPlace() must be given that result, since it derives the panel from the
// picture's right edge and width. nearestSource() stands apart: it maps a target row or column
// back to its source.
int pictureAreaHeight(int factor, bool fourThirds) {
    // 200 rows shown on 240 rows' worth of a 4:3 screen of 320 columns.
    return factor * (fourThirds ? pictureHeight * 6 / 5 : pictureHeight);
}

PictureLayout pictureLayout(int drawableWidth, int drawableHeight, bool fourThirds, int besideWidth) {
    PictureLayout layout;
    const int areaHeight = pictureAreaHeight(1, fourThirds);
    const int unitWidth = pictureWidth + std::max(0, besideWidth);
    drawableWidth = std::max(drawableWidth, 1);
    drawableHeight = std::max(drawableHeight, 1);
    // Rounded down, so 0 means the block does not fit at factor 1. 1000 x 700 with square pixels
    // and no panel gives min(3, 3) = 3.
    const int whole = std::min(drawableWidth / unitWidth, drawableHeight / areaHeight);
    // Compared in integers: the whole factor keeps 80 % of the largest fit when 5 times it is at
    // least 4 times the width or the height that limits.
    const bool wholeKeeps = whole >= 1 && (5 * whole * unitWidth >= 4 * drawableWidth ||
                                           5 * whole * areaHeight >= 4 * drawableHeight);
    if (wholeKeeps) {
        layout.factor = whole;
        layout.width = whole * unitWidth;
        layout.height = pictureAreaHeight(whole, fourThirds);
    } else if (static_cast<std::int64_t>(drawableWidth) * areaHeight <= static_cast<std::int64_t>(drawableHeight) * unitWidth) {
        layout.factor = 0;
        layout.width = drawableWidth;
        layout.height = std::max(1, drawableWidth * areaHeight / unitWidth);
    } else {
        layout.factor = 0;
        layout.height = drawableHeight;
        layout.width = std::max(1, drawableHeight * unitWidth / areaHeight);
    }
    layout.x = (drawableWidth - layout.width) / 2;
    layout.y = (drawableHeight - layout.height) / 2;
    // The centring above used the whole block's width, so x stays the left edge of picture and
    // panel together.
    if (besideWidth > 0) {
        layout.width = static_cast<int>(static_cast<std::int64_t>(layout.width) * pictureWidth / unitWidth);
    }
    return layout;
}

PictureLayout panelPlace(const PictureLayout& picture, int besideWidth) {
    PictureLayout panel = picture;
    panel.x = picture.x + picture.width;
    panel.width = static_cast<int>(static_cast<std::int64_t>(picture.width) * besideWidth / pictureWidth);
    return panel;
}

int nearestSource(int to, int count, int from) {
    // `count` must not be 0. Row 1 of 3 from 2: step is 43690, and 21845 + 43690 = 65535 still
    // gives source 0.
    const std::uint64_t step = (std::uint64_t{static_cast<unsigned>(from)} << 16) / static_cast<unsigned>(count);
    return static_cast<int>((step / 2 + step * static_cast<unsigned>(to)) >> 16);
}

}  // namespace console::platform
