// SPDX-License-Identifier: GPL-3.0-or-later
// What the window front end costs per frame: rendering the 320 x 200 picture of a full screen
// (target: under 0.2 ms), and presenting a changed frame in a window at three times that size
// (render, upload, scale, present). The window uses SDL's dummy video driver unless a display is
// there to use (DISPLAY set, or SDL_VIDEODRIVER chosen).

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "console/platform/picture/picture.h"
#include "console/platform/window/window_presenter.h"

namespace {

using namespace console::platform;
using console::machine::CursorShape;
using console::machine::VideoAdapter;

// The graphics mode with every cell holding a glyph, a quarter of them in each pixel value, and
// the cursor on one: the most a picture ever has to draw.
VideoAdapter fullScreen() {
    VideoAdapter video;
    video.setMode(4);
    for (int row = 1; row <= VideoAdapter::rows; ++row) {
        for (int column = 1; column <= 40; ++column) {
            video.setCursorPosition(row, column);
            video.writeCharacter(static_cast<std::uint8_t>(32 + (row * 40 + column) % 224), static_cast<std::uint8_t>(column % 4));
        }
    }
    video.setBackground(15);
    video.xorCursorBlock(14, 5, CursorShape::fullBlock);
    return video;
}

void renderAPicture(benchmark::State& state) {
    const VideoAdapter video = fullScreen();
    Picture picture;
    for (auto _ : state) {
        renderPicture(video, picture);
        benchmark::DoNotOptimize(picture.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(renderAPicture)->Unit(benchmark::kMicrosecond);

void presentAFrame(benchmark::State& state) {
    if (std::getenv("SDL_VIDEODRIVER") == nullptr && std::getenv("DISPLAY") == nullptr) {
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    {
        std::string error;
        const auto presenter = WindowPresenter::open(WindowOptions{}, error);
        if (!presenter) {
            state.SkipWithError(error.c_str());
        } else {
            VideoAdapter video = fullScreen();
            for (auto _ : state) {
                // The entry line's cursor going on and off: one change, one frame.
                video.xorCursorBlock(14, 5, CursorShape::fullBlock);
                benchmark::DoNotOptimize(presenter->present(video));
            }
            state.SetLabel(SDL_GetCurrentVideoDriver());
        }
    }
    SDL_Quit();
}
BENCHMARK(presentAFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
