// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/platform/terminal/terminal_host.h"

#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "console/machine/pc.h"
#include "console/machine/scan_codes.h"
#include "console/platform/side_channel.h"
#include "console/platform/terminal/key_decoder.h"
#include "console/platform/terminal/screen_presenter.h"
#include "console/platform/terminal/terminal_colors.h"
#include "console/platform/terminal/terminal_database.h"
#include "console/platform/terminal/terminal_signals.h"

namespace console::platform {

namespace {

// What the panel says besides the program's explanations: how to type, correct and leave.
constexpr std::array<std::string_view, 4> panelHelp = {
    "",
    "Tapez le nombre, puis Entrée.",
    "Pour corriger : Retour arrière efface un chiffre, Échap efface la ligne.",
    "Pour quitter : Ctrl+C pendant que le programme demande un nombre.",
};

// The program's explanations, with the help under them, for the presenter's panel.
class PanelChannel final : public SideChannel {
public:
    explicit PanelChannel(std::optional<ScreenPresenter>& presenter) : presenter_(presenter) {}
    void explanationChanged(std::span<const std::string_view> lines) override {
        if (!presenter_) return;
        presenter_->setPanel({"Explications", {lines.begin(), lines.end()}, {panelHelp.begin(), panelHelp.end()}});
    }

private:
    std::optional<ScreenPresenter>& presenter_;
};

}  // namespace

struct TerminalHost::State {
    bool draws = false;
    int terminalFd = -1;  // whose modes are set and restored
    int keyFd = -1;       // polled for keys; -1 when keys do not come from the terminal
    termios shellModes{};
    SCREEN* screen = nullptr;
    FILE* ownedOutput = nullptr;
    FILE* ownedInput = nullptr;
    KeyDecoder decoder;
    std::optional<ScreenPresenter> presenter;
    PanelChannel panel{presenter};
    std::vector<machine::BiosKey> decoded;
    std::vector<machine::BiosKey> held;  // typed while the grid could not be shown
    std::string clearAtEnd;     // where no alternate screen takes the grid away

    ~State();
    // The steps of opening, in order.
    bool chooseTerminal(TerminalRole role, const char* term, std::string& error);
    bool startCurses(TerminalRole role, const char* term, bool readsKeys, std::string& error);
    void setInputModes(bool readsKeys);
    void prepareDrawing(const char* term, std::string& leave, std::string& enter);
    void setKeysOnlyModes();

    void handleSignals();
    void readKeys(machine::Pc& pc);
    void deliverHeldKeys(machine::Pc& pc);
};

namespace {

constexpr int escapeDelayMilliseconds = 25;

// Glyphs and typed characters travel as UTF-8; a locale of another encoding would lose them.
void chooseCharacterLocale() {
    if (std::setlocale(LC_CTYPE, "") != nullptr && std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0) return;
    if (std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr) std::setlocale(LC_CTYPE, "");
}

// What the host opens goes above the standard descriptors: one of them may be closed, and what
// lands there would be taken for a standard stream.
int openAboveStandardDescriptors(const char* path, int flags) {
    int fd = ::open(path, flags | O_CLOEXEC);
    if (fd >= 0 && fd <= STDERR_FILENO) {
        const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
        ::close(fd);
        fd = moved;
    }
    return fd;
}

FILE* openNullDevice(const char* mode) {
    const int fd = openAboveStandardDescriptors("/dev/null", mode[0] == 'r' ? O_RDONLY : O_WRONLY);
    if (fd < 0) return nullptr;
    FILE* file = ::fdopen(fd, mode);
    if (file == nullptr) ::close(fd);
    return file;
}

// The controlling terminal, for showing the display when standard output is redirected, or -1.
// It must be the terminal the keys come from.
int openControllingTerminal() {
    const int fd = openAboveStandardDescriptors("/dev/tty", O_RDWR | O_NOCTTY);
    if (fd < 0) return -1;
    // Standard input is the controlling terminal when its session is ours.
    if (::isatty(fd) != 1 || ::tcgetsid(STDIN_FILENO) != ::getsid(0)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Raw keys without ncurses' help: its own mode setting goes to its output, which is not the
// terminal here. Output processing stays, for whatever reaches standard error.
termios rawKeyModes(termios modes) {
    modes.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
    modes.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    modes.c_cflag = (modes.c_cflag & ~static_cast<tcflag_t>(CSIZE)) | CS8;
    modes.c_cc[VMIN] = 1;
    modes.c_cc[VTIME] = 0;
    return modes;
}

bool noColorRequested() {
    const char* value = std::getenv("NO_COLOR");
    return value != nullptr && value[0] != '\0';
}

// The terminal that the role needs must be there, and a terminal type to use it with.
const char* terminalTypeFor(TerminalRole role, std::string& error) {
    const int checkedFd = role == TerminalRole::screenAndKeys ? STDOUT_FILENO : STDIN_FILENO;
    if (::isatty(checkedFd) != 1) {
        error = role == TerminalRole::screenAndKeys
                    ? "impossible d'utiliser le terminal : la sortie standard n'est pas un terminal"
                    : "impossible d'utiliser le terminal : l'entrée standard n'est pas un terminal";
        return nullptr;
    }
    const char* term = std::getenv("TERM");
    if (term == nullptr || term[0] == '\0') {
        error = "impossible d'utiliser le terminal : TERM n'est pas défini";
        return nullptr;
    }
    return term;
}

}  // namespace

TerminalHost::State::~State() {
    if (screen != nullptr) {
        endwin();
        // ncurses restored the modes of its own output; the keys-only terminal is ours to restore.
        ::tcsetattr(terminalFd, TCSADRAIN, &shellModes);
        if (!clearAtEnd.empty()) {
            [[maybe_unused]] const auto wrote = ::write(terminalFd, clearAtEnd.data(), clearAtEnd.size());
        }
        delscreen(screen);
    }
    removeSignalHandlers();
    if (ownedOutput != nullptr) std::fclose(ownedOutput);
    if (ownedInput != nullptr) std::fclose(ownedInput);
}

// Where the grid is drawn and whose modes are taken: standard output, or, with standard output
// redirected, the controlling terminal when it can show the grid (else standard input, keys only).
bool TerminalHost::State::chooseTerminal(TerminalRole role, const char* term, std::string& error) {
    int displayFd = -1;
    if (role == TerminalRole::outputRedirected) {
        displayFd = openControllingTerminal();
        // A display that cannot be used here leaves the keys alone, as without a display.
        std::string displayError;
        if (displayFd >= 0 && !terminalTypeUsable(term, displayFd, true, displayError)) {
            ::close(displayFd);
            displayFd = -1;
        }
        if (displayFd >= 0) {
            ownedOutput = ::fdopen(displayFd, "w");
            if (ownedOutput == nullptr) {
                ::close(displayFd);
                displayFd = -1;
            }
        }
    }
    draws = role == TerminalRole::screenAndKeys || displayFd >= 0;
    terminalFd = role == TerminalRole::screenAndKeys ? STDOUT_FILENO : displayFd >= 0 ? displayFd : STDIN_FILENO;
    if (displayFd < 0 && !terminalTypeUsable(term, terminalFd, draws, error)) return false;
    if (::tcgetattr(terminalFd, &shellModes) != 0) {
        error = std::string("impossible d'utiliser le terminal : ") + std::strerror(errno);
        return false;
    }
    return true;
}

bool TerminalHost::State::startCurses(TerminalRole role, const char* term, bool readsKeys, std::string& error) {
    // ncurses leaves alone the signals that already have handlers.
    installSignalHandlers();
    FILE* output = role == TerminalRole::screenAndKeys ? stdout : ownedOutput;
    FILE* input = stdin;
    if (output == nullptr) output = ownedOutput = openNullDevice("w");
    if (!readsKeys) input = ownedInput = openNullDevice("r");
    if (output == nullptr || input == nullptr) {
        error = std::string("impossible d'utiliser le terminal : /dev/null : ") + std::strerror(errno);
        return false;
    }
    screen = newterm(term, output, input);
    if (screen == nullptr) {
        error = std::string("impossible d'utiliser le terminal (TERM=") + term + ")";
        return false;
    }
    return true;
}

void TerminalHost::State::setInputModes(bool readsKeys) {
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    // Every update is drawn in full; ncurses would otherwise cut it short when keys are waiting.
    typeahead(-1);
    leaveok(stdscr, TRUE);
    curs_set(0);
    nodelay(stdscr, TRUE);
    set_escdelay(escapeDelayMilliseconds);
    if (readsKeys) {
        keyFd = STDIN_FILENO;
        raw();
        keypad(stdscr, TRUE);
    } else {
        // The terminal only shows: Ctrl+C typed there is SIGINT, which ends the program.
        cbreak();
    }
}

// Colours, the presenter and a clean alternate screen; `leave` and `enter` are what a signal
// handler writes to give the terminal back and to take it again.
void TerminalHost::State::prepareDrawing(const char* term, std::string& leave, std::string& enter) {
    ColorDepth depth = ColorDepth::none;
    if (!noColorRequested() && has_colors() && start_color() == OK) {
        depth = colorDepthOf(COLORS, false);
        // Around the grid, and for the size message, the terminal's own colours.
        use_default_colors();
    }
    presenter.emplace(depth, cursorAbilitiesOfTerminal(depth != ColorDepth::none), usualPaletteOf(term));
    // Clears the alternate screen and sends keypad-transmit now, before the first key.
    werase(stdscr);
    wnoutrefresh(stdscr);
    doupdate();
    // Without an alternate screen the grid would stay above the shell's prompt.
    if (capabilityBytes({"rmcup"}).empty()) clearAtEnd = capabilityBytes({"sgr0", "clear"});
    leave = capabilityBytes({"sgr0", "cnorm", "rmkx", "rmcup"}) + clearAtEnd;
    enter = capabilityBytes({"smcup", "smkx", "civis"});
}

void TerminalHost::State::setKeysOnlyModes() {
    const termios keyModes = rawKeyModes(shellModes);
    ::tcsetattr(STDIN_FILENO, TCSANOW, &keyModes);
}

std::unique_ptr<TerminalHost> openTerminalHost(TerminalRole role, std::string& error) {
    chooseCharacterLocale();
    const bool readsKeys = ::isatty(STDIN_FILENO) == 1;
    const char* term = terminalTypeFor(role, error);
    if (term == nullptr) return nullptr;
    auto state = std::make_unique<TerminalHost::State>();
    if (!state->chooseTerminal(role, term, error)) return nullptr;
    if (!state->startCurses(role, term, readsKeys, error)) return nullptr;
    state->setInputModes(readsKeys);
    std::string leave;
    std::string enter;
    if (state->draws) {
        state->prepareDrawing(term, leave, enter);
    } else {
        state->setKeysOnlyModes();
    }
    armTerminalRestore(state->terminalFd, state->shellModes, leave, enter);
    return std::unique_ptr<TerminalHost>(new TerminalHost(std::move(state)));
}

TerminalHost::TerminalHost(std::unique_ptr<State> state) : state_(std::move(state)) {}

TerminalHost::~TerminalHost() = default;

HostEnd TerminalHost::takeInput(machine::Pc& pc) {
    State& state = *state_;
    // Keys from redirected input: no descriptor to look at for each byte read.
    if (state.keyFd < 0) {
        state.handleSignals();
        return HostEnd::none;
    }
    pollfd watched[2] = {{signalWakeFd(), POLLIN, 0}, {state.keyFd, POLLIN, 0}};
    const bool ready = ::poll(watched, 2, 0) > 0;
    // Drained before the signals' work is taken, so that a signal coming after that wakes the
    // next block.
    if (ready && (watched[0].revents & POLLIN) != 0) drainSignalWakes();
    state.handleSignals();
    if (!ready) return HostEnd::none;
    if ((watched[1].revents & POLLIN) != 0) state.readKeys(pc);
    return (watched[1].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0 ? HostEnd::hungUp : HostEnd::none;
}

void TerminalHost::present(machine::Pc& pc) {
    State& state = *state_;
    if (state.presenter) state.presenter->present(pc.video);
    state.deliverHeldKeys(pc);
}

HostEvent TerminalHost::block(machine::Pc&, std::optional<HostClock::time_point> deadline) {
    int timeout = -1;
    if (deadline) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - HostClock::now()).count();
        if (left <= 0) return HostEvent::deadline;
        timeout = static_cast<int>(std::min<long long>(left, 60'000));
    }
    // Without keys (-1), only the signals are watched.
    pollfd watched[2] = {{signalWakeFd(), POLLIN, 0}, {state_->keyFd, POLLIN, 0}};
    const int ready = ::poll(watched, 2, timeout);
    if (ready < 0) return HostEvent::signal;  // EINTR: the signal's work is taken in next
    if (ready == 0) return HostEvent::deadline;
    if ((watched[1].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) return HostEvent::hangUp;
    if ((watched[1].revents & POLLIN) != 0) return HostEvent::input;
    drainSignalWakes();
    return HostEvent::signal;
}

void TerminalHost::ringBell() {
    if (state_->draws) beep();
}

void TerminalHost::State::handleSignals() {
    const SignalEvents events = takeSignalEvents();
    if (events.continued) {
        reapplyProgramModes();
        if (presenter) presenter->invalidate(true);
    }
    if (events.resized && presenter) {
        winsize size{};
        if (::ioctl(terminalFd, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
            resize_term(size.ws_row, size.ws_col);
        }
        presenter->invalidate(true);
    }
}

// Keys held while the grid could not be shown go in once it is.
void TerminalHost::State::deliverHeldKeys(machine::Pc& pc) {
    if (held.empty() || (presenter && !presenter->gridShown())) return;
    for (const machine::BiosKey key : held) pc.keyboard.push(key);
    held.clear();
}

void TerminalHost::State::readKeys(machine::Pc& pc) {
    decoded.clear();
    wint_t input = 0;
    for (;;) {
        const int status = wget_wch(stdscr, &input);
        if (status == ERR) break;
        if (status == KEY_CODE_YES) {
            const char* name = keyname(static_cast<int>(input));
            decoder.feed(TerminalInput::ofKeyCode(name != nullptr ? name : ""), decoded);
        } else {
            decoder.feed(TerminalInput::ofCharacter(static_cast<char32_t>(input)), decoded);
        }
    }
    decoder.endOfInput(decoded);
    // Keys typed while the window is too small wait until the grid shows what they act on.
    deliverHeldKeys(pc);
    if (presenter && !presenter->gridShown()) {
        held.insert(held.end(), decoded.begin(), decoded.end());
    } else {
        for (const machine::BiosKey key : decoded) pc.keyboard.push(key);
    }
}

SideChannel* TerminalHost::sideChannel() { return &state_->panel; }

}  // namespace console::platform
