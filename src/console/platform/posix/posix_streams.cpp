#include "console/platform/posix/posix_streams.h"

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#include "console/platform/program_stop.h"

namespace console::platform {

namespace {
constexpr std::size_t outputBufferLimit = 1 << 16;
}

PosixStreams::PosixStreams() : inputIsTerminal_(::isatty(0) == 1), outputIsTerminal_(::isatty(1) == 1) {
    // A closed pipe must come back as a write error, not kill the process unreported.
    std::signal(SIGPIPE, SIG_IGN);
    output_.reserve(outputBufferLimit);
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
        ssize_t got = 0;
        do {
            got = ::read(0, input_.data(), input_.size());
        } while (got < 0 && errno == EINTR);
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

void PosixStreams::write(std::string_view bytes) {
    if (outputFailed_) return;
    output_.append(bytes);
    if (output_.size() >= outputBufferLimit) flush();
}

void PosixStreams::flush() {
    std::size_t done = 0;
    while (done < output_.size() && !outputFailed_) {
        const ssize_t wrote = ::write(1, output_.data() + done, output_.size() - done);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) {
            const int error = wrote < 0 ? errno : EIO;
            outputFailed_ = true;
            output_.clear();
            const std::string message = std::string("combustion: cannot write standard output: ") +
                                        std::strerror(error) + "\n";
            [[maybe_unused]] const ssize_t ignored = ::write(2, message.data(), message.size());
            throw ProgramStop{1};
        }
        done += static_cast<std::size_t>(wrote);
    }
    output_.clear();
}

}  // namespace console::platform
