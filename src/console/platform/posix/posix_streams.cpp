// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/platform/posix/posix_streams.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <string>

#include "console/platform/posix/record_file.h"
#include "console/platform/program_stop.h"

namespace console::platform {

namespace {

static_assert(std::atomic<bool>::is_always_lock_free, "signal handlers need lock-free atomics");

std::atomic<PosixStreams*> streamsOfHandlers{nullptr};
// A signal that came while a flush was writing; the flush finishes and ends the process by it.
std::atomic<int> signalDuringFlush{0};
struct sigaction previousActions[NSIG];
bool handled[NSIG] = {};

// A descriptor left non-blocking by whoever opened it must still behave as a blocking stream.
bool retryLater(int fd, short events) {
    if (errno == EINTR) return true;
    if (errno != EAGAIN && errno != EWOULDBLOCK) return false;
    pollfd watched{fd, events, 0};
    while (::poll(&watched, 1, -1) < 0 && errno == EINTR && signalDuringFlush.load() == 0) {
    }
    return true;
}

// The signals whose default action ends the process and that a handler can catch, but SIGPIPE:
// it is ignored, so that a closed pipe comes back as a write error.
bool endsTheProcess(int signal) {
    switch (signal) {
        case SIGKILL: case SIGSTOP: case SIGPIPE:
        case SIGCHLD: case SIGCONT: case SIGURG: case SIGWINCH:
        case SIGTSTP: case SIGTTIN: case SIGTTOU:
            return false;
        default:
            return true;
    }
}

bool isFault(int signal, const siginfo_t* info) {
    const bool synchronous = signal == SIGSEGV || signal == SIGBUS || signal == SIGFPE || signal == SIGILL ||
                             signal == SIGTRAP || signal == SIGSYS;
    return synchronous && info != nullptr && info->si_code > 0;
}

// How long a stop by a signal keeps writing out the transcript while nothing of it is taken: a
// reader that has stopped reading must not keep the program from ending.
constexpr int stalledWriteMilliseconds = 250;

// Signal-safe: all of it to descriptor 1, as far as it goes, until the reader takes nothing for
// stalledWriteMilliseconds. A write waits only once poll() says there is room, and is at most
// PIPE_BUF bytes, which a pipe with room takes whole without blocking.
void writeOut(const char* bytes, std::size_t length) {
    while (length > 0) {
        pollfd watched{STDOUT_FILENO, POLLOUT, 0};
        const int ready = ::poll(&watched, 1, stalledWriteMilliseconds);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0 || (watched.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) return;
        const ssize_t wrote = ::write(STDOUT_FILENO, bytes, std::min<std::size_t>(length, PIPE_BUF));
        if (wrote > 0) {
            bytes += wrote;
            length -= static_cast<std::size_t>(wrote);
            continue;
        }
        if (wrote < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
        return;
    }
}

// The default action takes the signal again, so that the parent sees the process end by it.
[[noreturn]] void endBySignal(int signal) {
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    ::sigaction(signal, &byDefault, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    ::raise(signal);
    ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
    ::_exit(128 + signal);
}

void onStopSignal(int signal, siginfo_t* info, void*) {
    if (isFault(signal, info)) {
        // It comes back as the faulting instruction runs again, now to the default action.
        ::sigaction(signal, &previousActions[signal], nullptr);
        return;
    }
    const int savedErrno = errno;
    // The teacher's record first: it is small, and a transcript that nobody reads may hold the
    // stop up to its time limit.
    writeRecordForSignal();
    PosixStreams* streams = streamsOfHandlers.load();
    if (streams != nullptr && !streams->writePendingForSignal(signal)) {
        errno = savedErrno;
        return;
    }
    endBySignal(signal);
}

bool inputReady() {
    pollfd watched{STDIN_FILENO, POLLIN, 0};
    int ready = 0;
    while ((ready = ::poll(&watched, 1, 0)) < 0 && errno == EINTR) {
    }
    return ready > 0;
}

void installStopHandlers() {
    for (int signal = 1; signal < NSIG; ++signal) {
        if (!endsTheProcess(signal)) continue;
        // A signal ignored from the start (nohup, a background job) stays ignored, and one that
        // has a handler already (a sanitizer's, a profiler's) keeps it.
        if (::sigaction(signal, nullptr, &previousActions[signal]) != 0) continue;
        if (previousActions[signal].sa_handler != SIG_DFL) continue;
        struct sigaction action {};
        action.sa_sigaction = onStopSignal;
        // No SA_RESTART: a write that waits is interrupted, so that a flush can finish the job.
        action.sa_flags = SA_SIGINFO | SA_ONSTACK;
        sigfillset(&action.sa_mask);
        handled[signal] = ::sigaction(signal, &action, nullptr) == 0;
    }
}

void removeStopHandlers() {
    for (int signal = 1; signal < NSIG; ++signal) {
        if (handled[signal]) ::sigaction(signal, &previousActions[signal], nullptr);
        handled[signal] = false;
    }
}

}  // namespace

PosixStreams::PosixStreams()
    : inputIsTerminal_(::isatty(STDIN_FILENO) == 1),
      outputIsTerminal_(::isatty(STDOUT_FILENO) == 1),
      inputClosed_(::fcntl(STDIN_FILENO, F_GETFD) == -1 && errno == EBADF) {
    putArea(output_.data(), output_.data() + output_.size());
    // A closed pipe must come back as a write error, not kill the process unreported.
    std::signal(SIGPIPE, SIG_IGN);
    streamsOfHandlers.store(this);
    installStopHandlers();
}

PosixStreams::~PosixStreams() {
    try {
        flush();
    } catch (const ProgramStop&) {
        // Its line is written below; nothing more can be done while unwinding.
    }
    removeStopHandlers();
    streamsOfHandlers.store(nullptr);
    if (!failureLine_.empty()) {
        [[maybe_unused]] const ssize_t ignored = ::write(STDERR_FILENO, failureLine_.data(), failureLine_.size());
    }
}

ReadResult PosixStreams::readByte() {
    std::uint8_t byte = 0;
    if (takeFromGetArea(byte)) return ReadResult{ReadStatus::byte, byte};
    if (inputEnded_) return ReadResult{ReadStatus::end, 0};
    // Closed at start: whatever a library may have opened there since is not our input.
    if (inputClosed_) return ReadResult{ReadStatus::error, 0};
    // A read that would wait writes out what is pending first, as cin is tied to cout: a
    // driver that answers what it has read must see the question. Input that is there
    // already keeps the output in large blocks.
    if (outputPending() && !inputReady()) flush();
    ssize_t got = 0;
    do {
        got = ::read(STDIN_FILENO, input_.data(), input_.size());
    } while (got < 0 && retryLater(STDIN_FILENO, POLLIN));
    if (got < 0) return ReadResult{ReadStatus::error, 0};
    if (got == 0) {
        inputEnded_ = true;
        return ReadResult{ReadStatus::end, 0};
    }
    getArea(input_.data() + 1, input_.data() + got);
    return ReadResult{ReadStatus::byte, input_[0]};
}

// Reached from put() only when the bytes do not fit in what is left of the buffer.
void PosixStreams::write(std::string_view bytes) {
    if (bytes.empty() || outputFailed_) return;
    const auto used = static_cast<std::size_t>(putNext() - output_.data());
    if (bytes.size() <= output_.size() - used) {
        std::memcpy(putNext(), bytes.data(), bytes.size());
        putArea(putNext() + bytes.size(), output_.data() + output_.size());
        return;
    }
    // Through the buffer even when longer, so that a signal finds every byte not yet written.
    while (!bytes.empty() && !outputFailed_) {
        flush();
        const std::size_t part = std::min(bytes.size(), output_.size());
        std::memcpy(output_.data(), bytes.data(), part);
        putArea(output_.data() + part, output_.data() + output_.size());
        bytes.remove_prefix(part);
    }
}

void PosixStreams::flush() {
    const auto used = static_cast<std::size_t>(putNext() - output_.data());
    if (used == 0) return;
    flushing_.store(true);
    std::size_t done = 0;
    while (done < used && signalDuringFlush.load() == 0) {
        const ssize_t wrote = ::write(STDOUT_FILENO, output_.data() + done, used - done);
        if (wrote > 0) {
            done += static_cast<std::size_t>(wrote);
            continue;
        }
        if (wrote < 0 && retryLater(STDOUT_FILENO, POLLOUT)) continue;
        const int error = wrote < 0 ? errno : EIO;
        flushing_.store(false);
        if (const int signal = signalDuringFlush.load()) endBySignal(signal);
        failOutput(error);
    }
    if (const int signal = signalDuringFlush.load()) {
        writeOut(output_.data() + done, used - done);
        endBySignal(signal);
    }
    putArea(output_.data(), output_.data() + output_.size());
    flushing_.store(false);
    if (const int signal = signalDuringFlush.load()) endBySignal(signal);
}

void PosixStreams::checkOutputWritable() {
    const int flags = ::fcntl(STDOUT_FILENO, F_GETFL);
    if (flags == -1 || (flags & O_ACCMODE) == O_RDONLY) failOutput(EBADF);
}

bool PosixStreams::writePendingForSignal(int signal) noexcept {
    if (flushing_.load()) {
        signalDuringFlush.store(signal);
        return false;
    }
    // put() moves the end of the put area only after its bytes are in place.
    std::atomic_signal_fence(std::memory_order_acquire);
    if (!outputFailed_) writeOut(output_.data(), static_cast<std::size_t>(putNext() - output_.data()));
    return true;
}

void PosixStreams::failOutput(int error) {
    outputFailed_ = true;
    // Nothing more is buffered: every later write comes to write(), which drops it.
    putArea(output_.data(), output_.data());
    failureLine_ = std::string("combustion: impossible d'écrire sur la sortie standard : ") + std::strerror(error) + "\n";
    throw ProgramStop{1};
}

}  // namespace console::platform
