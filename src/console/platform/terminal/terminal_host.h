// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <string>

#include "console/platform/host.h"

namespace console::platform {

enum class TerminalRole {
    // Standard output is a terminal: the grid is drawn there. Keys come from it when standard
    // input is that terminal too; otherwise the program reads standard input itself and the
    // terminal only shows.
    screenAndKeys,
    // Standard output is redirected but standard input is a terminal: keys are read from it, and
    // the display is shown on the controlling terminal when that is the same terminal (what goes
    // to standard output is not drawn). Without one, nothing is drawn.
    outputRedirected,
};

// Presents the emulated PC in a terminal through ncurses: the grid centred in a frame of the border
// colour, the PC's colours as near as the terminal has them, the terminal's keys as BIOS pairs.
// The terminal is put back as it was when the host is destroyed, and by its signal handlers on a
// crash.
class TerminalHost : public Host {
public:
    struct State;
    ~TerminalHost() override;
    TerminalHost(const TerminalHost&) = delete;
    TerminalHost& operator=(const TerminalHost&) = delete;

    // A lost terminal (the keys' descriptor hung up) is the end of the console.
    HostEnd takeInput(machine::Pc& pc) override;
    void present(machine::Pc& pc) override;
    // Blocks in poll() on the keys and the signals, up to the deadline: no wake-ups while nobody
    // types.
    HostEvent block(machine::Pc& pc, std::optional<HostClock::time_point> deadline) override;
    void ringBell() override;
    // The program's explanations, in a panel beside the grid when the terminal has room for it.
    SideChannel* sideChannel() override;

private:
    explicit TerminalHost(std::unique_ptr<State> state);
    friend std::unique_ptr<TerminalHost> openTerminalHost(TerminalRole role, std::string& error);

    std::unique_ptr<State> state_;
};

// Sets up the terminal for `role`. When that cannot be done (unknown TERM, a terminal that cannot
// place the cursor, no terminal where the role needs one) it returns nullptr with a one-line
// reason in `error`, and the terminal is left as it was.
std::unique_ptr<TerminalHost> openTerminalHost(TerminalRole role, std::string& error);

}  // namespace console::platform
