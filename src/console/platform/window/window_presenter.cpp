// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/platform/window/window_presenter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string_view>

#include "console/platform/window/sdl_library.h"
#include "console/platform/window/window_icon.h"
#include "console/platform/window/window_title.h"

namespace console::platform {

namespace {

// Owns the SDL window, its renderer and its textures, and turns the video adapter's state into
// frames. open() creates them in order of dependence, and present() draws when the adapter's
// change count, the border colour or dirty_ calls for it. The toggles change state and set dirty_,
// so the picture follows at the next present(). layout() is worked out afresh from the current
// size and flags, which is why a toggle that resizes takes the scale of the old arrangement before
// asking for the new size.
constexpr char windowTitle[] = "Combustion — équations de combustion";
constexpr char windowTitleWithAltIns[] = "Combustion — équations de combustion — Alt+Inser enregistre l'image";
constexpr char panelKeyInTitle[] = " — F12 : explications";
// What the panel says under the explanations: how to type, correct and leave, and hide it.
constexpr std::array<std::string_view, 5> panelHelp = {
    "",
    "Tapez le nombre, puis Entrée.",
    "Corriger : Retour arrière efface un chiffre, Échap la ligne.",
    "Quitter : Ctrl+C pendant que le programme demande un nombre.",
    "F12 : cacher ce panneau.",
};

// The largest whole factor, up to the one asked for, whose window fits the usable desktop.
int fittingScale(int wanted, bool fourThirds) {
    SDL_Rect usable{};
    if (sdl().GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) return wanted;
    // Stops at 1 even if that is larger than the desktop. For 4 wanted in 4:3 on 1280 x 720, the
    // width fits but 960 rows do not, so the result is 3.
    int scale = std::max(1, wanted);
    while (scale > 1 && (scale * pictureWidth > usable.w || pictureAreaHeight(scale, fourThirds) > usable.h)) --scale;
    return scale;
}

}  // namespace

// On failure the result is null and `error` holds the reason; the destructor then releases
// whatever part had been created. loadSdl() has to succeed before the first sdl() call.
std::unique_ptr<WindowPresenter> WindowPresenter::open(const WindowOptions& options, std::string& error) {
    if (!loadSdl(error)) return nullptr;
    std::unique_ptr<WindowPresenter> presenter(new WindowPresenter());
    presenter->fourThirds_ = options.fourThirds;
    // Nearest-pixel scaling: every pixel of the picture a sharp block of device pixels.
    sdl().SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    const int scale = fittingScale(options.scale, options.fourThirds);
    presenter->window_ = sdl().CreateWindow(windowTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, scale * pictureWidth,
                                          pictureAreaHeight(scale, options.fourThirds),
                                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (presenter->window_ == nullptr) {
        error = std::string("impossible d'ouvrir une fenêtre : ") + sdl().GetError();
        return nullptr;
    }
    // This is factor 1 with square pixels. In 4:3, factor 1 needs 240 rows, so at this size
    // pictureLayout() shrinks the picture to 266 x 200 where a window unit is one device pixel.
    sdl().SetWindowMinimumSize(presenter->window_, pictureWidth, pictureHeight);
    // Created in the C locale, the title is set again as UTF-8.
    setWindowTitle(presenter->window_, windowTitle);
    setWindowIcon(presenter->window_);
    presenter->renderer_ = sdl().CreateRenderer(presenter->window_, -1, 0);
    if (presenter->renderer_ == nullptr) {
        error = std::string("impossible de dessiner dans la fenêtre : ") + sdl().GetError();
        return nullptr;
    }
    // RGB888 takes four bytes a pixel in SDL, laid out as 0xRRGGBB in a 32-bit value, so the
    // picture's array is uploaded without conversion.
    presenter->texture_ = sdl().CreateTexture(presenter->renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                            pictureWidth, pictureHeight);
    if (presenter->texture_ == nullptr) {
        error = std::string("impossible de dessiner dans la fenêtre : ") + sdl().GetError();
        return nullptr;
    }
    sdl().SetTextureScaleMode(presenter->texture_, SDL_ScaleModeNearest);
    // A failure here is not an error: the window still opens, and present() skips the panel when
    // this texture is null.
    presenter->panelTexture_ = sdl().CreateTexture(presenter->renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                                 panelWidth, pictureHeight);
    if (presenter->panelTexture_ != nullptr) sdl().SetTextureScaleMode(presenter->panelTexture_, SDL_ScaleModeNearest);
    return presenter;
}

// Textures go before the renderer, because SDL frees a renderer's textures with it and their
// pointers would then be stale. The null tests serve an open() that stopped halfway.
WindowPresenter::~WindowPresenter() {
    if (panelTexture_ != nullptr) sdl().DestroyTexture(panelTexture_);
    if (texture_ != nullptr) sdl().DestroyTexture(texture_);
    if (renderer_ != nullptr) sdl().DestroyRenderer(renderer_);
    if (window_ != nullptr) sdl().DestroyWindow(window_);
}

PictureLayout WindowPresenter::layout() const {
    int width = 0;
    int height = 0;
    // Device pixels where the renderer can tell them, else the window's own units, which differ
    // from them on HiDPI screens.
    if (sdl().GetRendererOutputSize(renderer_, &width, &height) != 0) sdl().GetWindowSize(window_, &width, &height);
    return pictureLayout(width, height, fourThirds_, panelShown_ ? panelWidth : 0);
}

bool WindowPresenter::present(const machine::VideoAdapter& video) {
    const std::uint32_t border = borderRgb(video);
    if (!dirty_ && video.changeCount() == shownChange_ && border == shownBorder_) return false;
    // Must be worked out before the next lines overwrite dirty_ and shownChange_. A change of
    // border alone redraws the frame without rendering or uploading the picture again.
    const bool pictureChanged = dirty_ || video.changeCount() != shownChange_;
    dirty_ = false;
    shownChange_ = video.changeCount();
    shownBorder_ = border;
    if (pictureChanged) {
        renderPicture(video, picture_);
        // The inversion goes to a second buffer so that picture() keeps the true colours during a
        // flash. 0xAA0000 becomes 0x55FFFF.
        if (flash_) {
            for (std::size_t i = 0; i < shown_.size(); ++i) shown_[i] = picture_[i] ^ 0xFFFFFFu;
        }
        sdl().UpdateTexture(texture_, nullptr, flash_ ? shown_.data() : picture_.data(), pictureWidth * 4);
    }
    const std::uint32_t letterbox = flash_ ? border ^ 0xFFFFFFu : border;
    sdl().SetRenderDrawColor(renderer_, static_cast<Uint8>(letterbox >> 16), static_cast<Uint8>(letterbox >> 8),
                           static_cast<Uint8>(letterbox), SDL_ALPHA_OPAQUE);
    // SDL does not promise to keep the back buffer after a present, so each frame is cleared and
    // both textures are copied again, even if just the border changed.
    sdl().RenderClear(renderer_);
    const PictureLayout where = layout();
    const SDL_Rect target{where.x, where.y, where.width, where.height};
    sdl().RenderCopy(renderer_, texture_, nullptr, &target);
    if (panelShown_ && panelTexture_ != nullptr) {
        // The text is rendered when the panel is first shown after a change of lines; later frames
        // reuse the texture.
        if (!panelDrawn_) {
            renderPanel("Explications", panelLines_, panelHelp, *panelPicture_);
            sdl().UpdateTexture(panelTexture_, nullptr, panelPicture_->data(), panelWidth * 4);
            panelDrawn_ = true;
        }
        const PictureLayout panel = panelPlace(where, panelWidth);
        const SDL_Rect panelTarget{panel.x, panel.y, panel.width, panel.height};
        sdl().RenderCopy(renderer_, panelTexture_, nullptr, &panelTarget);
    }
    sdl().RenderPresent(renderer_);
    return true;
}

void WindowPresenter::setFlash(bool flash) {
    if (flash == flash_) return;
    flash_ = flash;
    dirty_ = true;
}

bool WindowPresenter::fullscreen() const {
    // A window that merely covers the display has no full-screen flag in SDL, hence
    // coversDisplay_. The SDL_WINDOW_FULLSCREEN bit is also part of SDL_WINDOW_FULLSCREEN_DESKTOP,
    // so one test finds both modes.
    return coversDisplay_ || (sdl().GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
}

SDL_Point WindowPresenter::windowSizeAt(double scale, bool fourThirds) const {
    int windowWidth = 0;
    int windowHeight = 0;
    int drawableWidth = 0;
    int drawableHeight = 0;
    sdl().GetWindowSize(window_, &windowWidth, &windowHeight);
    double pointsPerPixel = 1;
    if (sdl().GetRendererOutputSize(renderer_, &drawableWidth, &drawableHeight) == 0 && drawableWidth > 0) {
        // A window 640 points wide over 1280 device pixels gives 0.5; scale 3 in 4:3 without the
        // panel is then 480 x 360 points.
        pointsPerPixel = static_cast<double>(windowWidth) / drawableWidth;
    }
    const int shownWidth = pictureWidth + (panelShown_ ? panelWidth : 0);
    return SDL_Point{static_cast<int>(std::lround(scale * shownWidth * pointsPerPixel)),
                     static_cast<int>(std::lround(scale * pictureAreaHeight(1, fourThirds) * pointsPerPixel))};
}

// layout() gives the picture's width without the panel's, so the scale means the same with or
// without it: 960 / 320 = 3.
double WindowPresenter::shownScale() const { return static_cast<double>(layout().width) / pictureWidth; }

void WindowPresenter::resizeWithinWorkArea(double scale, bool fourThirds) {
    SDL_Point size = windowSizeAt(scale, fourThirds);
    SDL_Rect area{};
    const int index = sdl().GetWindowDisplayIndex(window_);
    // Without a known work area the size is applied as asked, and the window is not moved.
    if (sdl().GetDisplayUsableBounds(index < 0 ? 0 : index, &area) != 0 || area.w <= 0 || area.h <= 0) {
        sdl().SetWindowSize(window_, size.x, size.y);
        return;
    }
    // The frame a window manager adds stands in the work area too.
    int top = 0;
    int left = 0;
    int bottom = 0;
    int right = 0;
    if (sdl().GetWindowBordersSize(window_, &top, &left, &bottom, &right) == 0) {
        area = SDL_Rect{area.x + left, area.y + top, std::max(1, area.w - left - right), std::max(1, area.h - top - bottom)};
    }
    if (size.x > area.w || size.y > area.h) {
        // The largest picture the area takes, by the window's own rule, in the window's units.
        const SDL_Point unit = windowSizeAt(1, fourThirds);
        // The size at scale 1 divided by the pixels it shows gives back the points per pixel,
        // which turns the area into the device pixels pictureLayout() expects.
        const double pointsPerPixel = static_cast<double>(unit.x) / (pictureWidth + (panelShown_ ? panelWidth : 0));
        const PictureLayout fits = pictureLayout(static_cast<int>(area.w / pointsPerPixel),
                                                 static_cast<int>(area.h / pointsPerPixel), fourThirds,
                                                 panelShown_ ? panelWidth : 0);
        // The minimum keeps the window from growing past the request. Scale 4 in an area of 1000 x
        // 600, square pixels, one point per pixel and no panel, comes down to 3: 960 x 600.
        size = windowSizeAt(std::min(scale, static_cast<double>(fits.width) / pictureWidth), fourThirds);
    }
    sdl().SetWindowSize(window_, size.x, size.y);
    SDL_Point at{};
    sdl().GetWindowPosition(window_, &at.x, &at.y);
    // std::clamp needs an upper bound no lower than the lower one; the inner maximum ensures it
    // when the window is larger than the area, which then puts it at the left or top edge.
    const SDL_Point inside{std::clamp(at.x, area.x, std::max(area.x, area.x + area.w - size.x)),
                           std::clamp(at.y, area.y, std::max(area.y, area.y + area.h - size.y))};
    if (inside.x != at.x || inside.y != at.y) sdl().SetWindowPosition(window_, inside.x, inside.y);
}

void WindowPresenter::toggleFullscreen() {
    dirty_ = true;
    if (!fullscreen()) {
        Windowed before;
        sdl().GetWindowPosition(window_, &before.position.x, &before.position.y);
        sdl().GetWindowSize(window_, &before.size.x, &before.size.y);
        // Read while the window still has its old size, since the scale follows from the current
        // layout.
        before.scale = shownScale();
        before.fourThirds = fourThirds_;
        windowed_ = before;
        if (fullscreenByWindowManager_) {
            sdl().SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
            return;
        }
        SDL_Rect display{};
        const int index = sdl().GetWindowDisplayIndex(window_);
        // coversDisplay_ is still false and nothing has moved, so the next toggle enters this
        // branch again and replaces the saved window.
        if (sdl().GetDisplayBounds(index < 0 ? 0 : index, &display) != 0) return;
        coversDisplay_ = true;
        sdl().SetWindowPosition(window_, display.x, display.y);
        sdl().SetWindowSize(window_, display.w, display.h);
        sdl().RaiseWindow(window_);
        return;
    }
    // Kept before the flag is cleared: the two ways into full screen are undone differently.
    const bool coveredDisplay = coversDisplay_;
    coversDisplay_ = false;
    if (!coveredDisplay) sdl().SetWindowFullscreen(window_, 0);
    if (!windowed_) return;
    // The window it left; at the scale it showed, in the other shape if that changed meanwhile,
    // inside the work area.
    // A window manager puts the window back where it was.
    if (coveredDisplay) sdl().SetWindowPosition(window_, windowed_->position.x, windowed_->position.y);
    // In the same shape the exact size comes back, letterbox included. In the other shape that
    // size would not suit, so a new one is made from the saved scale.
    if (windowed_->fourThirds == fourThirds_) {
        sdl().SetWindowSize(window_, windowed_->size.x, windowed_->size.y);
    } else {
        resizeWithinWorkArea(windowed_->scale, fourThirds_);
    }
    windowed_.reset();
}

void WindowPresenter::toggleAspect() {
    fourThirds_ = !fourThirds_;
    dirty_ = true;
    // Full screen, or maximized, keeps its size; the window takes the shape when it leaves.
    if (fullscreen() || (sdl().GetWindowFlags(window_) & SDL_WINDOW_MAXIMIZED) != 0) return;
    // A window of its own size takes the new shape at the factor it shows.
    int drawableWidth = 0;
    int drawableHeight = 0;
    if (sdl().GetRendererOutputSize(renderer_, &drawableWidth, &drawableHeight) != 0 || drawableWidth <= 0) return;
    // The flag is already flipped, so !fourThirds_ is the shape the window was sized for. A 960 x
    // 600 window without the panel shows factor 3 and becomes 960 x 720 in 4:3, if the work area
    // allows.
    const PictureLayout shown = pictureLayout(drawableWidth, drawableHeight, !fourThirds_, panelShown_ ? panelWidth : 0);
    resizeWithinWorkArea(static_cast<double>(shown.width) / pictureWidth, fourThirds_);
}

void WindowPresenter::setTitle(const std::string& utf8) {
    // Built from the flags at each call, so setPanel() and setPrintScreenTaken() refresh the title
    // by passing an empty string after they change one.
    std::string own = printScreenTaken_ ? windowTitleWithAltIns : windowTitle;
    if (panelOffered_) own += panelKeyInTitle;
    setWindowTitle(window_, utf8.empty() ? own.c_str() : utf8.c_str());
}

void WindowPresenter::setPanel(std::vector<std::string> lines) {
    const bool first = !panelOffered_;
    panelOffered_ = true;
    if (first) setTitle({});
    // The first call goes on even when its lines equal the empty initial ones. Later calls with
    // the same text cost no redraw.
    if (lines == panelLines_ && !first) return;
    panelLines_ = std::move(lines);
    panelDrawn_ = false;
    if (panelShown_) dirty_ = true;
}

void WindowPresenter::togglePanel() {
    if (!panelOffered_) return;
    // Taken before panelShown_ flips, because layout() makes room for the panel by that flag and
    // would give another scale for the same window.
    const double scale = shownScale();
    panelShown_ = !panelShown_;
    dirty_ = true;
    // Full screen, or maximized, keeps its size; a window of its own size takes the panel's
    // width at the factor it shows.
    if (fullscreen() || (sdl().GetWindowFlags(window_) & SDL_WINDOW_MAXIMIZED) != 0) return;
    // The saved size restores the letterbox the window had, which a size made from the scale would
    // lose. If the panel was shown in full screen or maximized, no size was saved then, and hiding
    // it can fall through to the resize below.
    if (!panelShown_ && sizeBeforePanel_) {
        sdl().SetWindowSize(window_, sizeBeforePanel_->x, sizeBeforePanel_->y);
        sizeBeforePanel_.reset();
        return;
    }
    if (panelShown_) {
        SDL_Point size{};
        sdl().GetWindowSize(window_, &size.x, &size.y);
        sizeBeforePanel_ = size;
    }
    // Inside the work area: on a small screen the picture is then shown smaller, never covered.
    resizeWithinWorkArea(scale, fourThirds_);
}

void WindowPresenter::setPrintScreenTaken(bool taken) {
    printScreenTaken_ = taken;
    setTitle({});
}

std::vector<std::uint32_t> WindowPresenter::readFrame(int& width, int& height) const {
    // Cleared first, so a failed read gives 0 x 0 along with the empty vector.
    width = 0;
    height = 0;
    int w = 0;
    int h = 0;
    if (sdl().GetRendererOutputSize(renderer_, &w, &h) != 0) return {};
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    if (sdl().RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGB888, pixels.data(), w * 4) != 0) return {};
    // The top byte of RGB888 carries no colour and its content is not defined, so it is cleared to
    // make pixels comparable as 0xRRGGBB.
    for (auto& pixel : pixels) pixel &= 0xFFFFFFu;
    width = w;
    height = h;
    return pixels;
}

}  // namespace console::platform
