// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <string_view>

#include "console/platform/host.h"
#include "console/platform/side_channel.h"
#include "console/platform/standard_streams.h"

namespace console::platform {

// Presents the emulated PC in the page that runs the program: the picture on the page's canvas,
// the screen as text for screen readers, the bell through Web Audio, and the keys of the page's
// keydown events and on-page buttons as BIOS pairs. A block suspends the program (Asyncify)
// until a key, a resize or its deadline, so the page stays responsive and a key shows at once.
// Destroying the host tells the page that the program has ended.
class WebHost : public Host {
public:
    WebHost();
    ~WebHost() override;
    WebHost(const WebHost&) = delete;
    WebHost& operator=(const WebHost&) = delete;

    HostEnd takeInput(machine::Pc& pc) override;
    void present(machine::Pc& pc) override;
    HostEvent block(machine::Pc& pc, std::optional<HostClock::time_point> deadline) override;
    void ringBell() override;
    // Passes on to the page what the program tells beside the grid: what its screen means,
    // whether it waits for any key, its moments, and the teacher's record, which the page keeps
    // and shows.
    SideChannel* sideChannel() override;

    struct State;

private:
    std::unique_ptr<State> state_;
};

// The page is the console: both handles are it, and nothing is ever read from or written to the
// browser's own standard streams (reading them would open a prompt dialog).
class WebStreams : public StandardStreams {
public:
    bool inputIsConsole() const override { return true; }
    bool outputIsConsole() const override { return true; }
    ReadResult readByte() override { return ReadResult{ReadStatus::end, 0}; }
    // Text for a console handle is shown on the screen by the program itself.
    void write(std::string_view) override {}
    void flush() override {}
};

}  // namespace console::platform
