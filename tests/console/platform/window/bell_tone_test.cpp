// SPDX-License-Identifier: GPL-3.0-or-later
// The window's bell is the platform's one tone, pcBell, which the page plays too.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "console/machine/bell.h"
#include "console/platform/window/bell_tone.h"

namespace {

using console::platform::bellToneSamples;
using console::machine::pcBell;

TEST(BellTone, TheWindowsSamplesAreTheTablesTone) {
    EXPECT_NEAR(pcBell.frequency, 1193182.0 / 1331, 1e-9);
    EXPECT_DOUBLE_EQ(pcBell.level(), 6000.0 / 32767);
    for (const int rate : {22050, 44100}) {
        const auto samples = bellToneSamples(rate);
        ASSERT_EQ(samples.size(), static_cast<std::size_t>(pcBell.seconds * rate)) << rate;
        // Ramps at both ends: silent at the edges, the table's amplitude once a ramp is over.
        const auto ramp = static_cast<std::size_t>(pcBell.rampSeconds * rate);
        EXPECT_EQ(samples.front(), 0) << rate;
        EXPECT_LT(std::abs(samples.back()), pcBell.amplitude / 10) << rate;
        int loudest = 0;
        for (std::size_t i = 0; i < samples.size(); ++i) {
            loudest = std::max(loudest, std::abs(static_cast<int>(samples[i])));
            if (i > ramp && i + ramp < samples.size()) {
                EXPECT_EQ(std::abs(samples[i]), pcBell.amplitude) << rate << " at " << i;
            }
        }
        EXPECT_EQ(loudest, pcBell.amplitude) << rate;
        // A square wave at the table's frequency: two sign changes per period.
        int changes = 0;
        for (std::size_t i = ramp + 1; i + ramp < samples.size(); ++i) {
            if ((samples[i] > 0) != (samples[i - 1] > 0)) ++changes;
        }
        const double seconds = static_cast<double>(samples.size() - 2 * ramp) / rate;
        EXPECT_NEAR(changes / 2.0 / seconds, pcBell.frequency, 10.0) << rate;
    }
}

}  // namespace
