#include "console/platform/posix/posix_streams.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>

#include "console/platform/program_stop.h"

namespace console::platform {

namespace {

// A descriptor left non-blocking by whoever opened it must still behave as a blocking stream.
bool retryLater(int fd, short events) {
    if (errno == EINTR) return true;
    if (errno != EAGAIN && errno != EWOULDBLOCK) return false;
    pollfd watched{fd, events, 0};
    while (::poll(&watched, 1, -1) < 0 && errno == EINTR) {
    }
    return true;
}

bool inputReady() {
    pollfd watched{0, POLLIN, 0};
    int ready = 0;
    while ((ready = ::poll(&watched, 1, 0)) < 0 && errno == EINTR) {
    }
    return ready > 0;
}

}  // namespace

PosixStreams::PosixStreams() : inputIsTerminal_(::isatty(0) == 1), outputIsTerminal_(::isatty(1) == 1) {
    putArea(output_.data(), output_.data() + output_.size());
    // A closed pipe must come back as a write error, not kill the process unreported.
    std::signal(SIGPIPE, SIG_IGN);
}

PosixStreams::~PosixStreams() {
    try {
        flush();
    } catch (const ProgramStop&) {
        // Already reported on standard error; nothing more can be done while unwinding.
    }
}

ReadResult PosixStreams::readByte() {
    if (inputStart_ == inputEnd_) {
        if (inputEnded_) return ReadResult{ReadStatus::end, 0};
        // A read that would wait writes out what is pending first, as cin is tied to cout: a
        // driver that answers what it has read must see the question. Input that is there
        // already keeps the output in large blocks.
        if (outputPending() && !inputReady()) flush();
        ssize_t got = 0;
        do {
            got = ::read(0, input_.data(), input_.size());
        } while (got < 0 && retryLater(0, POLLIN));
        if (got < 0) return ReadResult{ReadStatus::error, 0};
        if (got == 0) {
            inputEnded_ = true;
            return ReadResult{ReadStatus::end, 0};
        }
        inputStart_ = 0;
        inputEnd_ = static_cast<std::size_t>(got);
    }
    return ReadResult{ReadStatus::byte, input_[inputStart_++]};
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
    flush();
    if (bytes.size() >= output_.size()) {
        writeAll(bytes);
        return;
    }
    std::memcpy(output_.data(), bytes.data(), bytes.size());
    putArea(output_.data() + bytes.size(), output_.data() + output_.size());
}

void PosixStreams::flush() {
    const auto used = static_cast<std::size_t>(putNext() - output_.data());
    putArea(output_.data(), output_.data() + output_.size());
    writeAll(std::string_view(output_.data(), used));
}

void PosixStreams::writeAll(std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size() && !outputFailed_) {
        const ssize_t wrote = ::write(1, bytes.data() + done, bytes.size() - done);
        if (wrote < 0 && retryLater(1, POLLOUT)) continue;
        if (wrote <= 0) {
            const int error = wrote < 0 ? errno : EIO;
            outputFailed_ = true;
            // Nothing more is buffered: every later write comes to write(), which drops it.
            putArea(output_.data(), output_.data());
            const std::string message = std::string("combustion: impossible d'écrire sur la sortie standard : ") +
                                        std::strerror(error) + "\n";
            [[maybe_unused]] const ssize_t ignored = ::write(2, message.data(), message.size());
            throw ProgramStop{1};
        }
        done += static_cast<std::size_t>(wrote);
    }
}

}  // namespace console::platform
