// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "console/platform/picture/picture.h"

namespace console::platform {

// The picture as the window shows it, `width` x `height` device pixels, nearest pixel as SDL
// scales it; at a whole `factor`, each pixel a block of device pixels, its rows stretched to a 4:3
// shape with `fourThirds`.
struct ScaledPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;  // 0xRRGGBB, row by row
};
ScaledPicture scaledPicture(const Picture& picture, int width, int height);
ScaledPicture scaledPicture(const Picture& picture, int factor, bool fourThirds);

// Saves the pixels as combustion-DATE-TIME.png, in the current folder when it can be written,
// else in the user's pictures folder, always in a new file of that folder: a name that is taken,
// by a file, a folder or a link (dangling or not), passes to the next. Returns the window title
// that says which file it is and in which folder (its whole path), or that it could not be saved.
std::string savePictureFile(const ScaledPicture& picture);

}  // namespace console::platform
