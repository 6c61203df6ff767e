// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <SDL2/SDL.h>

#include <cstdint>
#include <vector>

namespace console::platform {

// The PC's bell (pcBell) as 16-bit mono samples at `rate` per second.
std::vector<std::int16_t> bellToneSamples(int rate);

// The PC's bell as a tone on the default sound device, opened at the first ring. SDL must be up
// while it exists.
class BellTone {
public:
    BellTone() = default;
    ~BellTone();
    BellTone(const BellTone&) = delete;
    BellTone& operator=(const BellTone&) = delete;

    // Plays the tone; false when there is no sound device to play it on.
    bool ring();

private:
    bool open();

    SDL_AudioDeviceID device_ = 0;
    bool tried_ = false;
    std::vector<std::int16_t> samples_;
};

}  // namespace console::platform
