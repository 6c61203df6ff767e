// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace console::platform {

// Where the picture goes in a drawable area of device pixels: scaled by the largest whole factor
// that fits (at least 1), centred, the rest left to the letterbox. With `fourThirds` the picture
// fills a 4:3 shape, as on the monitors of the time: its pixels are 1.2 times as tall as wide.
struct PictureLayout {
    int factor = 1;
    int x = 0, y = 0, width = 0, height = 0;
};
PictureLayout pictureLayout(int drawableWidth, int drawableHeight, bool fourThirds);

// The window's first size at a whole factor.
int pictureAreaHeight(int factor, bool fourThirds);

}  // namespace console::platform
