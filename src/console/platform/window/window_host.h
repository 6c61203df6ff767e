#pragma once

#include <memory>
#include <string>

#include "console/platform/host.h"
#include "console/platform/window/window_presenter.h"

namespace console::platform {

// Presents the emulated PC in a desktop window through SDL2: the 320 x 200 picture as the PC
// showed it, the window's keys as BIOS pairs, the bell as a tone (a flash without sound).
// Closing the window stops the program in order: with status 0, or, when the program waits for
// the key of its stop, by answering that wait so the stop ends with its own status. Signals end
// the program as in a terminal: by the signal itself.
class WindowHost : public Host {
public:
    struct State;
    ~WindowHost() override;
    WindowHost(const WindowHost&) = delete;
    WindowHost& operator=(const WindowHost&) = delete;

    void pump(Pc& pc, bool idle) override;
    std::uint64_t waitBetweenPolls(Pc& pc) override;
    void ringBell() override;
    void pause(Pc& pc, int milliseconds) override;

    WindowPresenter& presenter();

private:
    explicit WindowHost(std::unique_ptr<State> state);
    friend std::unique_ptr<WindowHost> openWindowHost(const WindowOptions& options, std::string& error);

    std::unique_ptr<State> state_;
};

// Opens the window; nullptr with a one-line reason in `error` when there is no display for it.
std::unique_ptr<WindowHost> openWindowHost(const WindowOptions& options, std::string& error);

}  // namespace console::platform
