#include "console/platform/web/web_host.h"

#include <emscripten.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <utility>

#include "console/platform/pc.h"
#include "console/platform/picture/picture.h"
#include "console/platform/web/browser_keys.h"
#include "console/platform/web/screen_text.h"

// The page's side of the host, in the page script (WebPage). The picture is 320 x 200 RGBA.
EM_JS(void, webShowPicture, (const std::uint8_t* rgba, std::uint32_t borderRgb), {
    WebPage.showPicture(HEAPU8.subarray(rgba, rgba + 320 * 200 * 4), borderRgb);
});
EM_JS(void, webShowText, (const char* rows, int cursorRow, int cursorColumn), {
    WebPage.showText(UTF8ToString(rows), cursorRow, cursorColumn);
});
EM_JS(void, webRingBell, (), { WebPage.ringBell(); });
EM_JS(void, webProgramEnded, (), { WebPage.programEnded(); });
// Resolves after `milliseconds`, or at once when a key or a resize comes first.
EM_ASYNC_JS(void, webWait, (int milliseconds), { await WebPage.wait(milliseconds); });

namespace console::platform {

struct WebHost::State {
    Picture picture{};
    std::array<std::uint8_t, pictureWidth * pictureHeight * 4> rgba{};
    bool presented = false;
    std::uint64_t presentedChange = 0;
    ScreenText shownText;
    std::deque<BiosKey> pageKeys;  // from the page since the last turn

    void takePageKeys(Pc& pc);
    void present(const Pc& pc);
};

namespace {

WebHost::State* active = nullptr;

}  // namespace

void WebHost::State::takePageKeys(Pc& pc) {
    while (!pageKeys.empty()) {
        pc.keyboard.push(pageKeys.front());
        pageKeys.pop_front();
    }
}

void WebHost::State::present(const Pc& pc) {
    if (presented && pc.video.changeCount() == presentedChange) return;
    presented = true;
    presentedChange = pc.video.changeCount();
    renderPicture(pc.video, picture);
    for (std::size_t i = 0; i < picture.size(); ++i) {
        const std::uint32_t rgb = picture[i];
        rgba[4 * i] = static_cast<std::uint8_t>(rgb >> 16);
        rgba[4 * i + 1] = static_cast<std::uint8_t>(rgb >> 8);
        rgba[4 * i + 2] = static_cast<std::uint8_t>(rgb);
        rgba[4 * i + 3] = 0xFF;
    }
    webShowPicture(rgba.data(), borderRgb(pc.video));
    ScreenText text = screenTextOf(pc.video);
    if (text != shownText) {
        shownText = std::move(text);
        webShowText(shownText.rows.c_str(), shownText.cursorRow, shownText.cursorColumn);
    }
}

WebHost::WebHost() : state_(std::make_unique<State>()) { active = state_.get(); }

WebHost::~WebHost() {
    active = nullptr;
    webProgramEnded();
}

void WebHost::pump(Pc& pc, bool) {
    // waitBetweenPolls() does the waiting: a turn never suspends.
    state_->takePageKeys(pc);
    state_->present(pc);
}

// Suspended until the page has a key or a resize for the program: no timer wakes it.
std::uint64_t WebHost::waitBetweenPolls(Pc& pc) {
    state_->takePageKeys(pc);
    state_->present(pc);
    if (!pc.keyboard.empty()) return 0;
    const auto start = std::chrono::steady_clock::now();
    webWait(-1);
    state_->takePageKeys(pc);
    return pollsDuring(std::chrono::steady_clock::now() - start);
}

void WebHost::ringBell() { webRingBell(); }

void WebHost::pause(Pc& pc, int milliseconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
        state_->takePageKeys(pc);
        state_->present(pc);
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return;
        webWait(static_cast<int>(left.count()));
    }
}

}  // namespace console::platform

namespace {

// Where the page writes a key's code and name (UTF-8, 64 bytes each) for combustionKeyDown. Keys
// come while the program is suspended, and ccall takes every call made then for an asynchronous
// one (it answers with a promise), so the page calls the export directly.
char pageKeyText[2][64];

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE char* combustionKeyText() { return &pageKeyText[0][0]; }

// A keydown of the page, or a press of one of its keys: 1 when it gave a PC key, which the page
// then keeps from the browser. Modifier bits: 1 Shift, 2 Ctrl, 4 Alt, 8 AltGraph.
extern "C" EMSCRIPTEN_KEEPALIVE int combustionKeyDown(int modifiers) {
    const char* code = pageKeyText[0];
    const char* key = pageKeyText[1];
    using namespace console::platform;
    const std::optional<BiosKey> pair = biosKeyForBrowserKey(BrowserKey{
        code, key, (modifiers & 1) != 0, (modifiers & 2) != 0, (modifiers & 4) != 0, (modifiers & 8) != 0});
    if (!pair) return 0;
    if (active != nullptr) active->pageKeys.push_back(*pair);
    return 1;
}
