// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace console::platform {

// Lines of UTF-8 text for a panel beside the grid, cut at spaces into rows of at most `width`
// characters (a word longer than a row is cut where the row ends); an empty line stays an empty
// row. Bytes that are not UTF-8 are dropped.
std::vector<std::u32string> wrappedRows(std::span<const std::string_view> lines, std::size_t width);

}  // namespace console::platform
