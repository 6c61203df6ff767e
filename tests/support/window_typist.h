// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <SDL2/SDL.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "console/platform/host.h"
#include "console/machine/pc.h"
#include "console/platform/window/window_host.h"

namespace test_support {

// A typist at the window: whenever the program waits for a key and none is waiting, it asks its
// pupil to act, and the pupil's keys go into SDL's event queue as a desktop would send them, to be
// read by the window host when the program next takes in input. Meant for SDL's dummy video
// driver.
class WindowTypist : public console::platform::Host {
public:
    explicit WindowTypist(console::platform::WindowHost& window) : window_(window) {}

    console::platform::HostEnd takeInput(console::machine::Pc& pc) override { return window_.takeInput(pc); }
    void present(console::machine::Pc& pc) override { window_.present(pc); }
    // A wait between keyboard tests asks the pupil instead of blocking; a pause is the window's.
    console::platform::HostEvent block(console::machine::Pc& pc,
                                       std::optional<console::platform::HostClock::time_point> deadline) override;
    void ringBell() override { window_.ringBell(); }

    // Called at each wait that finds no key nor event; a pupil that does nothing for many waits in
    // a row ends the session with ScriptExhausted.
    std::function<void()> onWait;

    // A key press and release, with the text it types.
    static void press(SDL_Scancode scancode, SDL_Keycode keycode, std::uint16_t modifiers = KMOD_NONE,
                      const char* text = nullptr);
    // Types UTF-8 text on a US layout; "\r" is Enter.
    static void type(const std::string& text);
    static void closeWindow();

    console::platform::WindowHost& window() { return window_; }

private:
    console::platform::WindowHost& window_;
    int idleWaits_ = 0;
};

// Nothing when the window shows the adapter's picture now, scaled by a whole factor and centred,
// nearest-pixel, in a letterbox of the border colour; otherwise what differs.
std::string frameDifference(console::platform::WindowPresenter& presenter, const console::machine::VideoAdapter& video);

}  // namespace test_support
