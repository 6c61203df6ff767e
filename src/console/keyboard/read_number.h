// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

#include "console/keyboard/entry_listener.h"
#include "console/keyboard/key_source.h"
#include "console/numbers/single.h"
#include "console/screen/text_screen.h"

namespace console {

// Writes the prompt and "? " on the screen, lets the user type and edit one line with the keys,
// and asks again ("Redo from start") until the line is one number. The listener, if any, is told
// of each line refused. The break keys end the program instead of returning.
Single readNumber(TextScreen& screen, KeySource& keys, std::string_view prompt, EntryListener* listener = nullptr);

}  // namespace console
