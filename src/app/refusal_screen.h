// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"

namespace app {

// The message's lines on the 40-column screen, in code page 437, cut between words: what a pupil
// who started the program from a menu reads in its window when it cannot start.
std::vector<std::string> refusalLines(std::string_view utf8Message);

// Shows why the program does not start, with "Appuyez sur une touche", and waits for that key.
void showRefusal(console::Console& console, std::string_view utf8Message);

}  // namespace app
