// SPDX-License-Identifier: GPL-3.0-or-later
// The time from start to the title screen in a pipe: the program with its standard input an empty
// pipe and its output another, which writes the title's transcript and ends at the title's key
// wait, in turn with a C++ hello world (g++ -O2, built beside this one) started the same way.
// Medians, with the 10th to 90th percentiles, of each and of their ratio.
//
//   start_up [--runs N] path-to-combustion

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "spread.h"
#include "support/child_process.h"

namespace {

constexpr double targetRatio = 1.1;

using bench::Spread;

// The median and the 10th and 90th percentiles.
Spread percentilesOf(std::vector<double> values) { return bench::spreadOf(std::move(values), 0.1, 0.9); }

bool startOnce(const std::string& program, const std::string& expectedStart, double& seconds) {
    child_process::Options options;
    options.environment = {"PATH=/usr/bin:/bin"};
    const child_process::Result result = child_process::run(program, options);
    if (!result.exited || result.exitStatus != 0 || !result.output.starts_with(expectedStart)) {
        std::fprintf(stderr, "%s: status %d, output \"%s\", errors \"%s\"\n", program.c_str(), result.exitStatus,
                     result.output.substr(0, 40).c_str(), result.error.c_str());
        return false;
    }
    seconds = result.elapsed.count();
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 400;
    int first = 1;
    if (argc > 2 && std::string(argv[1]) == "--runs") {
        runs = std::max(1, std::atoi(argv[2]));
        first = 3;
    }
    const std::string here = argv[0];
    const std::string hello = here.substr(0, here.find_last_of('/') + 1) + "hello_world";
    if (argc != first + 1 || ::access(hello.c_str(), X_OK) != 0) {
        std::fprintf(stderr, "usage: %s [--runs N] path-to-combustion   (with hello_world beside it)\n", argv[0]);
        return 2;
    }
    const std::string program = argv[first];
    std::vector<double> programTimes, helloTimes, ratios;
    for (int i = 0; i < runs; ++i) {
        double p = 0, h = 0;
        if (!startOnce(program, "Combustion\r\n", p) || !startOnce(hello, "Hello", h)) return 1;
        programTimes.push_back(p);
        helloTimes.push_back(h);
        ratios.push_back(p / h);
    }
    const Spread p = percentilesOf(programTimes), h = percentilesOf(helloTimes), r = percentilesOf(ratios);
    std::printf("start-up to the title in a pipe, medians (10th-90th percentiles) of %d runs in turn:\n", runs);
    std::printf("    program %.2f ms (%.2f-%.2f), hello world %.2f ms (%.2f-%.2f)\n", p.median * 1e3, p.low * 1e3,
                p.high * 1e3, h.median * 1e3, h.low * 1e3, h.high * 1e3);
    const bool met = r.median <= targetRatio;
    std::printf("    program / hello world %.2f (%.2f-%.2f) (target <= %.1f: %s)\n", r.median, r.low, r.high, targetRatio,
                met ? "met" : "MISSED");
    return met ? 0 : 1;
}
