// SPDX-License-Identifier: GPL-3.0-or-later
#include "drill/report/side_channel_teller.h"

#include <array>
#include <string>
#include <string_view>

#include "console/numbers/single.h"
#include "drill/report/drill_report.h"

namespace drill {

void SideChannelTeller::equationShown(int number, int, int) {
    channel_.notice("equationShown", "{\"number\":" + std::to_string(number) + "}");
}

void SideChannelTeller::valueTyped(int slot, float value) {
    // As the record writes the last values typed: a number's text, which JSON takes as it is.
    channel_.notice("valueTyped", "{\"slot\":" + std::to_string(slot) + ",\"value\":\"" +
                                      readableNumber(console::Single::fromFloat(value)) + "\"}");
}

void SideChannelTeller::waitingForAnyKey(bool waiting) { channel_.waitingForAnyKey(waiting); }

void SideChannelTeller::meaningChanged(const DrillMeaning& meaning) {
    const std::array<std::string_view, 4> lines = {meaning.equation, meaning.counters, meaning.prompt, meaning.message};
    channel_.meaningChanged(lines);
}

}  // namespace drill
