// SPDX-License-Identifier: GPL-3.0-or-later
// The waits of the Pc, written once for every host, against a host whose blocks are scripted and
// whose clock moves only when it blocks.

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "console/platform/host.h"
#include "console/machine/pc.h"
#include "support/memory_streams.h"

namespace console::machine {
namespace {

using namespace std::chrono_literals;
using std::chrono::microseconds;

// Two keys that differ in both fields, so a comparison shows which one was taken, kept or
// discarded.
constexpr BiosKey keyA{0x1E, 'a'};
constexpr BiosKey keyB{0x30, 'b'};

// What the user does at a moment, `after` the start of the block that meets it.
struct Happening {
    // Counted from the start of a block, so the times of successive happenings add up: 10ms then
    // 30ms puts the second at 40ms. When a deadline cuts a block short, FakeHost lowers this to
    // the part still to come.
    microseconds after;
    platform::HostEvent event;                  // what the block reports; deadline for a timer of the host's own
    std::optional<BiosKey> key = {};  // typed, taken in at the next intake
};

// Replays a script in place of a real console. Each block() consumes at most one happening and
// moves the clock by its time, so elapsed() is exact and no test really sleeps. Keys and console
// ends met in a block are only held here; the Pc learns of them when it next calls takeInput().
class FakeHost : public platform::Host {
public:
    // Copies the script into a deque because block() shortens and removes its front entry.
    explicit FakeHost(std::vector<Happening> script) : script_(script.begin(), script.end()) {}

    // Hands over all held keys at once, in typing order, and empties the list so that no key is
    // delivered twice. The end is not reset, so each later intake reports it again.
    platform::HostEnd takeInput(Pc& pc) override {
        ++intakes;
        for (const BiosKey key : typed_) pc.keyboard.push(key);
        typed_.clear();
        return end_;
    }
    void present(Pc&) override { ++presents; }
    // Ends at the next happening or at the deadline, whichever is earlier. With an empty script
    // and no deadline nothing could end the block, so it throws, and the test fails instead of
    // hanging.
    platform::HostEvent block(Pc&, std::optional<platform::HostClock::time_point> deadline) override {
        ++blocks;
        if (script_.empty()) {
            // Nothing more happens: only a deadline ends the block.
            if (!deadline) throw BlockedForever{};
            // A deadline that has already passed ends the block at once and must not turn the
            // clock back.
            now_ = std::max(now_, *deadline);
            return platform::HostEvent::deadline;
        }
        Happening& next = script_.front();
        // The comparison is strict, so a happening due exactly at the deadline is the one
        // reported.
        if (deadline && *deadline < now_ + next.after) {
            // The happening stays in the script with its remaining time. With a key due after
            // 300ms and a deadline at 250ms, the clock stops at 250ms and the key is left 50ms
            // away for the next block.
            next.after -= std::chrono::duration_cast<microseconds>(*deadline - now_);
            now_ = *deadline;
            return platform::HostEvent::deadline;
        }
        now_ += next.after;
        // Copied before pop_front(), which destroys the entry that next refers to.
        const Happening happened = next;
        script_.pop_front();
        // A key goes with any kind of event, a deadline included; that is how the script plays a
        // held key's repeat.
        if (happened.key) typed_.push_back(*happened.key);
        if (happened.event == platform::HostEvent::closeRequest) end_ = platform::HostEnd::closed;
        if (happened.event == platform::HostEvent::hangUp) end_ = platform::HostEnd::hungUp;
        return happened.event;
    }
    void ringBell() override {}
    platform::HostClock::time_point now() const override { return now_; }

    // As a host that meets the end of its console while it takes in input.
    void endNow(platform::HostEnd end) { end_ = end; }

    // Thrown by block() when a wait could never end. No test catches it, so GoogleTest reports it
    // as a failure.
    struct BlockedForever {};

    // The clock starts at the epoch of HostClock, so its distance from a default time_point is the
    // total time spent in blocks.
    microseconds elapsed() const { return std::chrono::duration_cast<microseconds>(now_ - platform::HostClock::time_point{}); }
    bool scriptDone() const { return script_.empty(); }

    int intakes = 0;
    int presents = 0;
    int blocks = 0;

private:
    std::deque<Happening> script_;
    std::vector<BiosKey> typed_;
    platform::HostEnd end_ = platform::HostEnd::none;
    platform::HostClock::time_point now_{};
};

// Member order matters: members are built in the order declared, and pc is given host and streams,
// so both must come before it. The script is taken by value, which lets one table entry start
// several machines afresh.
struct Machine {
    explicit Machine(std::vector<Happening> script) : host(std::move(script)), pc(host, streams) {}
    FakeHost host;
    test_support::MemoryStreams streams;
    Pc pc;
};

// How the one wait between two keyboard tests ends, and the keyboard tests it stands for.
TEST(WaitPolicy, TheWaitBetweenPollsEndsAtTheFirstThingThatHappensAndCountsItsPolls) {
    // One poll stands for one millisecond of blocked time, rounded to the nearest: 1499us counts 1
    // and 1500us counts 2. The blocks field tells a wait that returned at once from one that
    // blocked for no time, since both count 0 polls.
    struct Case {
        const char* name;
        std::vector<BiosKey> waiting;  // already in the buffer
        std::vector<Happening> script;
        std::uint64_t polls;
        std::vector<BiosKey> keys;  // in the buffer afterwards
        int blocks;
    };
    const Case cases[] = {
        {"a key during the block", {}, {{40ms, platform::HostEvent::input, keyA}}, 40, {keyA}, 1},
        {"a key already waiting: no block, no poll", {keyA}, {{40ms, platform::HostEvent::input, keyB}}, 0, {keyA}, 0},
        {"the host's own deadline brings no key: the wait goes on", {},
         {{10ms, platform::HostEvent::deadline}, {30ms, platform::HostEvent::input, keyA}}, 40, {keyA}, 2},
        {"the host's own deadline brings a key (a held key's repeat)", {}, {{500ms, platform::HostEvent::deadline, keyA}}, 500,
         {keyA}, 1},
        {"input that gives no key ends the wait all the same", {}, {{7ms, platform::HostEvent::input}}, 7, {}, 1},
        {"a resize", {}, {{25ms, platform::HostEvent::resize}}, 25, {}, 1},
        {"a signal", {}, {{5ms, platform::HostEvent::signal}}, 5, {}, 1},
        {"half a poll rounds up", {}, {{microseconds(1500), platform::HostEvent::input, keyA}}, 2, {keyA}, 1},
        {"less than half a poll rounds down", {}, {{microseconds(1499), platform::HostEvent::input, keyA}}, 1, {keyA}, 1},
        {"a block that takes no time", {}, {{0ms, platform::HostEvent::input, keyA}}, 0, {keyA}, 1},
        {"an hour", {}, {{1h, platform::HostEvent::input, keyA}}, 3'600'000, {keyA}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Machine m(c.script);
        // Pushed straight into the buffer, past the host, so these keys are there before the wait
        // begins.
        for (const BiosKey key : c.waiting) m.pc.keyboard.push(key);
        EXPECT_EQ(m.pc.waitBetweenPolls(), c.polls);
        std::vector<BiosKey> keys;
        while (const auto key = m.pc.keyboard.take()) keys.push_back(*key);
        EXPECT_EQ(keys, c.keys);
        EXPECT_EQ(m.host.blocks, c.blocks);
        // At least one, not exactly one, because a wait that goes on after the host's own deadline
        // may show the display again.
        EXPECT_GE(m.host.presents, 1) << "the display is shown before the wait";
        EXPECT_GE(m.streams.flushes(), 1) << "standard output is written out before the wait";
        EXPECT_EQ(m.pc.hostEnd(), platform::HostEnd::none);
    }
}

// The end of the host's console, met at a wait between keyboard tests, goes to the handler (the
// frame, which stops the program); met at the stop's key wait, it answers the wait.
TEST(WaitPolicy, TheEndOfTheConsoleGoesToTheHandlerAtAWaitAndAnswersTheKeyWait) {
    // The field at is the sum of the script's times up to the end: a resize at 10ms and a close
    // 5ms later give 15ms.
    struct Case {
        const char* name;
        std::vector<Happening> script;
        platform::HostEnd end;
        microseconds at;
    };
    const Case cases[] = {
        {"a close", {{30ms, platform::HostEvent::closeRequest}}, platform::HostEnd::closed, 30ms},
        {"a hang-up", {{20ms, platform::HostEvent::hangUp}}, platform::HostEnd::hungUp, 20ms},
        {"a close after a resize", {{10ms, platform::HostEvent::resize}, {5ms, platform::HostEvent::closeRequest}}, platform::HostEnd::closed, 15ms},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            SCOPED_TRACE("at a wait between keyboard tests");
            Machine m(c.script);
            std::vector<platform::HostEnd> told;
            m.pc.onHostEnd([&](platform::HostEnd end) { told.push_back(end); });
            // A resize ends a wait too, so reaching the close behind it takes a second wait. The
            // bound of four keeps the loop finite if the handler is never told.
            for (int i = 0; i < 4 && told.empty(); ++i) {
                m.pc.waitBetweenPolls();
                // A key left in the buffer would make the next wait return without blocking, and
                // the script would not advance.
                m.pc.keyboard.clear();
            }
            EXPECT_EQ(told, std::vector<platform::HostEnd>{c.end});
            EXPECT_EQ(m.pc.hostEnd(), c.end);
            EXPECT_EQ(m.host.elapsed(), c.at);
            // Once ended, a wait blocks no more and tells the handler again.
            const int blocks = m.host.blocks;
            // The script is used up by now, so a block without a deadline would throw here as well
            // as raise the count.
            EXPECT_EQ(m.pc.waitBetweenPolls(), 0u);
            EXPECT_EQ(m.host.blocks, blocks);
            EXPECT_EQ(told.size(), 2u);
        }
        {
            SCOPED_TRACE("at the key wait of the stop");
            // A fresh machine, because the first one has already recorded its end and used up its
            // script.
            Machine m(c.script);
            bool told = false;
            m.pc.onHostEnd([&](platform::HostEnd) { told = true; });
            m.pc.waitForKeyNoEcho();
            EXPECT_FALSE(told) << "the key wait is answered, the handler is not told";
            EXPECT_EQ(m.pc.hostEnd(), c.end);
            EXPECT_EQ(m.host.elapsed(), c.at);
            EXPECT_TRUE(m.pc.keyboard.empty());
        }
    }
}

// The end is recorded by the intake inside keyWaiting(), while the handler hears of it only from
// waitBetweenPolls(). The test checks both halves in that order: first the record without a call,
// then one call without a block.
TEST(WaitPolicy, AnEndTakenInByAKeyboardTestActsAtTheNextWait) {
    Machine m({});
    std::vector<platform::HostEnd> told;
    m.pc.onHostEnd([&](platform::HostEnd end) { told.push_back(end); });
    m.host.endNow(platform::HostEnd::closed);
    EXPECT_FALSE(m.pc.keyWaiting(true));
    EXPECT_EQ(m.pc.hostEnd(), platform::HostEnd::closed);
    EXPECT_TRUE(told.empty()) << "a keyboard test never stops the program";
    EXPECT_EQ(m.pc.waitBetweenPolls(), 0u);
    EXPECT_EQ(m.host.blocks, 0) << "no block once the console has ended";
    EXPECT_EQ(told, std::vector<platform::HostEnd>{platform::HostEnd::closed});
}

// A lost terminal decides how the process ends, whatever the host reported before or after.
TEST(WaitPolicy, AHangUpOutweighsAClose) {
    // One machine goes through the whole sequence, since each expected value depends on those
    // before it. After a close, a report of none does not erase it; the hang-up then replaces it,
    // and the later close leaves the hang-up in place.
    Machine m({});
    const platform::HostEnd reported[] = {platform::HostEnd::closed, platform::HostEnd::none, platform::HostEnd::hungUp, platform::HostEnd::closed};
    const platform::HostEnd recorded[] = {platform::HostEnd::closed, platform::HostEnd::closed, platform::HostEnd::hungUp, platform::HostEnd::hungUp};
    for (std::size_t i = 0; i < std::size(reported); ++i) {
        m.host.endNow(reported[i]);
        m.pc.keyWaiting(true);
        EXPECT_EQ(m.pc.hostEnd(), recorded[i]) << i;
    }
}

// The stop's pause lasts its time whatever comes, keys included, unless the console ends.
TEST(WaitPolicy, ThePauseLastsItsTimeUnlessTheConsoleEnds) {
    // The field lasted is the full 250ms unless the script ends the console first. A happening
    // inside the pause costs no extra time: after the host's own deadline at 100ms, the pause
    // still finishes at 250ms.
    struct Case {
        const char* name;
        std::vector<Happening> script;
        microseconds lasted;
        std::vector<BiosKey> keys;
        platform::HostEnd end;
    };
    const Case cases[] = {
        {"nothing happens", {}, 250ms, {}, platform::HostEnd::none},
        {"the host's own deadline", {{100ms, platform::HostEvent::deadline}}, 250ms, {}, platform::HostEnd::none},
        {"keys typed meanwhile stay for the key wait's discard", {{50ms, platform::HostEvent::input, keyA}, {50ms, platform::HostEvent::input, keyB}},
         250ms, {keyA, keyB}, platform::HostEnd::none},
        {"a resize and a signal", {{20ms, platform::HostEvent::resize}, {20ms, platform::HostEvent::signal}}, 250ms, {}, platform::HostEnd::none},
        {"a close ends it", {{80ms, platform::HostEvent::closeRequest}}, 80ms, {}, platform::HostEnd::closed},
        {"a hang-up ends it", {{90ms, platform::HostEvent::hangUp}}, 90ms, {}, platform::HostEnd::hungUp},
        {"what comes after it waits", {{300ms, platform::HostEvent::input, keyA}}, 250ms, {}, platform::HostEnd::none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Machine m(c.script);
        bool told = false;
        m.pc.onHostEnd([&](platform::HostEnd) { told = true; });
        m.pc.pause(250);
        EXPECT_EQ(m.host.elapsed(), c.lasted);
        // Keys come out in typing order, so this checks that the pause neither drops nor reorders
        // them. A key due at 300ms must be absent, as the clock stopped at 250ms.
        std::vector<BiosKey> keys;
        while (const auto key = m.pc.keyboard.take()) keys.push_back(*key);
        EXPECT_EQ(keys, c.keys);
        EXPECT_EQ(m.pc.hostEnd(), c.end);
        EXPECT_FALSE(told) << "the pause leaves the end to the key wait that follows";
    }
}

// The resize at 30ms and keyB 20ms later make the 50ms. The scripted keyA, due at 55ms, must still
// be in the script, which shows that the wait stopped at the first new key and did not accept the
// one pushed beforehand.
TEST(WaitPolicy, TheKeyWaitDiscardsTypeAheadThenTakesOneKey) {
    Machine m({{30ms, platform::HostEvent::resize}, {20ms, platform::HostEvent::input, keyB}, {5ms, platform::HostEvent::input, keyA}});
    m.pc.keyboard.push(keyA);
    m.pc.waitForKeyNoEcho();
    EXPECT_EQ(m.host.elapsed(), 50ms) << "a resize does not end it; the first key does";
    EXPECT_TRUE(m.pc.keyboard.empty()) << "the key is taken, the one before it discarded";
    EXPECT_FALSE(m.host.scriptDone());
}

}  // namespace
}  // namespace console::machine
