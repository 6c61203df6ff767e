// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace console::platform {

// Thrown once, by the stop of the program, and caught by main(): unwinding lets every host put the
// real terminal back through its destructor before the process exits with this status.
struct ProgramStop {
    int exitStatus = 0;
};

}  // namespace console::platform
