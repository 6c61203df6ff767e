// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace console::machine {

// The PC's bell, as every front end that sounds it plays it: the speaker's square wave at the
// timer's 1193182 Hz divided by 533h, for 200 ms, at 6000 of the 32767 a 16-bit sample reaches,
// with short ramps at both ends so that it does not click.
struct BellSound {
    double frequency;    // Hz
    double seconds;      // the tone's length
    int amplitude;       // of a 16-bit sample
    double rampSeconds;  // at each end

    static constexpr int fullScale = 32767;
    constexpr double level() const { return static_cast<double>(amplitude) / fullScale; }
};

inline constexpr BellSound pcBell{1193182.0 / 0x533, 0.2, 6000, 0.005};

}  // namespace console::machine
