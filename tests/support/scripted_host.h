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

// A host that keeps everything in memory and types its script's keys one at a time whenever the
// program finds the keyboard buffer empty, as a typist would.
class ScriptedHost : public console::platform::Host {
public:
    void pump(Pc& pc, bool idle) override;
    void ringBell() override { ++bells_; }
    void pause(Pc&, int milliseconds) override { pausedMilliseconds_ += milliseconds; }

    // Keys for later, in order.
    void script(BiosKey key);
    // Polls in which no key comes, however long the program waits.
    void scriptIdlePolls(int count);
    // The keys that type this code page 437 text, Enter being "\r".
    void scriptText(const std::string& text);

    // Asked for more keys when the program waits and the script is empty (a test's pupil that
    // reads the screen); a wait it leaves unfed ends the session.
    void onScriptEmpty(std::function<void()> refill) { refill_ = std::move(refill); }

    bool scriptDone() const { return script_.empty(); }
    int bells() const { return bells_; }
    int pumps() const { return pumps_; }
    int pausedMilliseconds() const { return pausedMilliseconds_; }

private:
    struct Step {
        BiosKey key;
        int idlePolls = 0;
    };
    std::deque<Step> script_;
    std::function<void()> refill_;
    int bells_ = 0;
    int pumps_ = 0;
    int pausedMilliseconds_ = 0;
};

}  // namespace test_support
