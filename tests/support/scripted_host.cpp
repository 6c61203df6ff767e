#include "support/scripted_host.h"

#include "console/platform/scan_codes.h"

namespace test_support {

using console::platform::biosKeyForCharacter;

void ScriptedHost::pump(Pc& pc, bool idle) {
    ++pumps_;
    // Scripted keys are keys still to be pressed: only a keyboard test that finds none waiting
    // lets the next one come, never a discard of the type-ahead.
    if (!idle || !pc.keyboard.empty()) return;
    if (script_.empty() && refill_) {
        // A copy, so that the refill may replace itself.
        const auto refill = refill_;
        refill();
    }
    if (script_.empty()) throw ScriptExhausted{};
    Step& next = script_.front();
    if (next.idlePolls > 0) {
        if (--next.idlePolls == 0) script_.pop_front();
        return;
    }
    pc.keyboard.push(next.key);
    script_.pop_front();
}

void ScriptedHost::script(BiosKey key) {
    script_.push_back(Step{key, 0});
}

void ScriptedHost::scriptIdlePolls(int count) {
    if (count > 0) script_.push_back(Step{BiosKey{}, count});
}

void ScriptedHost::scriptText(const std::string& text) {
    for (const char c : text) {
        const auto code = static_cast<std::uint8_t>(c);
        if (const auto key = biosKeyForCharacter(code)) script(*key);
    }
}

}  // namespace test_support
