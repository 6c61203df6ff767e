// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/platform/terminal/terminal_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

namespace console::platform {

namespace {

static_assert(std::atomic<int>::is_always_lock_free, "signal handlers need lock-free atomics");

std::atomic<int> resized{0};
std::atomic<int> continued{0};
// The self-pipe: every handler that leaves work for the host writes a byte, so that a host blocked
// in poll() wakes even when the signal came just before it started to block.
int wakeFds[2] = {-1, -1};

// Above the standard descriptors: with one of them closed, the pipe must not take its number and
// receive what is written there.
void openWakePipe() {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return;
    for (int i = 0; i < 2; ++i) {
        if (fds[i] > STDERR_FILENO) continue;
        const int moved = ::fcntl(fds[i], F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
        ::close(fds[i]);
        fds[i] = moved;
    }
    if (fds[0] < 0 || fds[1] < 0) {
        for (const int fd : fds) {
            if (fd >= 0) ::close(fd);
        }
        return;
    }
    wakeFds[0] = fds[0];
    wakeFds[1] = fds[1];
}

void wake() {
    if (wakeFds[1] < 0) return;
    const int savedErrno = errno;
    const char byte = 0;
    [[maybe_unused]] const ssize_t wrote = ::write(wakeFds[1], &byte, 1);  // full: a wake is pending anyway
    errno = savedErrno;
}

// Everything a handler needs, in plain storage: handlers may neither allocate nor call ncurses.
struct RestoreState {
    std::atomic<int> armed{0};
    int fd = -1;
    termios shellModes{};
    termios programModes{};
    std::array<char, 512> leave{};
    std::size_t leaveLength = 0;
    std::array<char, 512> enter{};
    std::size_t enterLength = 0;
};
RestoreState restore;

constexpr std::array<int, 3> plainSignals = {SIGWINCH, SIGTSTP, SIGCONT};

// Every signal whose default action ends the process and that a handler can catch.
bool endsTheProcess(int signal) {
    switch (signal) {
        case SIGKILL: case SIGSTOP:
        case SIGCHLD: case SIGCONT: case SIGURG: case SIGWINCH:
        case SIGTSTP: case SIGTTIN: case SIGTTOU:
            return false;
        default:
            return true;
    }
}

struct sigaction previousActions[NSIG];
bool ending[NSIG] = {};
bool installed = false;
std::array<char, 1 << 16> alternateStack{};
bool alternateStackIsOurs = false;

void writeAll(const char* bytes, std::size_t length) {
    while (length > 0) {
        const ssize_t wrote = ::write(restore.fd, bytes, length);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) return;
        bytes += wrote;
        length -= static_cast<std::size_t>(wrote);
    }
}

void leaveTerminal() {
    if (restore.armed.load() == 0) return;
    const int savedErrno = errno;
    writeAll(restore.leave.data(), restore.leaveLength);
    ::tcsetattr(restore.fd, TCSANOW, &restore.shellModes);
    errno = savedErrno;
}

void enterTerminal() {
    if (restore.armed.load() == 0) return;
    const int savedErrno = errno;
    ::tcsetattr(restore.fd, TCSANOW, &restore.programModes);
    writeAll(restore.enter.data(), restore.enterLength);
    errno = savedErrno;
}

void onResize(int) {
    resized.store(1);
    wake();
}
void onContinue(int) {
    continued.store(1);
    wake();
}

void onSuspend(int) {
    leaveTerminal();
    struct sigaction ours {};
    ::sigaction(SIGTSTP, nullptr, &ours);
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    ::sigaction(SIGTSTP, &byDefault, nullptr);
    sigset_t suspend;
    sigemptyset(&suspend);
    sigaddset(&suspend, SIGTSTP);
    ::sigprocmask(SIG_UNBLOCK, &suspend, nullptr);
    ::raise(SIGTSTP);  // stopped here until SIGCONT
    ::sigaction(SIGTSTP, &ours, nullptr);
    enterTerminal();
    continued.store(1);
    wake();
}

// The terminal is put back at once, wherever the program is, and the signal goes on to the
// handler found at install (the one that writes out the transcript), or to its default action.
void onEnd(int signal, siginfo_t* info, void*) {
    leaveTerminal();
    restore.armed.store(0);
    ::sigaction(signal, &previousActions[signal], nullptr);
    // A fault comes back when the faulting instruction runs again, now to the previous handler;
    // a signal that was sent has to be sent again.
    const bool fault = signal == SIGSEGV || signal == SIGBUS || signal == SIGFPE || signal == SIGILL ||
                       signal == SIGTRAP || signal == SIGSYS;
    if (!fault || info == nullptr || info->si_code <= 0) ::raise(signal);
}

void atExit() {
    // exit() without unwinding (or after main) while the terminal is still ours.
    leaveTerminal();
}

bool install(int signal, struct sigaction& action) {
    sigemptyset(&action.sa_mask);
    if (::sigaction(signal, &action, &previousActions[signal]) != 0) return false;
    // A signal ignored from the start (nohup, a shell without job control) stays ignored.
    if (previousActions[signal].sa_handler != SIG_IGN) return true;
    ::sigaction(signal, &previousActions[signal], nullptr);
    return false;
}

void install(int signal, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    action.sa_flags = SA_RESTART;
    install(signal, action);
}

}  // namespace

void installSignalHandlers() {
    if (installed) return;
    installed = true;
    resized.store(0);
    continued.store(0);
    if (wakeFds[0] < 0) openWakePipe();

    // A stack overflow can still report on a stack of its own, unless a sanitizer keeps one.
    stack_t current{};
    if (::sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE) != 0) {
        stack_t ours{};
        ours.ss_sp = alternateStack.data();
        ours.ss_size = alternateStack.size();
        alternateStackIsOurs = ::sigaltstack(&ours, nullptr) == 0;
    }

    install(SIGWINCH, onResize);
    install(SIGCONT, onContinue);
    install(SIGTSTP, onSuspend);
    for (int signal = 1; signal < NSIG; ++signal) {
        if (!endsTheProcess(signal)) continue;
        struct sigaction action {};
        action.sa_sigaction = onEnd;
        // No SA_RESTART: a write of the transcript that waits is interrupted and finishes the job.
        action.sa_flags = SA_SIGINFO | SA_ONSTACK;
        ending[signal] = install(signal, action);
    }
    static const bool atExitRegistered = std::atexit(atExit) == 0;
    (void)atExitRegistered;
}

void armTerminalRestore(int fd, const termios& shellModes, std::string_view leave, std::string_view enter) {
    restore.armed.store(0);
    restore.fd = fd;
    restore.shellModes = shellModes;
    if (::tcgetattr(fd, &restore.programModes) != 0) restore.programModes = shellModes;
    restore.leaveLength = std::min(leave.size(), restore.leave.size());
    std::memcpy(restore.leave.data(), leave.data(), restore.leaveLength);
    restore.enterLength = std::min(enter.size(), restore.enter.size());
    std::memcpy(restore.enter.data(), enter.data(), restore.enterLength);
    restore.armed.store(1);
}

int signalWakeFd() { return wakeFds[0]; }

void drainSignalWakes() {
    char bytes[64];
    while (wakeFds[0] >= 0 && ::read(wakeFds[0], bytes, sizeof bytes) > 0) {
    }
}

SignalEvents takeSignalEvents() {
    SignalEvents events;
    events.resized = resized.exchange(0) != 0;
    events.continued = continued.exchange(0) != 0;
    return events;
}

void reapplyProgramModes() {
    if (restore.armed.load() == 0) return;
    ::tcsetattr(restore.fd, TCSANOW, &restore.programModes);
}

void removeSignalHandlers() {
    if (!installed) return;
    restore.armed.store(0);
    for (const int signal : plainSignals) ::sigaction(signal, &previousActions[signal], nullptr);
    for (int signal = 1; signal < NSIG; ++signal) {
        if (ending[signal]) ::sigaction(signal, &previousActions[signal], nullptr);
        ending[signal] = false;
    }
    if (alternateStackIsOurs) {
        stack_t none{};
        none.ss_flags = SS_DISABLE;
        ::sigaltstack(&none, nullptr);
        alternateStackIsOurs = false;
    }
    installed = false;
}

}  // namespace console::platform
