// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <SDL2/SDL.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "console/platform/picture/picture.h"
#include "console/machine/video_adapter.h"
#include "console/platform/window/window_layout.h"
#include "console/platform/window/window_panel.h"

namespace console::platform {

struct WindowOptions {
    int scale = 3;            // the first size of the window, in whole factors of the picture
    bool fourThirds = false;  // the picture in a 4:3 shape rather than with square pixels
};

// The window and what it shows: the picture scaled as pictureLayout() says, nearest-pixel,
// centred in a letterbox of the border colour. SDL's video subsystem must be up while it exists.
class WindowPresenter {
public:
    static std::unique_ptr<WindowPresenter> open(const WindowOptions& options, std::string& error);
    ~WindowPresenter();
    WindowPresenter(const WindowPresenter&) = delete;
    WindowPresenter& operator=(const WindowPresenter&) = delete;

    // Draws and presents a frame when the adapter changed since the last one, or the window asks
    // for one; true when it did.
    bool present(const machine::VideoAdapter& video);
    // The next present() draws whatever happened.
    void invalidate() { dirty_ = true; }
    // The whole picture in inverted colours while set: the bell without sound.
    void setFlash(bool flash);

    // Full screen and back, and the 4:3 shape and back: each toggle comes back to the window it
    // left, in the shape shown then.
    void toggleFullscreen();
    void toggleAspect();
    // Where no window manager makes a window full screen, the window takes the display's place
    // and size itself.
    void setFullscreenByWindowManager(bool byWindowManager) { fullscreenByWindowManager_ = byWindowManager; }
    bool fullscreen() const;
    bool fourThirds() const { return fourThirds_; }
    // A message in the title bar, UTF-8; empty for the window's own title.
    void setTitle(const std::string& utf8);
    // Where the desktop takes PrtSc for itself, the window's own title says that Alt+Ins saves
    // the picture.
    void setPrintScreenTaken(bool taken);

    // The program's explanations, for the panel beside the picture: from the first call, F12
    // shows and hides it (the title says so), the picture keeping its factor and its pixels.
    void setPanel(std::vector<std::string> lines);
    void togglePanel();
    bool panelShown() const { return panelShown_; }
    // Where the panel is drawn, when it is shown.
    PictureLayout panelLayout() const { return panelPlace(layout(), panelWidth); }

    // The picture of the last frame.
    const Picture& picture() const { return picture_; }
    PictureLayout layout() const;
    SDL_Window* window() const { return window_; }
    // The last frame as it is on the screen, 0xRRGGBB in device pixels; empty when it cannot be
    // read.
    std::vector<std::uint32_t> readFrame(int& width, int& height) const;

private:
    WindowPresenter() = default;
    // The window's size in its own units (points, on HiDPI screens) for the picture at `scale`
    // device pixels per pixel.
    SDL_Point windowSizeAt(double scale, bool fourThirds) const;
    // The picture's scale as the window shows it now.
    double shownScale() const;
    // The window resized for the picture at `scale` in that shape, and moved if need be, inside
    // the display's work area (the desktop less its panels), smaller if it must.
    void resizeWithinWorkArea(double scale, bool fourThirds);

    // The window as full screen found it, to come back to.
    struct Windowed {
        SDL_Point position{};
        SDL_Point size{};
        double scale = 1;
        bool fourThirds = false;
    };

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    SDL_Texture* panelTexture_ = nullptr;
    bool fourThirds_ = false;
    bool printScreenTaken_ = false;
    bool fullscreenByWindowManager_ = true;
    bool coversDisplay_ = false;  // full screen by its own size and place
    std::optional<Windowed> windowed_;
    bool flash_ = false;
    bool dirty_ = true;
    std::uint64_t shownChange_ = 0;
    std::uint32_t shownBorder_ = 0;
    Picture picture_{};
    Picture shown_{};
    bool panelOffered_ = false;
    bool panelShown_ = false;
    bool panelDrawn_ = false;
    std::optional<SDL_Point> sizeBeforePanel_;  // the window's size, to come back to without it
    std::vector<std::string> panelLines_;
    std::unique_ptr<PanelPicture> panelPicture_ = std::make_unique<PanelPicture>();
};

}  // namespace console::platform
