#include "console/console.h"

#include <cassert>

namespace console {

namespace {

Console* current = nullptr;

}  // namespace

Console::Console(platform::Pc& onMachine) : machine(onMachine), previous_(current) { current = this; }

Console::~Console() { current = previous_; }

Console& console() {
    assert(current && "no console made");
    return *current;
}

}  // namespace console
