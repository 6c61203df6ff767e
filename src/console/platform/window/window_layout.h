// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace console::platform {

// Where the picture goes in a drawable area of device pixels, centred, the rest left to the
// letterbox: scaled by a whole factor where that keeps 80 % of the largest size that fits, so that
// every pixel is as wide as the next; otherwise at that largest size, where some pixels are one
// device pixel wider than others. With `fourThirds` the picture fills a 4:3 shape, as on the
// monitors of the time: its pixels are 1.2 times as tall as wide.
struct PictureLayout {
    int factor = 1;  // the whole factor, or 0 at the largest size between two
    int x = 0, y = 0, width = 0, height = 0;
};
// With `besideWidth`, a panel of that many picture pixels stands right of the picture, at its
// scale and height: both are laid out as one, and the picture's place is given (the panel's is
// panelPlace()).
PictureLayout pictureLayout(int drawableWidth, int drawableHeight, bool fourThirds, int besideWidth = 0);
PictureLayout panelPlace(const PictureLayout& picture, int besideWidth);

// The window's first size at a whole factor.
int pictureAreaHeight(int factor, bool fourThirds);

// Which of `from` rows (or columns) shows at `to` of `count`, as SDL's nearest-pixel scaling picks
// it: the one under the middle of the target, in 16.16 fixed point.
int nearestSource(int to, int count, int from);

}  // namespace console::platform
