// Times whole scripted sessions of the built program through pipes, against `cat` moving the same
// transcript through the same pipes in the same run: equations per second, the ratio of the two
// times, and the program's peak resident memory, for sessions of several lengths so that any
// growth with the length shows. Every transcript is compared byte for byte with the model as it
// arrives, so only real work is timed and the reader's cost is the same on both sides.
//
//   scripted_session [path-to-combustion] [equations...]   (default 10000 100000 1000000)
//
// The targets are judged on the 100,000-equation session (or the longest one given): at least
// 1,000,000 equations a second, at most twice the time of cat; peak memory under 4 MiB at every
// length and within 5% of the shortest session's.

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/scripted_quiz.h"

extern char** environ;

namespace {

constexpr int runsPerLength = 5;
constexpr int judgedLength = 100000;
constexpr const char* launchMode = "--launch";
constexpr const char* cat = "/bin/cat";

// A child started from this large process would count this process's memory as its own peak (the
// peak survives exec), so each program is started from a small copy of this driver instead, which
// reports the peak of the program alone: `--launch report-file program`.
int launch(const char* reportFile, char* program) {
    char* argv[] = {program, nullptr};
    pid_t pid = -1;
    if (posix_spawn(&pid, program, nullptr, nullptr, argv, environ) != 0) return 127;
    int status = 0;
    rusage usage{};
    if (::wait4(pid, &status, 0, &usage) != pid) return 127;
    std::ofstream(reportFile) << usage.ru_maxrss << "\n";
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

struct Run {
    bool ok = false;
    double seconds = 0;
    long peakKilobytes = 0;
    std::string failure;
};

// Feeds `input` to the program through a pipe and reads its output through another, comparing it
// with `expected` as it comes; the time is from the start to the program's end.
Run runThrough(const std::string& program, const std::string& input, const std::string& expected) {
    Run run;
    char reportFile[] = "/tmp/scripted_session_rss_XXXXXX";
    const int reportFd = ::mkstemp(reportFile);
    if (reportFd < 0) {
        run.failure = "no temporary file";
        return run;
    }
    ::close(reportFd);
    child_process::Options options;
    options.arguments = {launchMode, reportFile, program};
    options.environment = {"PATH=/usr/bin:/bin"};

    struct sigaction ignore{}, previous{};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGPIPE, &ignore, &previous);
    const auto start = std::chrono::steady_clock::now();
    child_process::detail::Spawned child;
    if (!child_process::detail::spawn("/proc/self/exe", options, child)) {
        run.failure = "cannot start " + program;
        ::unlink(reportFile);
        ::sigaction(SIGPIPE, &previous, nullptr);
        return run;
    }
    for (const int fd : {child.toChild, child.fromChild, child.errorsOfChild}) child_process::detail::setNonBlocking(fd);
    std::vector<char> buffer(1 << 20);
    std::size_t written = 0;
    std::size_t compared = 0;
    bool differs = false;
    std::string errors;
    if (input.empty()) child_process::detail::closeFd(child.toChild);
    while (child.fromChild >= 0 || child.errorsOfChild >= 0) {
        pollfd watched[3] = {{child.toChild, POLLOUT, 0}, {child.fromChild, POLLIN, 0}, {child.errorsOfChild, POLLIN, 0}};
        if (::poll(watched, 3, 60000) <= 0 && errno != EINTR) {
            run.failure = "no progress for a minute";
            ::kill(child.pid, SIGKILL);
            break;
        }
        if (child.toChild >= 0 && watched[0].revents != 0) {
            const ssize_t wrote = ::write(child.toChild, input.data() + written, input.size() - written);
            if (wrote > 0) written += static_cast<std::size_t>(wrote);
            if ((wrote < 0 && errno != EAGAIN && errno != EINTR) || written == input.size()) {
                child_process::detail::closeFd(child.toChild);
            }
        }
        if (child.fromChild >= 0 && watched[1].revents != 0) {
            for (;;) {
                const ssize_t got = ::read(child.fromChild, buffer.data(), buffer.size());
                if (got > 0) {
                    const auto n = static_cast<std::size_t>(got);
                    differs = differs || compared + n > expected.size() ||
                              std::memcmp(buffer.data(), expected.data() + compared, n) != 0;
                    compared += n;
                    continue;
                }
                if (got < 0 && errno == EINTR) continue;
                if (got == 0 || errno != EAGAIN) child_process::detail::closeFd(child.fromChild);
                break;
            }
        }
        if (child.errorsOfChild >= 0 && watched[2].revents != 0 &&
            !child_process::detail::drain(child.errorsOfChild, errors)) {
            child_process::detail::closeFd(child.errorsOfChild);
        }
        if (child.fromChild < 0 && child.errorsOfChild < 0) child_process::detail::closeFd(child.toChild);
    }
    child_process::detail::closeFd(child.toChild);
    int status = 0;
    while (::waitpid(child.pid, &status, 0) < 0 && errno == EINTR) {
    }
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ::sigaction(SIGPIPE, &previous, nullptr);
    std::ifstream(reportFile) >> run.peakKilobytes;
    ::unlink(reportFile);

    if (run.failure.empty()) {
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            run.failure = "exit status " + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
        } else if (differs || compared != expected.size()) {
            run.failure = "the output differs from the model (" + std::to_string(compared) + " of " +
                          std::to_string(expected.size()) + " bytes)";
        } else if (!errors.empty()) {
            run.failure = "standard error: " + errors;
        }
    }
    run.ok = run.failure.empty();
    return run;
}

struct Measure {
    int equations = 0;
    double seconds = 0;     // the program, median of the runs
    double catSeconds = 0;  // cat with the transcript, median of the runs
    long peakKilobytes = 0; // the program, highest of the runs
};

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

bool measure(const std::string& program, int equations, Measure& m) {
    const scripted_quiz::Session session = scripted_quiz::scriptedSession(equations, scripted_quiz::rightAnswer);
    std::vector<double> programTimes;
    std::vector<double> catTimes;
    m.equations = equations;
    // Interleaved, so that a change in the machine's load touches both sides alike.
    for (int i = 0; i < runsPerLength; ++i) {
        const Run run = runThrough(program, session.input, session.transcript);
        const Run catRun = runThrough(cat, session.transcript, session.transcript);
        for (const Run* r : {&run, &catRun}) {
            if (!r->ok) {
                std::fprintf(stderr, "%d equations, %s: %s\n", equations, r == &run ? program.c_str() : cat,
                             r->failure.c_str());
                return false;
            }
        }
        programTimes.push_back(run.seconds);
        catTimes.push_back(catRun.seconds);
        m.peakKilobytes = std::max(m.peakKilobytes, run.peakKilobytes);
    }
    m.seconds = median(programTimes);
    m.catSeconds = median(catTimes);
    std::printf("%8d equations: %.3f s, %9.0f equations/s; cat %.3f s; ratio %.2f; peak RSS %ld KiB; %zu bytes in, "
                "%zu out (medians of %d)\n",
                equations, m.seconds, equations / m.seconds, m.catSeconds, m.seconds / m.catSeconds, m.peakKilobytes,
                session.input.size(), session.transcript.size(), runsPerLength);
    std::fflush(stdout);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == launchMode) return launch(argv[2], argv[3]);
#ifdef COMBUSTION_EXECUTABLE
    std::string program = COMBUSTION_EXECUTABLE;
#else
    std::string program;
#endif
    int first = 1;
    const auto isNumber = [](const std::string& text) {
        return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    if (argc > 1 && !isNumber(argv[1])) {
        program = argv[1];
        first = 2;
    }
    if (program.empty()) {
        std::fprintf(stderr, "usage: %s path-to-combustion [equations...]\n", argv[0]);
        return 2;
    }
    std::vector<int> lengths;
    for (int i = first; i < argc; ++i) lengths.push_back(std::atoi(argv[i]));
    if (lengths.empty()) lengths = {10000, judgedLength, 1000000};

    std::vector<Measure> measures;
    for (const int equations : lengths) {
        Measure m;
        if (!measure(program, equations, m)) return 1;
        measures.push_back(m);
    }
    const auto judged = std::find_if(measures.begin(), measures.end(), [](const Measure& m) { return m.equations == judgedLength; });
    const Measure& j = judged != measures.end() ? *judged : measures.back();
    const double rate = j.equations / j.seconds;
    const double ratio = j.seconds / j.catSeconds;
    const auto [smallest, largest] = std::minmax_element(
        measures.begin(), measures.end(), [](const Measure& a, const Measure& b) { return a.peakKilobytes < b.peakKilobytes; });
    const bool fastEnough = rate >= 1000000;
    const bool nearThePipe = ratio <= 2.0;
    const bool smallEnough = largest->peakKilobytes < 4 * 1024;
    const bool flat = largest->peakKilobytes <= measures.front().peakKilobytes * 105 / 100;
    std::printf("at %d equations: %.0f equations/s (target >= 1000000: %s), %.2f times cat (target <= 2: %s)\n",
                j.equations, rate, fastEnough ? "met" : "MISSED", ratio, nearThePipe ? "met" : "MISSED");
    std::printf("peak RSS %ld to %ld KiB over %d to %d equations (target < 4096 KiB: %s; flat within 5%%: %s)\n",
                smallest->peakKilobytes, largest->peakKilobytes, measures.front().equations, measures.back().equations,
                smallEnough ? "met" : "MISSED", flat ? "met" : "MISSED");
    return fastEnough && nearThePipe && smallEnough && flat ? 0 : 1;
}
