// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <string>

#include "console/platform/host.h"
#include "console/platform/window/window_presenter.h"

namespace console::platform {

// Presents the emulated PC in a desktop window through SDL2: the 320 x 200 picture as the PC
// showed it, the window's keys as BIOS pairs, the bell as a tone (a flash without sound).
// Closing the window is the end of the console, which the program's frame turns into its stop.
// Signals end the program as in a terminal: by the signal itself.
class WindowHost : public Host {
public:
    struct State;
    ~WindowHost() override;
    WindowHost(const WindowHost&) = delete;
    WindowHost& operator=(const WindowHost&) = delete;

    HostEnd takeInput(machine::Pc& pc) override;
    void present(machine::Pc& pc) override;
    // Wakes for the window's events and for its own deadlines: a held key's repeat, the end of the
    // bell's flash or of a message in the title.
    HostEvent block(machine::Pc& pc, std::optional<HostClock::time_point> deadline) override;
    void ringBell() override;
    // The program's explanations, for the panel that F12 shows beside the picture.
    SideChannel* sideChannel() override;

    WindowPresenter& presenter();

private:
    explicit WindowHost(std::unique_ptr<State> state);
    friend std::unique_ptr<WindowHost> openWindowHost(const WindowOptions& options, std::string& error);

    std::unique_ptr<State> state_;
};

// Opens the window; nullptr with a one-line reason in `error` when there is no display for it.
std::unique_ptr<WindowHost> openWindowHost(const WindowOptions& options, std::string& error);

}  // namespace console::platform
