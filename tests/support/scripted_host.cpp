// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/scripted_host.h"

#include "console/machine/scan_codes.h"

namespace test_support {

using console::machine::biosKeyForCharacter;

// Plays a script of keys, waits and ends to the program on a clock of its own. Taking input moves
// at most one key into an empty keyboard buffer, while blocking consumes the waits and ends, so a
// wait at the front holds back the keys behind it.
HostEnd ScriptedHost::takeInput(Pc& pc) {
    if (pc.keyboard.empty() && !script_.empty() && script_.front().kind == StepKind::key) {
        pc.keyboard.push(script_.front().key);
        script_.pop_front();
    }
    return end_;
}

HostEvent ScriptedHost::block(Pc&, std::optional<HostClock::time_point> deadline) {
    if (deadline) {
        if (*deadline > now_) {
            // Rounded up per pause: 1.2 ms counts as 2. A deadline already past adds nothing and
            // leaves the clock alone.
            pausedMilliseconds_ += static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(*deadline - now_).count());
            now_ = *deadline;
        }
        return HostEvent::deadline;
    }
    ++waits_;
    if (script_.empty() && refill_) {
        // A copy, so that the refill may replace itself.
        const auto refill = refill_;
        refill();
    }
    // Checked after the refill, which may have added steps.
    if (script_.empty()) throw ScriptExhausted{};
    const Step step = script_.front();
    if (step.kind == StepKind::key) return HostEvent::input;  // typed at the next intake
    script_.pop_front();
    if (step.kind == StepKind::end) {
        // Kept for good, so each later takeInput reports the end too.
        end_ = step.end;
        return step.end == HostEnd::hungUp ? HostEvent::hangUp : HostEvent::closeRequest;
    }
    constexpr std::chrono::nanoseconds perPoll(1'000'000'000 / console::platform::nominalPollsPerSecond);
    now_ += perPoll * static_cast<std::int64_t>(step.polls);
    return HostEvent::input;
}

void ScriptedHost::script(BiosKey key) { script_.push_back(Step{StepKind::key, key, 0, HostEnd::none}); }

void ScriptedHost::scriptWait(std::uint64_t polls) { script_.push_back(Step{StepKind::wait, BiosKey{}, polls, HostEnd::none}); }

void ScriptedHost::scriptEnd(HostEnd end) { script_.push_back(Step{StepKind::end, BiosKey{}, 0, end}); }

void ScriptedHost::scriptText(const std::string& text) {
    for (const char c : text) {
        const auto code = static_cast<std::uint8_t>(c);
        // Characters that no key types are dropped silently.
        if (const auto key = biosKeyForCharacter(code)) script(*key);
    }
}

}  // namespace test_support
