// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

#include "console/platform/host.h"
#include "console/platform/hot_inline.h"
#include "console/machine/keyboard_buffer.h"
#include "console/platform/standard_streams.h"
#include "console/machine/video_adapter.h"

namespace console::machine {

// The BIOS data bytes the program reads at start.
struct BiosData {
    std::uint8_t modelByte = 0xFC;      // F000:FFFEh, an AT-class machine
    std::uint8_t keyboardFlags = 0x10;  // 0040:0096h, bit 4: 101/102-key keyboard
    std::uint8_t equipment = 0x20;      // 0040:0010h, bits 4-5: 10 colour 80x25, 11 monochrome
};

// The emulated PC: its video adapter, keyboard buffer and BIOS data, with the DOS and BIOS
// services the console calls, presented to the world by a host.
class Pc {
public:
    Pc(platform::Host& host, platform::StandardStreams& streams, AdapterHardware hardware = AdapterHardware::vga);

    VideoAdapter video;
    KeyboardBuffer keyboard;
    BiosData bios;

    platform::StandardStreams& streams() { return streams_; }

    // Keyboard BIOS 01h/11h: never waits; the key stays in the buffer. The host takes in its
    // input and shows a changed display first.
    bool keyWaiting(bool enhanced);
    // The wait between two keyboard tests that found no key: pending standard output is written
    // out, then the host blocks until something happens (a key, a resize, a signal). Returns how
    // many keyboard tests a busy wait would have made meanwhile (at nominalPollsPerSecond); draws
    // nothing itself. When the host's console has ended, the handler set by onHostEnd() is told
    // here.
    std::uint64_t waitBetweenPolls();
    // Keyboard BIOS 00h/10h, after keyWaiting() said yes.
    BiosKey takeKey(bool enhanced);

    // DOS 06h: one character to the console at once (the bell, on the console, rings it).
    void consoleOutput(std::uint8_t character);
    // DOS 0Ch/00h: the keyboard's type-ahead is discarded (redirected input is never read).
    void discardTypeAhead();
    // A pause that keeps the host alive (the stop's short wait before its key prompt); keys typed
    // meanwhile stay in the buffer. It ends early when the host's console ends.
    void pause(int milliseconds);
    // DOS 0Ch/07h: type-ahead discarded, then one key awaited, not echoed; any key ends it, and so
    // does the end of the host's console (a closed window answers the wait).
    void waitForKeyNoEcho();

    // DOS 3Fh on handle 0. The host still gets its turn, to show the screen, unless both handles
    // are redirected: then it has nothing to show and no key to give.
    platform::ReadResult readStandardInput();
    // The bytes of standard input already read in and not yet taken, when both handles are
    // redirected: readStandardInput() would give them one by one with no host's turn between.
    // Empty otherwise.
    std::span<const std::uint8_t> bufferedStandardInput() const {
        return bothRedirected_ ? streams_.bufferedInput() : std::span<const std::uint8_t>{};
    }
    // Takes n of them, as n calls of readStandardInput() would.
    void skipStandardInput(std::size_t n) { streams_.skipBufferedInput(n); }
    // DOS 40h on handle 1.
    COMBUSTION_HOT_INLINE void writeStandardOutput(std::string_view bytes) { streams_.put(bytes); }
    // The same with a CR LF after the bytes, when they fit in the output buffer as it stands;
    // false, with nothing written, when they do not.
    COMBUSTION_HOT_INLINE bool writeStandardOutputLineInPlace(std::string_view bytes) {
        return streams_.putLineInPlace(bytes);
    }
    // Room for n bytes of standard output in place, or null; commitStandardOutput(k) writes the
    // first k of them (k <= n), as writeStandardOutput() would.
    COMBUSTION_HOT_INLINE char* reserveStandardOutput(std::size_t n) { return streams_.reservePut(n); }
    COMBUSTION_HOT_INLINE void commitStandardOutput(std::size_t n) { streams_.commitPut(n); }
    // DOS 44h/00h
    bool standardInputIsConsole() const { return inputIsConsole_; }
    bool standardOutputIsConsole() const { return streams_.outputIsConsole(); }

    // How the host's console ended, if it did.
    platform::HostEnd hostEnd() const { return hostEnd_; }
    // Who turns the end of the host's console into the program's stop: called by the first wait
    // between keyboard tests after it, and not expected to return. Without one, such waits return
    // at once from then on.
    void onHostEnd(std::function<void(platform::HostEnd)> handler) { hostEndHandler_ = std::move(handler); }

private:
    // The host takes in its input and shows the display.
    void serviceHost();
    void note(platform::HostEnd end);
    // The one wait for something to happen, for every host: the keyboard tests a busy wait would
    // have made meanwhile.
    std::uint64_t waitForInput();

    platform::Host& host_;
    platform::StandardStreams& streams_;
    // The handles are what they are for the whole run.
    bool inputIsConsole_;
    bool bothRedirected_;
    platform::HostEnd hostEnd_ = platform::HostEnd::none;
    std::function<void(platform::HostEnd)> hostEndHandler_;
};

}  // namespace console::machine
