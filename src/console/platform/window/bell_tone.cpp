#include "console/platform/window/bell_tone.h"

#include <algorithm>
#include <cmath>

#include "console/platform/window/sdl_library.h"

namespace console::platform {

namespace {

// The BIOS bell: the speaker's timer divided by 533h, about 896 Hz.
constexpr double bellFrequency = 1193182.0 / 0x533;
constexpr double bellSeconds = 0.2;
constexpr int audioRate = 22050;

}  // namespace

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
    if (sdl().InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    SDL_AudioSpec wanted{};
    wanted.freq = audioRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 1;
    wanted.samples = 512;
    SDL_AudioSpec got{};
    device_ = sdl().OpenAudioDevice(nullptr, 0, &wanted, &got, 0);
    if (device_ == 0) return false;
    // A square wave, as the PC's speaker made, softened at both ends so that it does not click.
    const auto count = static_cast<std::size_t>(bellSeconds * audioRate);
    samples_.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / audioRate;
        const double edge = std::min(1.0, std::min(t, bellSeconds - t) / 0.005);
        const bool high = std::fmod(t * bellFrequency, 1.0) < 0.5;
        samples_[i] = static_cast<std::int16_t>((high ? 1.0 : -1.0) * 6000.0 * edge);
    }
    sdl().PauseAudioDevice(device_, 0);
    return true;
}

}  // namespace console::platform
