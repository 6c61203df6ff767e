// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/machine/pc.h"

#include <cassert>
#include <chrono>

namespace console::machine {

namespace {

// The buffer holds the pairs of the enhanced functions (10h/11h). The standard ones (00h/01h) see
// the same buffer through the compatibility rules of a PC BIOS: keys an 83/84-key keyboard never
// had are thrown away, and the marks of the separate cursor block and keypad are removed.
bool enhancedOnly(BiosKey key) {
    if (key.scan == 0xE0) return false;                 // keypad Enter and slash: translated below
    if (key.scan >= 0x85) return true;                  // F11, F12 and the new Ctrl/Alt combinations
    if (key.character == 0xF0) return key.scan != 0;    // F0h from Alt and the keypad is a character
    if (key.character != 0x00) return false;
    // The new Alt combinations below 85h: Esc, Backspace, Enter, the punctuation keys, keypad *,
    // - and +, and the keypad's centre key.
    switch (key.scan) {
        case 0x01: case 0x0E: case 0x1A: case 0x1B: case 0x1C: case 0x27: case 0x28: case 0x29:
        case 0x2B: case 0x33: case 0x34: case 0x35: case 0x37: case 0x4A: case 0x4C: case 0x4E:
            return true;
        default:
            return false;
    }
}

BiosKey standardForm(BiosKey key) {
    if (key.scan == 0xE0) {
        key.scan = key.character == 0x0D || key.character == 0x0A ? 0x1C : 0x35;
    } else if (key.character == 0xE0 && key.scan != 0) {
        key.character = 0x00;
    }
    return key;
}

platform::HostEnd endOf(platform::HostEvent event) {
    if (event == platform::HostEvent::closeRequest) return platform::HostEnd::closed;
    if (event == platform::HostEvent::hangUp) return platform::HostEnd::hungUp;
    return platform::HostEnd::none;
}

}  // namespace

Pc::Pc(platform::Host& host, platform::StandardStreams& streams, AdapterHardware hardware)
    : video(hardware),
      host_(host),
      streams_(streams),
      inputIsConsole_(streams.inputIsConsole()),
      bothRedirected_(!inputIsConsole_ && !streams.outputIsConsole()) {
    if (hardware == AdapterHardware::monochrome) bios.equipment = 0x30;
}

void Pc::note(platform::HostEnd end) {
    // A lost terminal outweighs a close: the process is to end as a hang-up ends it.
    if (end == platform::HostEnd::hungUp || (end == platform::HostEnd::closed && hostEnd_ == platform::HostEnd::none)) hostEnd_ = end;
}

void Pc::serviceHost() {
    note(host_.takeInput(*this));
    host_.present(*this);
}

bool Pc::keyWaiting(bool enhanced) {
    serviceHost();
    if (!enhanced) {
        while (!keyboard.empty() && enhancedOnly(*keyboard.peek())) keyboard.take();
    }
    return !keyboard.empty();
}

std::uint64_t Pc::waitForInput() {
    // Whoever reads the transcript sees everything up to the wait, as the pupil sees the screen.
    streams_.flush();
    host_.present(*this);
    if (!keyboard.empty() || hostEnd_ != platform::HostEnd::none) return 0;
    const auto start = host_.now();
    for (;;) {
        const platform::HostEvent event = host_.block(*this, std::nullopt);
        note(endOf(event));
        serviceHost();
        // With no deadline of ours, a deadline is one of the host's own (a flash that ended): unless
        // it brought a key (a held key's repeat), the wait goes on.
        if (event != platform::HostEvent::deadline || !keyboard.empty() || hostEnd_ != platform::HostEnd::none) break;
    }
    return platform::pollsDuring(host_.now() - start);
}

std::uint64_t Pc::waitBetweenPolls() {
    const std::uint64_t polls = waitForInput();
    if (hostEnd_ != platform::HostEnd::none && hostEndHandler_) hostEndHandler_(hostEnd_);
    return polls;
}

BiosKey Pc::takeKey(bool enhanced) {
    auto key = keyboard.take();
    assert(key && "takeKey() without a waiting key");
    if (!key) return BiosKey{};
    return enhanced ? *key : standardForm(*key);
}

platform::ReadResult Pc::readStandardInput() {
    if (!bothRedirected_) serviceHost();
    return streams_.takeByte();
}

void Pc::consoleOutput(std::uint8_t character) {
    if (streams_.outputIsConsole()) {
        if (character == 0x07) host_.ringBell();
    } else {
        streams_.put(std::string_view(reinterpret_cast<const char*>(&character), 1));
    }
}

void Pc::discardTypeAhead() {
    serviceHost();
    keyboard.clear();
}

void Pc::pause(int milliseconds) {
    const auto deadline = host_.now() + std::chrono::milliseconds(milliseconds);
    serviceHost();
    while (hostEnd_ == platform::HostEnd::none && host_.now() < deadline) {
        const platform::HostEvent event = host_.block(*this, deadline);
        note(endOf(event));
        serviceHost();
    }
}

void Pc::waitForKeyNoEcho() {
    discardTypeAhead();
    while (keyboard.empty() && hostEnd_ == platform::HostEnd::none) waitForInput();
    keyboard.take();
}

}  // namespace console::machine
