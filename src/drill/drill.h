// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "console/console.h"
#include "console/frame/program_frame.h"
#include "drill/report/drill_report.h"
#include "drill/series.h"

namespace drill {

// The drill on a program's console: the rules of its draws and the report of what its screen
// means, which the frame's stop and the entry line tell of their messages.
class Drill {
public:
    explicit Drill(console::Program& program);
    Drill(const Drill&) = delete;
    Drill& operator=(const Drill&) = delete;

    // Runs the quiz, which never returns, in the program until it stops; the exit status.
    int run();

    console::Program& program;
    console::Console& console;
    DrawRules draws;
    DrillReport report;
};

}  // namespace drill
