// SPDX-License-Identifier: GPL-3.0-or-later
#include "drill/drill.h"

#include "drill/quiz/quiz_state.h"

namespace drill {

// Registers this object's own report as the frame's stop listener, then runs the endless quiz
// until the program stops.
Drill::Drill(console::Program& onProgram) : program(onProgram), console(onProgram.console) {
    program.frame.stopListener = &report;
}

int Drill::run() {
    return program.runUntilStop([this](console::Console&) { runQuiz(*this); });
}

}  // namespace drill
