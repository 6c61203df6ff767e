// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/platform/window/window_host.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/keysym.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <span>
#include <vector>

#include "console/machine/pc.h"
#include "console/machine/scan_codes.h"
#include "console/platform/side_channel.h"
#include "console/platform/window/bell_tone.h"
#include "console/platform/window/picture_saving.h"
#include "console/platform/window/sdl_library.h"
#include "console/platform/window/window_keys.h"

namespace console::platform {

namespace {

using Clock = HostClock;

// A PC's typematic defaults: the first repeat after half a second, then 10.9 a second.
constexpr auto repeatDelay = std::chrono::milliseconds(500);
constexpr auto repeatInterval = std::chrono::microseconds(91743);
constexpr auto flashTime = std::chrono::milliseconds(100);
constexpr auto titleMessageTime = std::chrono::seconds(3);
// How often a quiet X11 connection is read all the same.
constexpr auto quietReadInterval = std::chrono::milliseconds(100);

// Whether the X server has a window manager that makes windows full screen when asked: one that
// lists _NET_WM_STATE_FULLSCREEN among the abilities it gives the root window. Xlib is the copy
// SDL opened; when it cannot be read, the answer is yes, and SDL asks as it does.
bool windowManagerDoesFullscreen(Display* display) {
    void* xlib = ::dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (xlib == nullptr) return true;
    const auto internAtom = std::bit_cast<decltype(&XInternAtom)>(::dlsym(xlib, "XInternAtom"));
    const auto getProperty = std::bit_cast<decltype(&XGetWindowProperty)>(::dlsym(xlib, "XGetWindowProperty"));
    const auto freeData = std::bit_cast<decltype(&XFree)>(::dlsym(xlib, "XFree"));
    bool does = true;
    if (internAtom != nullptr && getProperty != nullptr && freeData != nullptr) {
        const Atom supported = internAtom(display, "_NET_SUPPORTED", True);
        const Atom fullscreen = internAtom(display, "_NET_WM_STATE_FULLSCREEN", True);
        Atom type = 0;
        int format = 0;
        unsigned long count = 0;
        unsigned long left = 0;
        unsigned char* data = nullptr;
        does = false;
        if (supported != None && fullscreen != None &&
            getProperty(display, DefaultRootWindow(display), supported, 0, 1024, False, XA_ATOM, &type, &format, &count,
                        &left, &data) == Success &&
            data != nullptr && format == 32) {
            // Format 32 comes as longs, whatever their size.
            const auto* atoms = reinterpret_cast<const long*>(data);
            does = std::find(atoms, atoms + count, static_cast<long>(fullscreen)) != atoms + count;
        }
        if (data != nullptr) freeData(data);
    }
    ::dlclose(xlib);
    return does;
}

// Set by the error handler below when the X server refuses a grab.
bool grabRefused = false;
int noteRefusedGrab(Display*, XErrorEvent* error) {
    if (error->error_code == BadAccess) grabRefused = true;
    return 0;
}

// Whether another client, a window manager or a desktop, takes PrtSc for itself (openbox runs its
// screenshot tool on it): the X server then refuses the same grab to anyone else, and PrtSc never
// reaches the window. Asked with the copy of Xlib that SDL opened; when it cannot be asked, no.
bool printScreenTaken(Display* display) {
    void* xlib = ::dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (xlib == nullptr) return false;
    const auto keycodeOf = std::bit_cast<decltype(&XKeysymToKeycode)>(::dlsym(xlib, "XKeysymToKeycode"));
    const auto grabKey = std::bit_cast<decltype(&XGrabKey)>(::dlsym(xlib, "XGrabKey"));
    const auto ungrabKey = std::bit_cast<decltype(&XUngrabKey)>(::dlsym(xlib, "XUngrabKey"));
    const auto sync = std::bit_cast<decltype(&XSync)>(::dlsym(xlib, "XSync"));
    const auto setErrorHandler = std::bit_cast<decltype(&XSetErrorHandler)>(::dlsym(xlib, "XSetErrorHandler"));
    bool taken = false;
    if (keycodeOf != nullptr && grabKey != nullptr && ungrabKey != nullptr && sync != nullptr && setErrorHandler != nullptr) {
        const KeyCode print = keycodeOf(display, XK_Print);
        if (print != 0) {
            const Window root = DefaultRootWindow(display);
            sync(display, False);
            grabRefused = false;
            const auto previous = setErrorHandler(noteRefusedGrab);
            grabKey(display, print, 0, root, False, GrabModeAsync, GrabModeAsync);
            sync(display, False);
            taken = grabRefused;
            if (!taken) ungrabKey(display, print, 0, root);
            sync(display, False);
            setErrorHandler(previous);
        }
    }
    ::dlclose(xlib);
    return taken;
}

// The display the environment names, when there is one, as the reason no window could open on it.
std::string unreachableDisplay() {
    const auto named = [](const char* variable) -> std::string {
        const char* value = std::getenv(variable);
        if (value == nullptr || value[0] == '\0') return {};
        std::string shown;
        for (const char* c = value; *c != '\0'; ++c) {
            const auto byte = static_cast<unsigned char>(*c);
            if (byte >= 0x20 && byte != 0x7F) {
                shown += *c;
                continue;
            }
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            shown += escaped;
        }
        return std::string("l'écran « ") + shown + " » (" + variable + ") ne répond pas";
    };
    const std::string x11 = named("DISPLAY");
    return x11.empty() ? named("WAYLAND_DISPLAY") : x11;
}

// SDL's start, with standard error closed meanwhile: the libraries it tries say why they cannot
// be used there (Wayland's without XDG_RUNTIME_DIR, say), before the one line of the program's own
// that tells the user what went wrong.
bool initializeQuietly() {
    std::fflush(stderr);
    const int saved = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    const int quiet = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved >= 0 && quiet >= 0) ::dup2(quiet, STDERR_FILENO);
    if (quiet >= 0) ::close(quiet);
    const bool started = sdl().Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
    if (saved >= 0) {
        ::dup2(saved, STDERR_FILENO);
        ::close(saved);
    }
    return started;
}

}  // namespace

namespace {

class PanelChannel final : public SideChannel {
public:
    explicit PanelChannel(std::unique_ptr<WindowPresenter>& presenter) : presenter_(presenter) {}
    void explanationChanged(std::span<const std::string_view> lines) override {
        if (presenter_) presenter_->setPanel({lines.begin(), lines.end()});
    }

private:
    std::unique_ptr<WindowPresenter>& presenter_;
};

}  // namespace

struct WindowHost::State {
    std::unique_ptr<WindowPresenter> presenter;
    PanelChannel panel{presenter};
    std::unique_ptr<BellTone> bell = std::make_unique<BellTone>();
    std::optional<Clock::time_point> flashEnds;
    std::optional<Clock::time_point> titleMessageEnds;
    bool closeRequested = false;
    int displayFd = -1;  // the X server's connection, when the window is on X11
    Display* x11Display = nullptr;
    // Whether SDL may have events to read: pumping SDL costs more than the wait itself, so a quiet
    // connection is looked at only now and then.
    bool eventsMayWait = true;
    Clock::time_point lastRead{};

    struct HeldKey {
        SDL_Scancode scancode = SDL_SCANCODE_UNKNOWN;
        std::vector<machine::BiosKey> keys;
        Clock::time_point nextRepeat;
    };
    std::optional<HeldKey> held;

    ~State();
    void readEvents(machine::Pc& pc);
    void keyDown(machine::Pc& pc, const SDL_KeyboardEvent& key);
    void hold(SDL_Scancode scancode, std::vector<machine::BiosKey> keys);
    void repeatHeldKey(machine::Pc& pc, Clock::time_point now);
    void savePicture(const machine::Pc& pc);
    std::optional<Clock::time_point> nextDeadline() const;
    bool waitForEvents(int milliseconds);
};

WindowHost::State::~State() {
    presenter.reset();
    bell.reset();
    sdl().Quit();
}

std::unique_ptr<WindowHost> openWindowHost(const WindowOptions& options, std::string& error) {
    if (!loadSdl(error)) return nullptr;
    // The signals keep the meaning they have in a terminal (the process's own handlers end it by
    // them), rather than becoming a quit event.
    sdl().SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // A drill that waits for a pupil lets the screen saver and the desktop's compositor work.
    sdl().SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    sdl().SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    if (!initializeQuietly()) {
        const std::string named = unreachableDisplay();
        error = std::string("impossible d'ouvrir une fenêtre : ") + (named.empty() ? sdl().GetError() : named);
        return nullptr;
    }
    // With no display SDL falls back to drawing in memory: a window nobody would ever see, unless
    // that is what SDL_VIDEODRIVER asks for.
    const std::string driver = sdl().GetCurrentVideoDriver() != nullptr ? sdl().GetCurrentVideoDriver() : "";
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if ((driver == "offscreen" || driver == "dummy") && (asked == nullptr || driver != asked)) {
        sdl().Quit();
        const std::string named = unreachableDisplay();
        error = "impossible d'ouvrir une fenêtre : " + (named.empty() ? "aucun écran (DISPLAY n'est pas défini)" : named);
        return nullptr;
    }
    auto state = std::make_unique<WindowHost::State>();
    state->presenter = WindowPresenter::open(options, error);
    if (!state->presenter) return nullptr;
    sdl().StartTextInput();
    SDL_SysWMinfo system;
    SDL_VERSION(&system.version);
    if (sdl().GetWindowWMInfo(state->presenter->window(), &system) == SDL_TRUE && system.subsystem == SDL_SYSWM_X11) {
        state->displayFd = ConnectionNumber(system.info.x11.display);
        state->x11Display = system.info.x11.display;
        state->presenter->setPrintScreenTaken(printScreenTaken(state->x11Display));
    }
    return std::unique_ptr<WindowHost>(new WindowHost(std::move(state)));
}

WindowHost::WindowHost(std::unique_ptr<State> state) : state_(std::move(state)) {}

WindowHost::~WindowHost() = default;

WindowPresenter& WindowHost::presenter() { return *state_->presenter; }

HostEnd WindowHost::takeInput(machine::Pc& pc) {
    State& state = *state_;
    const auto now = Clock::now();
    if (state.displayFd < 0 || state.eventsMayWait || now - state.lastRead >= quietReadInterval) {
        state.eventsMayWait = false;
        state.lastRead = now;
        state.readEvents(pc);
    }
    state.repeatHeldKey(pc, now);
    return state.closeRequested ? HostEnd::closed : HostEnd::none;
}

void WindowHost::present(machine::Pc& pc) {
    State& state = *state_;
    const auto now = Clock::now();
    if (state.flashEnds && now >= *state.flashEnds) {
        state.presenter->setFlash(false);
        state.flashEnds.reset();
    }
    if (state.titleMessageEnds && now >= *state.titleMessageEnds) {
        state.presenter->setTitle({});
        state.titleMessageEnds.reset();
    }
    if (state.presenter->present(pc.video)) {
        // Drawing may have taken the window's events off the connection into Xlib's own queue.
        state.eventsMayWait = true;
    }
}

HostEvent WindowHost::block(machine::Pc&, std::optional<Clock::time_point> deadline) {
    State& state = *state_;
    // Events already taken off the connection, into Xlib's queue or SDL's, are not seen by a poll.
    if (sdl().PollEvent(nullptr) == 1) {
        state.eventsMayWait = true;
        return HostEvent::input;
    }
    std::optional<Clock::time_point> until = state.nextDeadline();
    if (deadline && (!until || *deadline < *until)) until = deadline;
    int timeout = -1;
    if (until) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(*until - Clock::now()).count();
        if (left <= 0) return HostEvent::deadline;
        timeout = static_cast<int>(std::min<long long>(left, 60'000));
    }
    return state.waitForEvents(timeout) ? HostEvent::input : HostEvent::deadline;
}

SideChannel* WindowHost::sideChannel() { return &state_->panel; }

void WindowHost::ringBell() {
    State& state = *state_;
    if (state.bell->ring()) return;
    state.presenter->setFlash(true);
    state.flashEnds = Clock::now() + flashTime;
}

// When something of the host's own is due: a held key's repeat, the end of the bell's flash or of
// a message in the title.
std::optional<Clock::time_point> WindowHost::State::nextDeadline() const {
    std::optional<Clock::time_point> next;
    const auto sooner = [&](const std::optional<Clock::time_point>& when) {
        if (when && (!next || *when < *next)) next = when;
    };
    if (held) sooner(held->nextRepeat);
    sooner(flashEnds);
    sooner(titleMessageEnds);
    return next;
}

// SDL 2.26 waits for X11 events by sleeping a millisecond at a time; a poll on the X server's
// connection wakes once per wait, or at once when an event comes. The last turn read every event
// that had arrived, so whatever the connection brings now is new. A negative wait has no end.
// A signal that stops the program ends it in its handler, wherever the wait stands. True when
// events may have come.
bool WindowHost::State::waitForEvents(int milliseconds) {
    if (displayFd >= 0) {
        pollfd watched{displayFd, POLLIN, 0};
        if (::poll(&watched, 1, milliseconds) == 0) return false;
        eventsMayWait = true;
        return true;
    }
    if (milliseconds < 0) return sdl().WaitEvent(nullptr) == 1;
    return sdl().WaitEventTimeout(nullptr, milliseconds) == 1;
}

void WindowHost::State::readEvents(machine::Pc& pc) {
    SDL_Event event;
    while (sdl().PollEvent(&event) == 1) {
        switch (event.type) {
            case SDL_QUIT:
                closeRequested = true;
                break;
            case SDL_WINDOWEVENT:
                switch (event.window.event) {
                    case SDL_WINDOWEVENT_CLOSE:
                        closeRequested = true;
                        break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        held.reset();
                        break;
                    default:
                        // Shown, exposed, resized, moved to another screen: draw again.
                        presenter->invalidate();
                        break;
                }
                break;
            case SDL_RENDER_TARGETS_RESET:
            case SDL_RENDER_DEVICE_RESET:
                presenter->invalidate();
                break;
            case SDL_KEYDOWN:
                keyDown(pc, event.key);
                break;
            case SDL_KEYUP:
                if (held && held->scancode == event.key.keysym.scancode) held.reset();
                break;
            case SDL_TEXTINPUT:
                // Text of its own, such as a character composed from a dead key.
                for (const machine::BiosKey key : biosKeysOfText(event.text.text)) pc.keyboard.push(key);
                break;
            default:
                break;
        }
    }
}

void WindowHost::State::keyDown(machine::Pc& pc, const SDL_KeyboardEvent& key) {
    // The text a key types comes as the event right after its press.
    SDL_Event next;
    const bool textFollows = sdl().PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1 &&
                             next.type == SDL_TEXTINPUT;
    std::string text;
    if (textFollows) {
        sdl().PollEvent(&next);
        text = next.text.text;
    }
    // Keys held down repeat at the PC's own rate, not at the desktop's.
    if (key.repeat != 0) return;
    using Kind = KeyPressAction::Kind;
    const KeyPressAction action = keyPressAction(key.keysym.scancode, key.keysym.sym, key.keysym.mod, textFollows);
    switch (action.kind) {
        case Kind::nothing:
            break;
        case Kind::pcKey:
            pc.keyboard.push(action.key);
            hold(key.keysym.scancode, {action.key});
            break;
        case Kind::text: {
            std::vector<machine::BiosKey> keys = biosKeysOfText(text);
            for (const machine::BiosKey k : keys) pc.keyboard.push(k);
            hold(key.keysym.scancode, std::move(keys));
            break;
        }
        case Kind::toggleFullscreen:
            // A window manager may have come or gone since the window opened.
            if (x11Display != nullptr) presenter->setFullscreenByWindowManager(windowManagerDoesFullscreen(x11Display));
            presenter->toggleFullscreen();
            break;
        case Kind::toggleAspect:
            presenter->toggleAspect();
            break;
        case Kind::savePicture:
            savePicture(pc);
            break;
        case Kind::togglePanel:
            presenter->togglePanel();
            break;
    }
}

void WindowHost::State::hold(SDL_Scancode scancode, std::vector<machine::BiosKey> keys) {
    if (keys.empty()) {
        held.reset();
        return;
    }
    held = HeldKey{scancode, std::move(keys), Clock::now() + repeatDelay};
}

void WindowHost::State::repeatHeldKey(machine::Pc& pc, Clock::time_point now) {
    if (!held) return;
    while (now >= held->nextRepeat) {
        for (const machine::BiosKey key : held->keys) pc.keyboard.push(key);
        held->nextRepeat += repeatInterval;
    }
}

// At the size and in the shape the window shows.
void WindowHost::State::savePicture(const machine::Pc& pc) {
    Picture picture;
    renderPicture(pc.video, picture);
    const PictureLayout shown = presenter->layout();
    presenter->setTitle(savePictureFile(scaledPicture(picture, shown.width, shown.height)));
    titleMessageEnds = Clock::now() + titleMessageTime;
}

}  // namespace console::platform
