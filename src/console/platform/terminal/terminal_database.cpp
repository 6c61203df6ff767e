#include "console/platform/terminal/terminal_database.h"

// term.h defines macros named after capabilities (lines, columns, tab): kept to this file.
#include <curses.h>
#include <term.h>

namespace console::platform {

namespace {

const char* stringCapability(const char* name) {
    const char* value = tigetstr(name);
    if (value == reinterpret_cast<const char*>(-1)) return nullptr;
    return value;
}

}  // namespace

bool terminalTypeUsable(const char* term, int fd, bool draws, std::string& error) {
    int status = 0;
    if (setupterm(term, fd, &status) != OK) {
        error = status == -1 ? std::string("cannot use the terminal: no terminal database found (TERM=") + term + ")"
                             : std::string("cannot use the terminal: TERM=") + term + " is not in the terminal database";
        return false;
    }
    const bool hardcopy = tigetflag("hc") > 0;
    const char* cursorAddress = stringCapability("cup");
    const bool addressable = cursorAddress != nullptr && cursorAddress[0] != '\0';
    del_curterm(cur_term);
    if (draws && (hardcopy || !addressable)) {
        error = std::string("cannot use the terminal: TERM=") + term + " cannot place the cursor";
        return false;
    }
    return true;
}

std::string capabilityBytes(std::initializer_list<const char*> names) {
    std::string bytes;
    for (const char* name : names) {
        if (const char* value = stringCapability(name)) bytes += value;
    }
    return bytes;
}

}  // namespace console::platform
