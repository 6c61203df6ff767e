// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/platform/window/bell_tone.h"

#include <dlfcn.h>

#include <algorithm>
#include <bit>
#include <cmath>

#include "console/machine/bell.h"
#include "console/platform/window/sdl_library.h"

namespace console::platform {

namespace {

constexpr int audioRate = 22050;

extern "C" void sayNothing(const char*, int, const char*, int, const char*, ...) {}

// ALSA's library writes why it cannot play on standard error, into the terminal the program was
// started from: eight lines where there is no sound card. SDL opens the same copy of the library,
// so its messages are given a handler that says nothing before SDL starts the sound; the library
// stays open, with the handler, for the rest of the process. Without ALSA there is nothing to do.
void silenceAlsa() {
    void* alsa = ::dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (alsa == nullptr) return;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    const auto setHandler = std::bit_cast<int (*)(Handler)>(::dlsym(alsa, "snd_lib_error_set_handler"));
    if (setHandler != nullptr) setHandler(sayNothing);
}

}  // namespace

// A square wave, as the PC's speaker made, softened at both ends so that it does not click.
std::vector<std::int16_t> bellToneSamples(int rate) {
    const machine::BellSound& bell = machine::pcBell;
    const auto count = static_cast<std::size_t>(bell.seconds * rate);
    std::vector<std::int16_t> samples(count);
    for (std::size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / rate;
        const double edge = std::min(1.0, std::min(t, bell.seconds - t) / bell.rampSeconds);
        const bool high = std::fmod(t * bell.frequency, 1.0) < 0.5;
        samples[i] = static_cast<std::int16_t>((high ? 1.0 : -1.0) * bell.amplitude * edge);
    }
    return samples;
}

BellTone::~BellTone() {
    if (device_ != 0) sdl().CloseAudioDevice(device_);
}

bool BellTone::ring() {
    if (!open()) return false;
    // Bells in a quick row join into one tone rather than piling up.
    const auto bytes = static_cast<Uint32>(samples_.size() * sizeof(std::int16_t));
    if (sdl().GetQueuedAudioSize(device_) < bytes) sdl().QueueAudio(device_, samples_.data(), bytes);
    return true;
}

bool BellTone::open() {
    if (device_ != 0) return true;
    if (tried_) return false;
    tried_ = true;
    silenceAlsa();
    if (sdl().InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    SDL_AudioSpec wanted{};
    wanted.freq = audioRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 1;
    wanted.samples = 512;
    SDL_AudioSpec got{};
    device_ = sdl().OpenAudioDevice(nullptr, 0, &wanted, &got, 0);
    if (device_ == 0) return false;
    samples_ = bellToneSamples(audioRate);
    sdl().PauseAudioDevice(device_, 0);
    return true;
}

}  // namespace console::platform
