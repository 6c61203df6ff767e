#include "support/scripted_host.h"

#include "console/platform/scan_codes.h"

namespace test_support {

using console::platform::biosKeyForCharacter;

void ScriptedHost::pump(Pc& pc, bool) {
    ++pumps_;
    if (!pc.keyboard.empty() || script_.empty() || script_.front().wait) return;
    pc.keyboard.push(script_.front().key);
    script_.pop_front();
}

std::uint64_t ScriptedHost::waitBetweenPolls(Pc& pc) {
    ++waits_;
    if (!pc.keyboard.empty()) return 0;
    if (script_.empty() && refill_) {
        // A copy, so that the refill may replace itself.
        const auto refill = refill_;
        refill();
    }
    if (script_.empty()) throw ScriptExhausted{};
    if (!script_.front().wait) return 0;  // the next key comes at the next turn
    const std::uint64_t polls = script_.front().polls;
    script_.pop_front();
    return polls;
}

void ScriptedHost::script(BiosKey key) { script_.push_back(Step{key, false, 0}); }

void ScriptedHost::scriptWait(std::uint64_t polls) { script_.push_back(Step{BiosKey{}, true, polls}); }

void ScriptedHost::scriptText(const std::string& text) {
    for (const char c : text) {
        const auto code = static_cast<std::uint8_t>(c);
        if (const auto key = biosKeyForCharacter(code)) script(*key);
    }
}

}  // namespace test_support
