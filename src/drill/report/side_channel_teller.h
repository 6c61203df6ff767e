// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "console/platform/side_channel.h"
#include "drill/report/drill_observer.h"

namespace drill {

// Passes what the drill's report tells on to a front end's side channel, as texts and named
// moments: the meaning's four lines (the equation, the counters, the prompt, the message), the
// waits for any key, the explanation's lines, and the moments "equationShown" {"number"} and "valueTyped" {"slot",
// "value"} that a front end needs when the pupil leaves in the middle of an equation.
class SideChannelTeller final : public DrillObserver {
public:
    // The channel must outlive the teller.
    explicit SideChannelTeller(console::platform::SideChannel& channel) : channel_(channel) {}

    void equationShown(int number, int carbonCount, int familyOffset) override;
    void valueTyped(int slot, float value) override;
    void waitingForAnyKey(bool waiting) override;
    void meaningChanged(const DrillMeaning& meaning) override;
    void explanationChanged(std::span<const std::string_view> lines) override { channel_.explanationChanged(lines); }

private:
    console::platform::SideChannel& channel_;
};

}  // namespace drill
