// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Runs a program with pipes on its standard input, output and error, feeding the input and
// draining both outputs at once so that neither side can block the other, under a time limit.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <vector>

namespace child_process {

struct Options {
    std::vector<std::string> arguments;  // after the program's own name
    std::string input;
    std::vector<std::string> environment;  // the whole environment, "NAME=value" each
    bool closeOutputAtOnce = false;        // a reader that goes away before the first byte
    bool nonBlockingChildEnds = false;     // the child's standard input and output left O_NONBLOCK
    std::chrono::milliseconds startDelay{0};  // before the first byte is written or read here
    std::chrono::milliseconds timeLimit{60000};
};

struct Result {
    std::string output;
    std::string error;
    bool exited = false;
    int exitStatus = -1;
    int signal = 0;
    bool timedOut = false;
    rusage usage{};
    std::chrono::duration<double> elapsed{};
};

namespace detail {

// How the child ended, from its wait status.
inline void recordEnd(int status, Result& result) {
    if (WIFEXITED(status)) {
        result.exited = true;
        result.exitStatus = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        result.signal = WTERMSIG(status);
    }
}

inline void setNonBlocking(int fd) { ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK); }

inline void closeFd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

// Reads what is there; false at the end of the stream.
inline bool drain(int fd, std::string& into) {
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got > 0) {
            into.append(buffer, static_cast<std::size_t>(got));
            continue;
        }
        if (got < 0 && (errno == EINTR)) continue;
        return got < 0 && errno == EAGAIN;
    }
}

struct Spawned {
    pid_t pid = -1;
    int toChild = -1;
    int fromChild = -1;
    int errorsOfChild = -1;
};

// Starts the program on three pipes; this side's ends are left blocking.
inline bool spawn(const std::string& program, const Options& options, Spawned& spawned) {
    int in[2], out[2], err[2];
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) return false;

    if (options.nonBlockingChildEnds) {
        setNonBlocking(in[0]);
        setNonBlocking(out[1]);
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    // The child starts with SIGPIPE at its default, whatever this process does with it.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    sigset_t noMask;
    sigemptyset(&noMask);
    posix_spawnattr_setsigmask(&attributes, &noMask);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& argument : options.arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& entry : options.environment) envp.push_back(const_cast<char*>(entry.c_str()));
    envp.push_back(nullptr);

    const int result = posix_spawn(&spawned.pid, program.c_str(), &actions, &attributes, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(in[0]);
    ::close(out[1]);
    ::close(err[1]);
    spawned.toChild = in[1];
    spawned.fromChild = out[0];
    spawned.errorsOfChild = err[0];
    if (result != 0) {
        closeFd(spawned.toChild);
        closeFd(spawned.fromChild);
        closeFd(spawned.errorsOfChild);
        return false;
    }
    return true;
}

}  // namespace detail

inline Result run(const std::string& program, const Options& options) {
    using Clock = std::chrono::steady_clock;
    Result result;

    // Writing to a child that has gone must give EPIPE here, not end the test program.
    struct sigaction ignore{}, previous{};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGPIPE, &ignore, &previous);

    const auto start = Clock::now();
    detail::Spawned spawned;
    if (!detail::spawn(program, options, spawned)) {
        ::sigaction(SIGPIPE, &previous, nullptr);
        return result;
    }
    const pid_t pid = spawned.pid;
    int toChild = spawned.toChild, fromChild = spawned.fromChild, errorsOfChild = spawned.errorsOfChild;
    if (options.closeOutputAtOnce) detail::closeFd(fromChild);
    for (const int fd : {toChild, fromChild, errorsOfChild}) {
        if (fd >= 0) detail::setNonBlocking(fd);
    }

    if (options.startDelay.count() > 0) ::usleep(static_cast<useconds_t>(options.startDelay.count() * 1000));
    const auto deadline = start + options.timeLimit;
    std::size_t written = 0;
    if (options.input.empty()) detail::closeFd(toChild);
    while (fromChild >= 0 || errorsOfChild >= 0 || toChild >= 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            result.timedOut = true;
            ::kill(pid, SIGKILL);
            break;
        }
        pollfd watched[3] = {{toChild, POLLOUT, 0}, {fromChild, POLLIN, 0}, {errorsOfChild, POLLIN, 0}};
        if (::poll(watched, 3, static_cast<int>(left.count())) < 0 && errno != EINTR) break;
        if (toChild >= 0 && watched[0].revents != 0) {
            const ssize_t wrote = ::write(toChild, options.input.data() + written, options.input.size() - written);
            if (wrote > 0) written += static_cast<std::size_t>(wrote);
            if ((wrote < 0 && errno != EAGAIN && errno != EINTR) || written == options.input.size()) {
                detail::closeFd(toChild);
            }
        }
        if (fromChild >= 0 && watched[1].revents != 0 && !detail::drain(fromChild, result.output)) {
            detail::closeFd(fromChild);
        }
        if (errorsOfChild >= 0 && watched[2].revents != 0 && !detail::drain(errorsOfChild, result.error)) {
            detail::closeFd(errorsOfChild);
        }
        // With both outputs at their end, the child has gone or will not read further input.
        if (fromChild < 0 && errorsOfChild < 0) detail::closeFd(toChild);
    }
    detail::closeFd(toChild);
    detail::closeFd(fromChild);
    detail::closeFd(errorsOfChild);

    int status = 0;
    for (;;) {
        const pid_t done = ::wait4(pid, &status, result.timedOut ? 0 : WNOHANG, &result.usage);
        if (done == pid) break;
        if (done < 0 && errno != EINTR) break;
        if (Clock::now() > deadline) {
            result.timedOut = true;
            ::kill(pid, SIGKILL);
            continue;
        }
        ::usleep(1000);
    }
    result.elapsed = Clock::now() - start;
    ::sigaction(SIGPIPE, &previous, nullptr);
    detail::recordEnd(status, result);
    return result;
}

// The program driven a step at a time, as `expect` or a teacher's script drives it: each answer is
// sent only after the question has been read. Standard error is left to the child's pipe, which
// a test program reads at the end.
class Conversation {
public:
    Conversation(const std::string& program, const Options& options) {
        struct sigaction ignore{};
        ignore.sa_handler = SIG_IGN;
        ::sigaction(SIGPIPE, &ignore, &previous_);
        started_ = detail::spawn(program, options, child_);
        if (child_.fromChild >= 0) detail::setNonBlocking(child_.fromChild);
    }
    ~Conversation() {
        if (started_ && !finished_) {
            ::kill(child_.pid, SIGKILL);
            finish(std::chrono::milliseconds(1000));
        }
        ::sigaction(SIGPIPE, &previous_, nullptr);
    }
    Conversation(const Conversation&) = delete;
    Conversation& operator=(const Conversation&) = delete;

    bool started() const { return started_; }
    // Everything read from standard output so far.
    const std::string& output() const { return output_; }

    // Reads standard output until `text` shows after what earlier calls found; false when the
    // output ends or `limit` passes first.
    bool readUntil(const std::string& text, std::chrono::milliseconds limit) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        for (;;) {
            const std::size_t found = output_.find(text, searched_);
            if (found != std::string::npos) {
                searched_ = found + text.size();
                return true;
            }
            if (child_.fromChild < 0) return false;
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) return false;
            pollfd watched{child_.fromChild, POLLIN, 0};
            if (::poll(&watched, 1, static_cast<int>(left.count())) < 0 && errno != EINTR) return false;
            if (watched.revents != 0 && !detail::drain(child_.fromChild, output_)) detail::closeFd(child_.fromChild);
        }
    }
    bool send(const std::string& bytes) {
        std::size_t done = 0;
        while (child_.toChild >= 0 && done < bytes.size()) {
            const ssize_t wrote = ::write(child_.toChild, bytes.data() + done, bytes.size() - done);
            if (wrote < 0 && errno == EINTR) continue;
            if (wrote <= 0) return false;
            done += static_cast<std::size_t>(wrote);
        }
        return done == bytes.size();
    }
    // Closes the child's standard input, reads the rest of both outputs and waits for its end.
    Result finish(std::chrono::milliseconds limit) {
        Result result;
        detail::closeFd(child_.toChild);
        const auto deadline = std::chrono::steady_clock::now() + limit;
        if (child_.errorsOfChild >= 0) detail::setNonBlocking(child_.errorsOfChild);
        while (child_.fromChild >= 0 || child_.errorsOfChild >= 0) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) {
                result.timedOut = true;
                ::kill(child_.pid, SIGKILL);
                break;
            }
            pollfd watched[2] = {{child_.fromChild, POLLIN, 0}, {child_.errorsOfChild, POLLIN, 0}};
            if (::poll(watched, 2, static_cast<int>(left.count())) < 0 && errno != EINTR) break;
            if (child_.fromChild >= 0 && watched[0].revents != 0 && !detail::drain(child_.fromChild, output_)) {
                detail::closeFd(child_.fromChild);
            }
            if (child_.errorsOfChild >= 0 && watched[1].revents != 0 && !detail::drain(child_.errorsOfChild, error_)) {
                detail::closeFd(child_.errorsOfChild);
            }
        }
        detail::closeFd(child_.fromChild);
        detail::closeFd(child_.errorsOfChild);
        int status = 0;
        while (::waitpid(child_.pid, &status, 0) < 0 && errno == EINTR) {
        }
        finished_ = true;
        result.output = output_;
        result.error = error_;
        detail::recordEnd(status, result);
        return result;
    }

private:
    detail::Spawned child_;
    bool started_ = false;
    bool finished_ = false;
    struct sigaction previous_{};
    std::string output_;
    std::string error_;
    std::size_t searched_ = 0;
};

}  // namespace child_process
