// SPDX-License-Identifier: GPL-3.0-or-later
// Plays the start of a session in a window under SDL's dummy video driver, keys coming as SDL
// events, and saves the window as it shows the title, an equation being solved and BRAVO, at
// twice the picture's size: the README's pictures.
//   window_readme_pictures OUTPUT_FOLDER

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "console/frame/program_frame.h"
#include "drill/drill.h"
#include "console/machine/code_page_437.h"
#include "console/platform/window/picture_png.h"
#include "console/platform/window/window_host.h"
#include "support/compound_draws.h"
#include "support/memory_streams.h"
#include "support/window_typist.h"

namespace {

using namespace console;
using test_support::WindowTypist;

std::string row(const machine::Pc& pc, int r) {
    std::string text;
    for (int column = 1; column <= pc.video.columns(); ++column) text += machine::utf8OfCodePage437(pc.video.cell(r, column).character);
    return text;
}

bool save(platform::WindowHost& window, const std::string& path) {
    int width = 0;
    int height = 0;
    const auto frame = window.presenter().readFrame(width, height);
    if (frame.empty() || !platform::writeRgbPng(path, frame.data(), width, height)) {
        std::fprintf(stderr, "cannot save %s\n", path.c_str());
        return false;
    }
    std::printf("%s (%d x %d)\n", path.c_str(), width, height);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string error;
    const auto window = platform::openWindowHost(platform::WindowOptions{.scale = 2}, error);
    if (!window) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    test_support::MemoryStreams streams;
    WindowTypist typist(*window);
    machine::Pc pc(typist, streams);
    Program program(pc);

    enum class Stage { title, answering, midEntry, done } stage = Stage::title;
    bool ok = true;
    typist.onWait = [&] {
        if (stage == Stage::title) {
            ok = save(*window, folder + "/title.png") && ok;
            WindowTypist::type(" ");
            stage = Stage::answering;
            return;
        }
        if (row(pc, 18).find("BRAVO !") != std::string::npos) {
            if (stage != Stage::done) ok = save(*window, folder + "/bravo.png") && ok;
            stage = Stage::done;
            WindowTypist::closeWindow();
            return;
        }
        const char slot = row(pc, program.console.screen.cursorRow)[0];
        const auto right = test_support::balancedCoefficients(std::stoi(row(pc, 11).substr(3, 2)), std::stoi(row(pc, 11).substr(7, 2)));
        const std::string answer = std::to_string(slot == 'a' ? right.a : slot == 'b' ? right.b : slot == 'c' ? right.c : right.d);
        if (stage == Stage::midEntry) {
            // The entry line shows what was typed once no further key is waiting: a turn later.
            if (row(pc, program.console.screen.cursorRow).find(answer) == std::string::npos) return;
            ok = save(*window, folder + "/equation.png") && ok;
            WindowTypist::type("\r");
            stage = Stage::answering;
            return;
        }
        // The second answer is shown typed, with the entry line's cursor after it.
        if (slot == 'c') {
            WindowTypist::type(answer);
            stage = Stage::midEntry;
            return;
        }
        WindowTypist::type(answer + "\r");
    };
    drill::Drill drill(program);
    const int status = drill.run();
    return ok && status == 0 && stage == Stage::done ? 0 : 1;
}
