// SPDX-License-Identifier: GPL-3.0-or-later
// Runs the program on a pseudo-terminal of 40 x 25 and measures what waiting costs it: at the
// title's key wait and at an entry, its wake-ups a second (voluntary context switches), its share
// of a core over `seconds`, and the time from a key written to the terminal to the first byte of
// the screen's answer. Prints one line per figure and ends 0 when every target is met: under 5
// wake-ups a second, under 0.05 % of a core, keys answered within 2 ms (the title's key, and 9 in
// 10 of the keys typed at the entry).
//
//   terminal_wait_probe path/to/combustion [seconds]

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr double wakeUpTarget = 5.0;         // a second
constexpr double cpuPercentTarget = 0.05;    // of one core
constexpr double latencyTargetMs = 2.0;

int terminal = -1;
pid_t child = -1;
std::string screen;  // everything the program wrote

// Reads what the program writes within `limit`; whether it wrote anything.
bool readFor(std::chrono::milliseconds limit) {
    const auto deadline = Clock::now() + limit;
    bool any = false;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        pollfd watched{terminal, POLLIN, 0};
        if (::poll(&watched, 1, static_cast<int>(std::max<long>(left.count(), 0))) <= 0) return any;
        char buffer[4096];
        const ssize_t got = ::read(terminal, buffer, sizeof buffer);
        if (got <= 0) return any;
        any = true;
        screen.append(buffer, static_cast<std::size_t>(got));
    }
}

// Waits until `text` is among what the program wrote from offset `from` on.
bool awaitText(const std::string& text, std::chrono::seconds limit, std::size_t from = 0) {
    const auto deadline = Clock::now() + limit;
    while (screen.find(text, from) == std::string::npos) {
        if (Clock::now() > deadline) return false;
        readFor(std::chrono::milliseconds(20));
    }
    return true;
}

// Reads until the program has been quiet for `quiet`.
void settle(std::chrono::milliseconds quiet) {
    while (readFor(quiet)) {
    }
}

long procField(const char* file, const std::string& key) {
    std::ifstream in("/proc/" + std::to_string(child) + "/" + file);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind(key, 0) == 0) return std::atol(line.c_str() + key.size());
    }
    return -1;
}

long long cpuNanoseconds() {
    std::ifstream in("/proc/" + std::to_string(child) + "/schedstat");
    long long ns = -1;
    in >> ns;
    return ns;
}

struct Idle {
    double wakeUpsPerSecond = 0;
    double cpuPercent = 0;
};

Idle measureIdle(double seconds) {
    const long switches0 = procField("status", "voluntary_ctxt_switches:");
    const long long cpu0 = cpuNanoseconds();
    const auto start = Clock::now();
    readFor(std::chrono::milliseconds(static_cast<long>(seconds * 1000)));
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    const long switches1 = procField("status", "voluntary_ctxt_switches:");
    const long long cpu1 = cpuNanoseconds();
    return {static_cast<double>(switches1 - switches0) / wall, 100.0 * static_cast<double>(cpu1 - cpu0) / 1e9 / wall};
}

// Writes the key and gives the milliseconds until the program's first byte in answer.
double keyLatency(const std::string& key) {
    const auto sent = Clock::now();
    if (::write(terminal, key.data(), key.size()) != static_cast<ssize_t>(key.size())) return -1;
    pollfd watched{terminal, POLLIN, 0};
    if (::poll(&watched, 1, 1000) <= 0) return -1;
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - sent).count();
    settle(std::chrono::milliseconds(30));
    return ms;
}

bool report(const char* where, const Idle& idle, double seconds) {
    const bool fewWakeUps = idle.wakeUpsPerSecond < wakeUpTarget;
    const bool littleCpu = idle.cpuPercent < cpuPercentTarget;
    std::printf("%s, idle for %.0f s: %.1f wake-ups a second (target < %.0f: %s), %.3f %% of a core (target < %.2f %%: %s)\n",
                where, seconds, idle.wakeUpsPerSecond, wakeUpTarget, fewWakeUps ? "met" : "MISSED", idle.cpuPercent,
                cpuPercentTarget, littleCpu ? "met" : "MISSED");
    return fewWakeUps && littleCpu;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s path/to/combustion [seconds]\n", argv[0]);
        return 2;
    }
    const double seconds = argc > 2 ? std::atof(argv[2]) : 10.0;
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 40;
    const auto started = Clock::now();
    child = ::forkpty(&terminal, nullptr, nullptr, &size);
    if (child < 0) {
        std::perror("forkpty");
        return 2;
    }
    if (child == 0) {
        ::unsetenv("LC_ALL");
        ::unsetenv("NO_COLOR");
        ::setenv("TERM", "xterm-256color", 1);
        ::setenv("LC_CTYPE", "C.UTF-8", 1);
        ::execl(argv[1], argv[1], static_cast<char*>(nullptr));
        std::perror("exec");
        ::_exit(127);
    }
    bool met = true;
    const auto stop = [&](int status) {
        ::kill(child, SIGTERM);
        readFor(std::chrono::milliseconds(200));
        ::waitpid(child, nullptr, 0);
        return status;
    };

    if (!awaitText("Combustion", std::chrono::seconds(30))) {
        std::fprintf(stderr, "the title never appeared\n");
        return stop(1);
    }
    std::printf("start-up to the title: %.1f ms\n", std::chrono::duration<double, std::milli>(Clock::now() - started).count());
    settle(std::chrono::milliseconds(300));
    met = report("title's key wait", measureIdle(seconds), seconds) && met;

    const std::size_t beforeKey = screen.size();
    const double titleKey = keyLatency(" ");
    if (!awaitText("a= ?", std::chrono::seconds(10), beforeKey)) {
        std::fprintf(stderr, "no entry after the title's key\n");
        return stop(1);
    }
    settle(std::chrono::milliseconds(300));
    met = report("entry", measureIdle(seconds), seconds) && met;

    // A digit and Backspace in turn, so that the line stays short.
    std::vector<double> entryKeys;
    for (int i = 0; i < 100; ++i) entryKeys.push_back(keyLatency(i % 2 == 0 ? "1" : "\x7f"));
    std::sort(entryKeys.begin(), entryKeys.end());
    // Judged on the 90th percentile: the slowest few follow the machine's scheduling, and a program
    // that only echoes its input shows the same on a busy machine.
    const bool keysAnswered = titleKey >= 0 && entryKeys.front() >= 0;
    const double p90 = entryKeys[entryKeys.size() * 9 / 10];
    const bool fast = keysAnswered && titleKey <= latencyTargetMs && p90 <= latencyTargetMs;
    std::printf("key to screen: %.2f ms at the title; at the entry %.2f ms median, %.2f ms at the 90th percentile, "
                "%.2f ms worst of %zu (target <= %.0f ms: %s)\n",
                titleKey, entryKeys[entryKeys.size() / 2], p90, entryKeys.back(), entryKeys.size(), latencyTargetMs,
                fast ? "met" : keysAnswered ? "MISSED" : "MISSED, a key got no answer");
    met = met && fast;
    return stop(met ? 0 : 1);
}
