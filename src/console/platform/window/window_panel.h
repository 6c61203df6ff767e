// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "console/platform/picture/picture.h"

namespace console::platform {

// The panel beside the picture: 36 columns of the PC's 8 x 8 font, as tall as the picture.
inline constexpr int panelColumns = 36;
inline constexpr int panelWidth = panelColumns * 8;
using PanelPicture = std::array<std::uint32_t, panelWidth * pictureHeight>;

// Its heading, its body and its footer (UTF-8) drawn in code page 437's glyphs ("?" for a
// character the code page lacks), cut at spaces into rows a column in from each side: the heading
// in bright white, the rest in light grey on black. Where the rows are too many, the footer goes
// first, then the body's first rows: its last lines are the newest.
void renderPanel(std::string_view heading, std::span<const std::string> body, std::span<const std::string_view> footer,
                 PanelPicture& picture);

}  // namespace console::platform
