// SPDX-License-Identifier: GPL-3.0-or-later
// Times whole scripted sessions of the built program through pipes, in turn with `cat` moving the
// same transcript through the same pipes and with the floor program (bench/floor.cpp) writing as
// many bytes: the medians and ranges of the three times, and of the program's time over each of
// the others', for sessions of several lengths. The program's transcript is compared byte for
// byte with the model as it arrives, so only real work is timed and the reader's cost is the same
// on every side.
//
//   scripted_session [--runs N] [path-to-combustion] [equations...]   (default 10000 100000 1000000)
//
// The target is judged on the 100,000-equation session (or the longest one given): a median of at
// most 1.3 times the time of cat.

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "spread.h"
#include "support/child_process.h"
#include "support/scripted_quiz.h"

namespace {

constexpr int judgedLength = 100000;
constexpr double targetRatioToCat = 1.3;
constexpr const char* cat = "/bin/cat";
// Must stay equal to equationBytes in bench/floor.cpp: the floor's output is judged by its length
// alone, so a change on one side only makes every floor run fail.
constexpr std::size_t floorEquationBytes = 656;

// The seconds are worth using only when ok is true; otherwise failure tells why the run does not
// count.
struct Run {
    bool ok = false;
    double seconds = 0;
    std::string failure;
};

// Feeds `input` to the program through a pipe and reads its output through another, comparing it
// with `expected` as it comes (only its length when `lengthOnly`); the time is from the start to
// the program's end.
Run runThrough(const std::string& program, const std::vector<std::string>& arguments, const std::string& input,
               const std::string& expected, std::size_t expectedLength) {
    Run run;
    child_process::Options options;
    options.arguments = arguments;
    options.environment = {"PATH=/usr/bin:/bin"};

    struct sigaction ignore{}, previous{};
    // A child that ends before reading all its input would otherwise kill this benchmark with
    // SIGPIPE. Ignored, the write fails with an error instead, and the run is reported as failed
    // by its status or output. The previous action is put back on each way out.
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGPIPE, &ignore, &previous);
    // Taken before the spawn, so that process creation is part of the time on every side.
    const auto start = std::chrono::steady_clock::now();
    child_process::detail::Spawned child;
    if (!child_process::detail::spawn(program, options, child)) {
        ::sigaction(SIGPIPE, &previous, nullptr);
        run.failure = "cannot start " + program;
        return run;
    }
    // Both directions are served by one thread. A blocking write of a large input could wait for a
    // child that is itself waiting for its full output pipe to be read, and neither would move
    // again.
    for (const int fd : {child.toChild, child.fromChild, child.errorsOfChild}) child_process::detail::setNonBlocking(fd);
    static std::vector<char> buffer(1 << 20);
    std::size_t written = 0;
    std::size_t compared = 0;
    bool differs = false;
    std::string errors;
    if (input.empty()) child_process::detail::closeFd(child.toChild);
    while (child.fromChild >= 0 || child.errorsOfChild >= 0) {
        // poll skips entries with a negative descriptor and reports no events for them, so a pipe
        // that has been closed can keep its place in the array. The loop's end rests on the same
        // convention.
        pollfd watched[3] = {{child.toChild, POLLOUT, 0}, {child.fromChild, POLLIN, 0}, {child.errorsOfChild, POLLIN, 0}};
        if (::poll(watched, 3, 60000) <= 0 && errno != EINTR) {
            // The child must be killed before leaving the loop, or the waitpid below could wait
            // for it for ever. The message set here also stops the later checks from replacing it
            // with the status of the killed child.
            run.failure = "no progress for a minute";
            ::kill(child.pid, SIGKILL);
            break;
        }
        if (child.toChild >= 0 && watched[0].revents != 0) {
            const ssize_t wrote = ::write(child.toChild, input.data() + written, input.size() - written);
            if (wrote > 0) written += static_cast<std::size_t>(wrote);
            // EAGAIN and EINTR leave the pipe open for the next turn. Another error, or the last
            // byte written, closes it, and that close is what shows the child the end of its
            // input.
            if ((wrote < 0 && errno != EAGAIN && errno != EINTR) || written == input.size()) {
                child_process::detail::closeFd(child.toChild);
            }
        }
        if (child.fromChild >= 0 && watched[1].revents != 0) {
            // Empties the pipe until it would block, so that one poll serves as many bytes as are
            // ready.
            for (;;) {
                const ssize_t got = ::read(child.fromChild, buffer.data(), buffer.size());
                if (got > 0) {
                    const auto n = static_cast<std::size_t>(got);
                    // The length test comes first to keep memcmp inside expected: with 1000 bytes
                    // expected and 900 compared, a read of 200 gives 1100 and counts as different
                    // without being compared. Once differs is set nothing more is compared, but
                    // the bytes are still read and counted. A non-empty expected must hold
                    // expectedLength bytes.
                    differs = differs || compared + n > expectedLength ||
                              (!expected.empty() && std::memcmp(buffer.data(), expected.data() + compared, n) != 0);
                    compared += n;
                    continue;
                }
                if (got < 0 && errno == EINTR) continue;
                // errno means something only after a failed read, so the end of the output, a read
                // of 0, is tested first.
                if (got == 0 || errno != EAGAIN) child_process::detail::closeFd(child.fromChild);
                break;
            }
        }
        if (child.errorsOfChild >= 0 && watched[2].revents != 0 &&
            !child_process::detail::drain(child.errorsOfChild, errors)) {
            child_process::detail::closeFd(child.errorsOfChild);
        }
        // A child may close both outputs and still be reading; ending its input lets it finish
        // before the wait.
        if (child.fromChild < 0 && child.errorsOfChild < 0) child_process::detail::closeFd(child.toChild);
    }
    child_process::detail::closeFd(child.toChild);
    int status = 0;
    while (::waitpid(child.pid, &status, 0) < 0 && errno == EINTR) {
    }
    // Measured after the child is reaped, so its exit is timed along with its output.
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ::sigaction(SIGPIPE, &previous, nullptr);

    if (run.failure.empty()) {
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            // A death by signal is shown as shells show it: signal 11 gives 139.
            run.failure = "exit status " + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
        } else if (differs || compared != expectedLength) {
            // The count catches what differs cannot: output that is right as far as it goes but
            // stops early.
            run.failure = "the output differs from the model (" + std::to_string(compared) + " of " +
                          std::to_string(expectedLength) + " bytes)";
        } else if (!errors.empty()) {
            run.failure = "standard error: " + errors;
        }
    }
    run.ok = run.failure.empty();
    return run;
}

using bench::Spread;
using bench::spreadOf;

// toCat and toFloor are spreads of the ratios of single turns, not ratios of the median times, so
// they need not equal program.median / cat.median.
struct Measure {
    int equations = 0;
    Spread program, cat, floor, toCat, toFloor;
};

// Stops at the first failed run and returns false; m then has its equations but no figures, and
// must not be used.
bool measure(const std::string& program, int equations, int runs, const std::string& floorProgram, Measure& m) {
    const scripted_quiz::Session session = scripted_quiz::scriptedSession(equations, scripted_quiz::rightAnswer);
    const std::string floorArgument = std::to_string(equations);
    std::vector<double> programTimes, catTimes, floorTimes, toCat, toFloor;
    m.equations = equations;
    // In turn, so that a change in the machine's load touches every side alike.
    for (int i = 0; i < runs; ++i) {
        const Run run = runThrough(program, {}, session.input, session.transcript, session.transcript.size());
        // cat is fed the transcript, not the typed input, so that it puts out the same bytes as
        // the program.
        const Run catRun = runThrough(cat, {}, session.transcript, session.transcript, session.transcript.size());
        // The floor reads the program's input but writes filler, hence the empty expected text and
        // a length alone: 65,600,000 bytes for 100,000 equations.
        const Run floorRun = runThrough(floorProgram, {floorArgument}, session.input, {},
                                        floorEquationBytes * static_cast<std::size_t>(equations));
        for (const auto& [r, name] : {std::pair{&run, program}, std::pair{&catRun, std::string(cat)},
                                      std::pair{&floorRun, floorProgram}}) {
            if (!r->ok) {
                std::fprintf(stderr, "%d equations, %s: %s\n", equations, name.c_str(), r->failure.c_str());
                return false;
            }
        }
        programTimes.push_back(run.seconds);
        catTimes.push_back(catRun.seconds);
        floorTimes.push_back(floorRun.seconds);
        // Dividing within one turn lets a load that slows both neighbours largely cancel out.
        toCat.push_back(run.seconds / catRun.seconds);
        toFloor.push_back(run.seconds / floorRun.seconds);
    }
    m.program = spreadOf(programTimes);
    m.cat = spreadOf(catTimes);
    m.floor = spreadOf(floorTimes);
    m.toCat = spreadOf(toCat);
    m.toFloor = spreadOf(toFloor);
    const auto seconds = [](const Spread& s) {
        char text[64];
        std::snprintf(text, sizeof text, "%.3f s (%.3f-%.3f)", s.median, s.low, s.high);
        return std::string(text);
    };
    std::printf("%8d equations, %zu bytes out, medians (ranges) of %d runs in turn:\n", equations,
                session.transcript.size(), runs);
    // Rates run opposite to times, so the slowest run gives the low end: for 100,000 equations,
    // 0.4 to 0.5 s prints as 200000-250000.
    std::printf("    program %s, %.0f equations/s (%.0f-%.0f)\n", seconds(m.program).c_str(), equations / m.program.median,
                equations / m.program.high, equations / m.program.low);
    std::printf("    cat     %s    floor %s\n", seconds(m.cat).c_str(), seconds(m.floor).c_str());
    std::printf("    program / cat %.2f (%.2f-%.2f), program / floor %.2f (%.2f-%.2f)\n", m.toCat.median, m.toCat.low,
                m.toCat.high, m.toFloor.median, m.toFloor.low, m.toFloor.high);
    std::fflush(stdout);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
#ifdef COMBUSTION_EXECUTABLE
    std::string program = COMBUSTION_EXECUTABLE;
#else
    std::string program;
#endif
    // The floor program is built beside this one.
    std::string here = argv[0];
    // Without a slash in argv[0], find_last_of gives npos, and npos + 1 wraps to 0: the directory
    // part is empty and plain "floor" is looked up in the current directory.
    const std::string floorProgram = here.substr(0, here.find_last_of('/') + 1) + "floor";
    int runs = 9;
    int first = 1;
    if (argc > 2 && std::string(argv[1]) == "--runs") {
        // atoi gives 0 for text that is no number; at least one run is kept because spreadOf needs
        // a value.
        runs = std::max(1, std::atoi(argv[2]));
        first = 3;
    }
    const auto isNumber = [](const std::string& text) {
        return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    // An argument of digits alone is taken as a length, which lets the path be left out when one
    // was compiled in. A program whose name is all digits has to be given with a directory, as in
    // ./123.
    if (argc > first && !isNumber(argv[first])) program = argv[first++];
    if (program.empty() || ::access(floorProgram.c_str(), X_OK) != 0) {
        std::fprintf(stderr, "usage: %s [--runs N] path-to-combustion [equations...]   (with floor beside it)\n", argv[0]);
        return 2;
    }
    std::vector<int> lengths;
    for (int i = first; i < argc; ++i) lengths.push_back(std::atoi(argv[i]));
    if (lengths.empty()) lengths = {10000, judgedLength, 1000000};

    std::vector<Measure> measures;
    for (const int equations : lengths) {
        Measure m;
        if (!measure(program, equations, runs, floorProgram, m)) return 1;
        measures.push_back(m);
    }
    const auto judged = std::find_if(measures.begin(), measures.end(), [](const Measure& m) { return m.equations == judgedLength; });
    // With no session of 100,000 equations the last length given is judged, which is the longest
    // when they are given in rising order. There is always one, since an empty list was replaced
    // by the defaults.
    const Measure& j = judged != measures.end() ? *judged : measures.back();
    const bool met = j.toCat.median <= targetRatioToCat;
    std::printf("at %d equations: %.2f times cat, median (target <= %.1f: %s)\n", j.equations, j.toCat.median,
                targetRatioToCat, met ? "met" : "MISSED");
    return met ? 0 : 1;
}
