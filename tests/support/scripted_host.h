#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>

#include "console/platform/host.h"
#include "console/platform/pc.h"

namespace test_support {

using console::platform::BiosKey;
using console::platform::Pc;

// Thrown by a scripted headless host when the program waits for a key and the script has none
// left: the way a test session ends.
struct ScriptExhausted {};

// A host that keeps everything in memory and types its script's keys one at a time at the
// program's turns, whenever the keyboard buffer is empty, as a quick typist would: keys scripted
// in a row arrive as type-ahead. A scripted wait holds the typing back until the program blocks
// between two keyboard tests; that block stands for the wait's number of keyboard tests.
class ScriptedHost : public console::platform::Host {
public:
    void pump(Pc& pc, bool idle) override;
    void ringBell() override { ++bells_; }
    void pause(Pc&, int milliseconds) override { pausedMilliseconds_ += milliseconds; }
    std::uint64_t waitBetweenPolls(Pc& pc) override;

    // Keys for later, in order.
    void script(BiosKey key);
    // A pause in the typing: keyboard tests find nothing until the program blocks, and that block
    // stands for `polls` keyboard tests.
    void scriptWait(std::uint64_t polls);
    // The keys that type this code page 437 text, Enter being "\r".
    void scriptText(const std::string& text);

    // Asked for more keys when the program blocks and the script is empty (a test's pupil that
    // reads the screen); a block it leaves unfed ends the session.
    void onScriptEmpty(std::function<void()> refill) { refill_ = std::move(refill); }

    bool scriptDone() const { return script_.empty(); }
    int bells() const { return bells_; }
    int pumps() const { return pumps_; }
    int waits() const { return waits_; }
    int pausedMilliseconds() const { return pausedMilliseconds_; }

private:
    struct Step {
        BiosKey key;
        bool wait = false;
        std::uint64_t polls = 0;
    };
    std::deque<Step> script_;
    std::function<void()> refill_;
    int bells_ = 0;
    int pumps_ = 0;
    int waits_ = 0;
    int pausedMilliseconds_ = 0;
};

}  // namespace test_support
