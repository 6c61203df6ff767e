// Times whole scripted sessions of the built program through pipes: equations per second and the
// child's peak resident memory, for a short and a long session so that growth with the length of
// the session shows. Every transcript is checked against the model, so only real work is timed.
//
//   scripted_session [path-to-combustion] [equations...]   (default 10000 100000)

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/scripted_quiz.h"

extern char** environ;

namespace {

constexpr int runsPerLength = 3;
constexpr const char* launchMode = "--launch";

// A child started from this large process would count this process's memory as its own peak (the
// peak survives exec), so the program is started from a small copy of this driver instead, which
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

struct Measure {
    double seconds = 0;
    long peakKilobytes = 0;
};

bool measure(const std::string& program, int equations, Measure& best) {
    const scripted_quiz::Session session = scripted_quiz::scriptedSession(equations, scripted_quiz::rightAnswer);
    char reportFile[] = "/tmp/scripted_session_rss_XXXXXX";
    const int reportFd = ::mkstemp(reportFile);
    if (reportFd < 0) return false;
    ::close(reportFd);
    child_process::Options options;
    options.arguments = {launchMode, reportFile, program};
    options.input = session.input;
    options.environment = {"PATH=/usr/bin:/bin"};
    options.timeLimit = std::chrono::minutes(5);
    std::vector<Measure> runs;
    for (int run = 0; run < runsPerLength; ++run) {
        const child_process::Result result = child_process::run("/proc/self/exe", options);
        if (!result.exited || result.exitStatus != 0 || result.output != session.transcript || !result.error.empty()) {
            std::fprintf(stderr, "%d equations: the run failed (status %d, signal %d%s, %zu of %zu bytes%s)\n%s",
                         equations, result.exitStatus, result.signal, result.timedOut ? ", timed out" : "",
                         result.output.size(), session.transcript.size(),
                         result.output == session.transcript ? "" : ", transcript differs", result.error.c_str());
            return false;
        }
        long peak = 0;
        std::ifstream(reportFile) >> peak;
        runs.push_back({result.elapsed.count(), peak});
    }
    ::unlink(reportFile);
    std::sort(runs.begin(), runs.end(), [](const Measure& a, const Measure& b) { return a.seconds < b.seconds; });
    best = runs[runs.size() / 2];
    best.peakKilobytes = std::max_element(runs.begin(), runs.end(), [](const Measure& a, const Measure& b) {
                             return a.peakKilobytes < b.peakKilobytes;
                         })->peakKilobytes;
    std::printf("%7d equations: %.3f s (median of %d), %.0f equations/s, peak RSS %ld KiB, %zu bytes in, %zu out\n",
                equations, best.seconds, runsPerLength, equations / best.seconds, best.peakKilobytes,
                session.input.size(), session.transcript.size());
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
    if (lengths.empty()) lengths = {10000, 100000};

    std::vector<Measure> measures;
    for (const int equations : lengths) {
        Measure m;
        if (!measure(program, equations, m)) return 1;
        measures.push_back(m);
    }
    const Measure& longest = measures.back();
    const double rate = lengths.back() / longest.seconds;
    const bool fastEnough = rate >= 200000;
    const bool smallEnough = longest.peakKilobytes < 10 * 1024;
    std::printf("target: >= 200000 equations/s %s, < 10 MiB peak RSS %s", fastEnough ? "met" : "MISSED",
                smallEnough ? "met" : "MISSED");
    if (measures.size() > 1) {
        std::printf(", peak RSS %ld KiB at %d equations and %ld KiB at %d", measures.front().peakKilobytes,
                    lengths.front(), longest.peakKilobytes, lengths.back());
    }
    std::printf("\n");
    return fastEnough && smallEnough ? 0 : 1;
}
