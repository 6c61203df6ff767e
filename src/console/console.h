#pragma once

#include <cassert>
#include <cstdint>

#include "console/keyboard/key_source.h"
#include "console/numbers/random_source.h"
#include "console/platform/pc.h"
#include "console/screen/text_screen.h"

namespace console {

// The state the console services share for the whole run: the machine they reach, the text
// screen, the key source and the random state. The program's start-up makes it; while it exists
// it is the console that console() gives.
class Console {
public:
    explicit Console(platform::Pc& onMachine);
    ~Console();
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

    platform::Pc& machine;
    TextScreen screen;
    KeySource keys;
    std::uint32_t randomState = randomStartState;

private:
    Console* previous_;
};

namespace detail {
extern Console* currentConsole;
}

// Inline: every console operation starts here.
inline Console& console() {
    assert(detail::currentConsole && "no console made");
    return *detail::currentConsole;
}

}  // namespace console
