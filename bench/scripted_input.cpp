// SPDX-License-Identifier: GPL-3.0-or-later
// Writes to standard output what a pupil types in a scripted session of N equations, each one
// answered right at its first attempt: the input of the scripted benchmarks.
//
//   scripted_input N > file

#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/scripted_quiz.h"

int main(int argc, char** argv) {
    const int equations = argc == 2 ? std::atoi(argv[1]) : 0;
    if (equations <= 0) {
        std::fprintf(stderr, "usage: %s number-of-equations > file\n", argv[0]);
        return 2;
    }
    const std::string input = scripted_quiz::scriptedSession(equations, scripted_quiz::rightAnswer).input;
    return std::fwrite(input.data(), 1, input.size(), stdout) == input.size() && std::fflush(stdout) == 0 ? 0 : 1;
}
