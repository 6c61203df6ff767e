// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "console/keyboard/key_source.h"
#include "console/numbers/random_source.h"
#include "console/machine/pc.h"
#include "console/screen/text_screen.h"

namespace console {

// The console of one run: the machine and the services that work on it, the text screen, the key
// source and the random source. The frame's start-up makes it; the program it runs is handed it.
struct Console {
    explicit Console(machine::Pc& onMachine) : machine(onMachine), screen(onMachine), keys(onMachine) {}
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

    machine::Pc& machine;
    TextScreen screen;
    KeySource keys;
    RandomSource random;
};

}  // namespace console
