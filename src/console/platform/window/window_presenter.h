#pragma once

#include <SDL2/SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "console/platform/picture/picture.h"
#include "console/platform/video_adapter.h"
#include "console/platform/window/window_layout.h"

namespace console::platform {

struct WindowOptions {
    int scale = 3;            // the first size of the window, in whole factors of the picture
    bool fourThirds = false;  // the picture in a 4:3 shape rather than with square pixels
};

// The window and what it shows: the picture scaled by a whole factor, nearest-pixel, centred in
// a letterbox of the border colour. SDL's video subsystem must be up while it exists.
class WindowPresenter {
public:
    static std::unique_ptr<WindowPresenter> open(const WindowOptions& options, std::string& error);
    ~WindowPresenter();
    WindowPresenter(const WindowPresenter&) = delete;
    WindowPresenter& operator=(const WindowPresenter&) = delete;

    // Draws and presents a frame when the adapter changed since the last one, or the window asks
    // for one; true when it did.
    bool present(const VideoAdapter& video);
    // The next present() draws whatever happened.
    void invalidate() { dirty_ = true; }
    // The whole picture in inverted colours while set: the bell without sound.
    void setFlash(bool flash);

    void toggleFullscreen();
    void toggleAspect();
    void setTitle(const std::string& utf8);

    // The picture of the last frame.
    const Picture& picture() const { return picture_; }
    PictureLayout layout() const;
    SDL_Window* window() const { return window_; }
    // The last frame as it is on the screen, 0xRRGGBB in device pixels; empty when it cannot be
    // read.
    std::vector<std::uint32_t> readFrame(int& width, int& height) const;

private:
    WindowPresenter() = default;

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    bool fourThirds_ = false;
    bool flash_ = false;
    bool dirty_ = true;
    std::uint64_t shownChange_ = 0;
    std::uint32_t shownBorder_ = 0;
    Picture picture_{};
    Picture shown_{};
};

}  // namespace console::platform
