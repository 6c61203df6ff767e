// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/platform/window/window_layout.h"

#include <algorithm>

#include "console/platform/picture/picture.h"

namespace console::platform {

// Computes where the picture goes with integer arithmetic, so a pixel is a whole number of device
// pixels wide; at 4:3 the height is 240 times the factor.
int pictureAreaHeight(int factor, bool fourThirds) {
    // 200 rows shown on 240 rows' worth of a 4:3 screen of 320 columns.
    return factor * (fourThirds ? pictureHeight * 6 / 5 : pictureHeight);
}

PictureLayout pictureLayout(int drawableWidth, int drawableHeight, bool fourThirds) {
    PictureLayout layout;
    const int byWidth = drawableWidth / pictureWidth;
    const int byHeight = drawableHeight / pictureAreaHeight(1, fourThirds);
    layout.factor = std::max(1, std::min(byWidth, byHeight));
    layout.width = layout.factor * pictureWidth;
    layout.height = pictureAreaHeight(layout.factor, fourThirds);
    // A 1000 x 700 area at 4:3 gives factor min(3, 2) = 2, a 640 x 480 picture at (180, 110).
    layout.x = (drawableWidth - layout.width) / 2;
    layout.y = (drawableHeight - layout.height) / 2;
    return layout;
}

}  // namespace console::platform
