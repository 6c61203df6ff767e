// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>

#include "console/machine/video_adapter.h"

namespace console::platform {

inline constexpr int pictureWidth = 320;
inline constexpr int pictureHeight = 200;

// The display as a PC shows it: one 0xRRGGBB value per pixel, row by row from the top left.
using Picture = std::array<std::uint32_t, pictureWidth * pictureHeight>;

// Every cell's 8 x 8 code page 437 glyph in the colours its pixel values show, with the XOR block
// cursor over it. A 40-column mode fills the picture; an 80-column text mode is squeezed into it,
// two pixels of a glyph row to one.
void renderPicture(const machine::VideoAdapter& video, Picture& picture);

// The colour around the picture (the border colour of the adapter), 0xRRGGBB.
std::uint32_t borderRgb(const machine::VideoAdapter& video);

}  // namespace console::platform
