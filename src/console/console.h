// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "console/keyboard/key_source.h"
#include "console/numbers/random_source.h"
#include "console/numbers/series.h"
#include "console/platform/pc.h"
#include "console/report/drill_report.h"
#include "console/screen/text_screen.h"

namespace console {

// The console of one run: the machine and the services that work on it, the text screen, the key
// source and the random source, the rules of the draws and the report of what the drill means
// beside the grid. The frame's start-up makes it; the quiz is handed it.
struct Console {
    explicit Console(platform::Pc& onMachine) : machine(onMachine), screen(onMachine), keys(onMachine) {}
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

    platform::Pc& machine;
    TextScreen screen;
    KeySource keys;
    RandomSource random;
    DrawRules draws;
    DrillReport report;
};

}  // namespace console
