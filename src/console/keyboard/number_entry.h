#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "console/numbers/single.h"

namespace console {

// The line being typed at a prompt. `position` is the index of the cursor, `length` is text's size.
struct EntryLine {
    static constexpr std::size_t maximumLength = 255;
    static constexpr std::size_t groupSize = 16;

    std::string text;
    std::size_t position = 0;
    bool insertMode = false;
    // Typed characters already taken from the keyboard, not yet put into the line.
    std::string pendingGroup;
};

// Writes the prompt and "? ", lets the user type and edit one line, and asks again ("Redo from
// start") until the line is one number. The break keys end the program instead of returning.
Single readNumber(std::string_view prompt);

// The line editor alone: edits until Enter accepts the line, which it returns.
std::string editLine();

}  // namespace console
