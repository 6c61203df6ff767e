// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "console/screen/text_screen.h"

namespace console {

// The display mode and colours of the screen, set on its machine's video adapter.

// Selects screen mode 1, the 40 x 25 grid on the four-colour graphics mode; does nothing when it is
// already in force. Any other mode, or a display that cannot show it, is "Illegal function call".
void setScreenMode(TextScreen& screen, int mode);
// Mode 1: background colour number (low four bits) and palette (low bit).
void setColor(TextScreen& screen, int background, int palette);
// Adopts the display found at start, without drawing.
void recordStartDisplay(TextScreen& screen);
// Puts the display found at start back, if a screen operation has run since.
void restoreStartDisplay(TextScreen& screen);

}  // namespace console
