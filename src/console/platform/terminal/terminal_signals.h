// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <termios.h>

#include <string_view>

namespace console::platform {

// What arrived by signal since the host last looked.
struct SignalEvents {
    bool resized = false;
    bool continued = false;  // back from a job-control stop: modes and screen to be put back
};

// Installed before ncurses starts, so that it leaves these signals to us. Every signal whose
// default action ends the process (SIGINT, SIGTERM and SIGHUP among them) puts the terminal back
// at once and goes on to the handler found at install, which ends the process by that signal.
void installSignalHandlers();
// From here on such a signal or a job-control stop puts `shellModes` back on `fd` and writes
// `leave`; going on after a stop writes `enter` and the modes found on `fd` now.
void armTerminalRestore(int fd, const termios& shellModes, std::string_view leave, std::string_view enter);
SignalEvents takeSignalEvents();
// Readable when a signal has left work since the last drain (-1 when no pipe could be made).
int signalWakeFd();
void drainSignalWakes();
// The program's modes again, when something else may have changed them while we were stopped.
void reapplyProgramModes();
// The handlers found at install go back; nothing is restored from a handler any more.
void removeSignalHandlers();

}  // namespace console::platform
