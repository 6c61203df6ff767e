/*
 * Joins a keyboard queue, a video adapter and the process's streams into one machine, with the
 * host feeding it. keyWaiting() pumps the host and looks at the queue; takeKey() only takes, so it
 * needs a successful keyWaiting() with the same flag first. A file-level pointer holds the machine
 * that pc() returns, set and restored by PcAttachment.
 */
#include "console/platform/pc.h"

#include <cassert>

namespace console::platform {

namespace {

Pc* attached = nullptr;

// Keys that only the enhanced functions report: the standard ones skip them, as a PC BIOS does.
bool enhancedOnly(BiosKey key) {
    if (key.scan >= 0x85) return true;                  // F11, F12 and the new Ctrl/Alt combinations
    if (key.character == 0xE0 && key.scan != 0) return false;  // grey keys: translated below
    return key.character == 0xF0;
}

}  // namespace

Pc::Pc(Host& host, StandardStreams& streams, AdapterHardware hardware)
    : video(hardware), host_(host), streams_(streams) {
    if (hardware == AdapterHardware::monochrome) bios.equipment = 0x30;
}

bool Pc::keyWaiting(bool enhanced) {
    host_.pump(*this, true);
    // Drops enhanced-only keys for good, so the key left in front is one that takeKey(false) may
    // return.
    if (!enhanced) {
        while (!keyboard.empty() && enhancedOnly(*keyboard.peek())) keyboard.take();
    }
    return !keyboard.empty();
}

BiosKey Pc::takeKey(bool enhanced) {
    auto key = keyboard.take();
    assert(key && "takeKey() without a waiting key");
    if (!key) return BiosKey{};
    // Standard functions see a grey key as an extended one: character E0 with scan 48 becomes 00
    // with scan 48.
    if (!enhanced && key->character == 0xE0 && key->scan != 0) key->character = 0;
    return *key;
}

ReadResult Pc::readStandardInput() {
    host_.pump(*this, false);
    return streams_.readByte();
}

void Pc::consoleOutput(std::uint8_t character) {
    if (streams_.outputIsConsole()) {
        if (character == 0x07) host_.ringBell();
    } else {
        streams_.write(std::string_view(reinterpret_cast<const char*>(&character), 1));
    }
}

void Pc::discardTypeAhead() {
    host_.pump(*this, false);
    keyboard.clear();
}

void Pc::waitForKeyNoEcho() {
    // Keys typed earlier must not end the wait.
    discardTypeAhead();
    while (keyboard.empty()) host_.pump(*this, true);
    keyboard.take();
}

Pc& pc() {
    assert(attached && "no machine attached");
    return *attached;
}

// Attachments nest, so they must end in reverse order of their making.
PcAttachment::PcAttachment(Pc& machine) : previous_(attached) { attached = &machine; }
PcAttachment::~PcAttachment() { attached = previous_; }

}  // namespace console::platform
