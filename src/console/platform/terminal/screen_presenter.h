#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <utility>

#include "console/platform/terminal/terminal_colors.h"
#include "console/platform/video_adapter.h"

namespace console::platform {

// Shows the adapter's cells on the ncurses screen, at the top left, sending only the cells that
// changed. Works on the current ncurses screen, which the caller has set up.
class ScreenPresenter {
public:
    explicit ScreenPresenter(ColorDepth depth);

    // Draws what changed since the last call, when anything did; says whether it did.
    bool present(const VideoAdapter& video);
    // Everything is drawn again at the next present(); with `repaint` the terminal is cleared
    // first, for when its contents are unknown (a resize, a return from a stop).
    void invalidate(bool repaint);

    // The grid needs 40 x 24 at least (row 25 is left out with 24 rows).
    static constexpr int minimumColumns = 40;
    static constexpr int minimumRows = 24;

private:
    struct Shown {
        char32_t glyph = 0;
        int foreground = -1;
        int background = -1;
        std::uint8_t cursor = 0;
        bool valid = false;
        friend bool operator==(const Shown&, const Shown&) = default;
    };

    void drawCell(int row, int column, const Shown& shown);
    void drawTooSmallMessage(int lines, int columns);
    int pairFor(int foreground, int background);

    ColorDepth depth_;
    std::array<std::array<Shown, VideoAdapter::maxColumns>, VideoAdapter::rows> shown_{};
    std::map<std::pair<int, int>, int> pairs_;
    std::uint64_t presentedChange_ = 0;
    bool everything_ = true;
    bool repaint_ = false;
    int presentedColumns_ = 0;
};

}  // namespace console::platform
