// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>

#include "console/platform/host.h"
#include "console/machine/pc.h"

namespace test_support {

using console::machine::BiosKey;
using console::platform::HostClock;
using console::platform::HostEnd;
using console::platform::HostEvent;
using console::machine::Pc;

// Thrown by a scripted headless host when the program waits for a key and the script has none
// left: the way a test session ends.
struct ScriptExhausted {};

// A host that keeps everything in memory and types its script's keys one at a time as the program
// takes in input, whenever the keyboard buffer is empty, as a quick typist would: keys scripted
// in a row arrive as type-ahead. A scripted wait holds the typing back until the program blocks
// between two keyboard tests; that block stands for the wait's number of keyboard tests. Time is
// the host's own: it passes only in blocks, a scripted wait's or a pause's, which take no real
// time.
class ScriptedHost : public console::platform::Host {
public:
    HostEnd takeInput(Pc& pc) override;
    void present(Pc&) override {}
    // Typing stops while the program pauses: a block with a deadline lasts until it.
    HostEvent block(Pc& pc, std::optional<HostClock::time_point> deadline) override;
    void ringBell() override { ++bells_; }
    HostClock::time_point now() const override { return now_; }

    // Keys for later, in order.
    void script(BiosKey key);
    // A pause in the typing: keyboard tests find nothing until the program blocks, and that block
    // stands for `polls` keyboard tests.
    void scriptWait(std::uint64_t polls);
    // The keys that type this code page 437 text, Enter being "\r".
    void scriptText(const std::string& text);
    // The console ends (the window closed, the terminal lost) when the program next blocks between
    // keyboard tests, the keys scripted before it typed.
    void scriptEnd(HostEnd end);

    // Asked for more keys when the program blocks and the script is empty (a test's pupil that
    // reads the screen); a block it leaves unfed ends the session.
    void onScriptEmpty(std::function<void()> refill) { refill_ = std::move(refill); }

    bool scriptDone() const { return script_.empty(); }
    int bells() const { return bells_; }
    int waits() const { return waits_; }
    int pausedMilliseconds() const { return pausedMilliseconds_; }

private:
    enum class StepKind { key, wait, end };
    struct Step {
        StepKind kind = StepKind::key;
        BiosKey key;
        std::uint64_t polls = 0;
        HostEnd end = HostEnd::none;
    };
    std::deque<Step> script_;
    std::function<void()> refill_;
    HostClock::time_point now_{};
    HostEnd end_ = HostEnd::none;
    int bells_ = 0;
    int waits_ = 0;
    int pausedMilliseconds_ = 0;
};

}  // namespace test_support
