#pragma once

#include <initializer_list>
#include <string>

namespace console::platform {

// Whether the terminal database knows `term` (and, when the grid is to be drawn, whether that
// terminal can place the cursor). Asked before ncurses starts: a refusal leaves the terminal
// untouched, with the reason in `error`.
bool terminalTypeUsable(const char* term, int fd, bool draws, std::string& error);

// The named string capabilities of the current ncurses terminal, one after the other; missing
// ones are skipped.
std::string capabilityBytes(std::initializer_list<const char*> names);

}  // namespace console::platform
