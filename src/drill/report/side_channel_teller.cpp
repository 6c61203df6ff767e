// SPDX-License-Identifier: GPL-3.0-or-later
#include "drill/report/side_channel_teller.h"

#include <array>
#include <string>

#include "console/numbers/single.h"
#include "drill/json_text.h"
#include "drill/report/drill_report.h"

namespace drill {

void SideChannelTeller::equationShown(int number, int, int) {
    channel_.notice("equationShown", JsonObject().number("number", number).done());
}

void SideChannelTeller::valueTyped(int slot, float value) {
    // As the record writes the last values typed.
    channel_.notice("valueTyped", JsonObject()
                                      .number("slot", slot)
                                      .text("value", readableNumber(console::Single::fromFloat(value)))
                                      .done());
}

void SideChannelTeller::waitingForAnyKey(bool waiting) { channel_.waitingForAnyKey(waiting); }

void SideChannelTeller::meaningChanged(const DrillMeaning& meaning) {
    const std::array<std::string, 4> lines = {meaning.equation, meaning.counters, meaning.prompt, meaning.message};
    channel_.meaningChanged(lines);
}

}  // namespace drill
