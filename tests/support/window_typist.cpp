// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/window_typist.h"

#include <sstream>

#include "support/scripted_host.h"
#include "support/window_pixels.h"

namespace test_support {

using namespace console::platform;
namespace machine = console::machine;

namespace {

// Drives a real window host with synthetic SDL events and checks the pixels it shows. The typist
// forwards input, drawing and pauses to the window, but turns a wait for a key into a call to the
// pupil, whose presses go into SDL's queue for the next intake. The frame check is separate: it
// compares the adapter, the presenter's picture and the frame read back.
constexpr int idleWaitsBeforeGivingUp = 2000;

void pushKeyEvent(Uint32 type, SDL_Scancode scancode, SDL_Keycode keycode, std::uint16_t modifiers) {
    SDL_Event event{};
    event.type = type;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.scancode = scancode;
    event.key.keysym.sym = keycode;
    event.key.keysym.mod = modifiers;
    SDL_PushEvent(&event);
}

}  // namespace

HostEvent WindowTypist::block(machine::Pc& pc, std::optional<HostClock::time_point> deadline) {
    if (deadline) return window_.block(pc, deadline);
    if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) == SDL_FALSE) {
        if (onWait) onWait();
        if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) == SDL_TRUE) {
            // Only a pupil that queues an event restarts the count, so the limit is on idle waits
            // in a row: the 2001st throws.
            idleWaits_ = 0;
        } else if (++idleWaits_ > idleWaitsBeforeGivingUp) {
            throw ScriptExhausted{};
        }
    }
    // Returned even when the queue is still empty; the program then looks for input again and
    // comes back here if it finds none.
    return HostEvent::input;
}

void WindowTypist::press(SDL_Scancode scancode, SDL_Keycode keycode, std::uint16_t modifiers, const char* text) {
    // Queued as key down, text, key up; a key without text skips the middle event.
    pushKeyEvent(SDL_KEYDOWN, scancode, keycode, modifiers);
    if (text != nullptr) {
        SDL_Event event{};
        event.type = SDL_TEXTINPUT;
        // Cuts text that does not fit the event's fixed array, keeping the terminating zero.
        SDL_strlcpy(event.text.text, text, sizeof event.text.text);
        SDL_PushEvent(&event);
    }
    pushKeyEvent(SDL_KEYUP, scancode, keycode, modifiers);
}

void WindowTypist::type(const std::string& text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r') {
            press(SDL_SCANCODE_RETURN, SDLK_RETURN);
            continue;
        }
        // One UTF-8 character as the text of one key press.
        std::size_t length = 1;
        while (i + length < text.size() && (static_cast<unsigned char>(text[i + length]) & 0xC0) == 0x80) ++length;
        const std::string character = text.substr(i, length);
        // Only ASCII characters get a keycode. Others go out with an unknown key, and just the
        // text event carries them.
        const auto keycode = static_cast<SDL_Keycode>(static_cast<unsigned char>(c) < 0x80 ? c : 0);
        press(keycode != 0 ? SDL_GetScancodeFromKey(keycode) : SDL_SCANCODE_UNKNOWN, keycode, KMOD_NONE, character.c_str());
        // The loop's own step adds the last one: for the two bytes C3 A9, length is 2, i moves by
        // 1 here and by 1 there.
        i += length - 1;
    }
}

void WindowTypist::closeWindow() {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = SDL_WINDOWEVENT_CLOSE;
    SDL_PushEvent(&event);
}

std::string frameDifference(WindowPresenter& presenter, const machine::VideoAdapter& video) {
    Picture current;
    renderPicture(video, current);
    // Tested before the pixels, since they are compared with the presenter's own picture below: a
    // stale picture drawn correctly would otherwise pass.
    if (current != presenter.picture()) return "the window does not show the screen as it is now";
    const std::uint32_t border = borderRgb(video);
    int width = 0;
    int height = 0;
    const std::vector<std::uint32_t> frame = presenter.readFrame(width, height);
    if (frame.empty()) return "the frame cannot be read";
    // Laid out from the size of the frame just read, so the expected pixels fit what was really
    // drawn.
    const PictureLayout layout = pictureLayout(width, height, false);
    const Picture& picture = presenter.picture();
    int differing = 0;
    std::ostringstream first;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::uint32_t expected = expectedWindowPixel(picture.data(), layout, x, y, border);
            const std::uint32_t got = frame[static_cast<std::size_t>(y * width + x)];
            // The count goes up at every mismatch, but only the first, in row order, is described.
            // The comparison must stay on the left, or matching pixels would be counted.
            if (got != expected && differing++ == 0) {
                first << "device pixel (" << x << ", " << y << ") is " << std::hex << got << ", expected " << expected;
            }
        }
    }
    if (differing == 0) return {};
    return std::to_string(differing) + " device pixels differ; first: " + first.str();
}

}  // namespace test_support
