/*
 * Makes the newest Console the current one and puts back the displaced one when it ends.
 */
#include "console/console.h"

namespace console {

namespace detail {
Console* currentConsole = nullptr;
}

Console::Console(platform::Pc& onMachine) : machine(onMachine), previous_(detail::currentConsole) {
    detail::currentConsole = this;
}

Console::~Console() { detail::currentConsole = previous_; }

}  // namespace console
