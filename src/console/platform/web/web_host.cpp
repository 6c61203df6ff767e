// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/platform/web/web_host.h"

#include <emscripten.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "console/machine/bell.h"
#include "console/machine/pc.h"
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
EM_JS(void, webRingBell, (double frequency, double seconds, double level, double rampSeconds), {
    WebPage.ringBell(frequency, seconds, level, rampSeconds);
});
EM_JS(void, webProgramEnded, (), { WebPage.programEnded(); });
// What the program tells beside the grid, for the page's functions of these names where it has
// them: the screen's meaning as lines (any of them may be empty), the explanation's lines, whether the program waits for
// any key, the teacher's record as CSV (the header line and this session's rows), and each moment
// the program names, with its data, a JSON object, for the page's function of that name.
EM_JS(void, webSetMeaning, (const char* lines), {
    if (typeof WebPage.setMeaning === 'function') WebPage.setMeaning(UTF8ToString(lines));
});
EM_JS(void, webSetExplanation, (const char* lines), {
    if (typeof WebPage.setExplanation === 'function') WebPage.setExplanation(UTF8ToString(lines));
});
EM_JS(void, webSetWaitingForAnyKey, (int waiting), {
    if (typeof WebPage.setWaitingForAnyKey === 'function') WebPage.setWaitingForAnyKey(waiting !== 0);
});
EM_JS(void, webSetRecord, (const char* csv), {
    if (typeof WebPage.setRecord === 'function') WebPage.setRecord(UTF8ToString(csv));
});
EM_JS(void, webNotice, (const char* name, const char* json), {
    var page = WebPage[UTF8ToString(name)];
    if (typeof page === 'function') page(JSON.parse(UTF8ToString(json)));
});
// Resolves after `milliseconds`, or at once when a key or a resize comes first.
EM_ASYNC_JS(void, webWait, (int milliseconds), { await WebPage.wait(milliseconds); });

namespace console::platform {

namespace {

std::string joinedLines(std::span<const std::string_view> lines) {
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) text += '\n';
        text += lines[i];
    }
    return text;
}

class PageSideChannel final : public SideChannel {
public:
    void meaningChanged(std::span<const std::string_view> lines) override { webSetMeaning(joinedLines(lines).c_str()); }
    void explanationChanged(std::span<const std::string_view> lines) override {
        webSetExplanation(joinedLines(lines).c_str());
    }
    void waitingForAnyKey(bool waiting) override { webSetWaitingForAnyKey(waiting ? 1 : 0); }
    bool wantsRecord() const override { return true; }
    void recordChanged(std::string_view csv) override { webSetRecord(std::string(csv).c_str()); }
    void notice(std::string_view name, std::string_view json) override {
        webNotice(std::string(name).c_str(), std::string(json).c_str());
    }
};

}  // namespace

struct WebHost::State {
    Picture picture{};
    std::array<std::uint8_t, pictureWidth * pictureHeight * 4> rgba{};
    bool presented = false;
    std::uint64_t presentedChange = 0;
    ScreenText shownText;
    std::deque<machine::BiosKey> pageKeys;  // from the page since the last turn
    PageSideChannel sideChannel;

    void takePageKeys(machine::Pc& pc);
    void present(const machine::Pc& pc);
};

namespace {

WebHost::State* active = nullptr;

}  // namespace

void WebHost::State::takePageKeys(machine::Pc& pc) {
    while (!pageKeys.empty()) {
        pc.keyboard.push(pageKeys.front());
        pageKeys.pop_front();
    }
}

void WebHost::State::present(const machine::Pc& pc) {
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

HostEnd WebHost::takeInput(machine::Pc& pc) {
    state_->takePageKeys(pc);
    return HostEnd::none;
}

void WebHost::present(machine::Pc& pc) { state_->present(pc); }

// Suspended until the page has a key or a resize for the program, or the deadline: with none, no
// timer wakes it.
HostEvent WebHost::block(machine::Pc&, std::optional<HostClock::time_point> deadline) {
    if (!state_->pageKeys.empty()) return HostEvent::input;
    int milliseconds = -1;
    if (deadline) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - HostClock::now()).count();
        if (left <= 0) return HostEvent::deadline;
        milliseconds = static_cast<int>(std::min<long long>(left, 60'000));
    }
    webWait(milliseconds);
    if (!state_->pageKeys.empty()) return HostEvent::input;
    if (deadline && HostClock::now() >= *deadline) return HostEvent::deadline;
    return HostEvent::resize;
}

void WebHost::ringBell() { webRingBell(machine::pcBell.frequency, machine::pcBell.seconds, machine::pcBell.level(), machine::pcBell.rampSeconds); }

SideChannel* WebHost::sideChannel() { return &state_->sideChannel; }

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
    const std::optional<console::machine::BiosKey> pair = biosKeyForBrowserKey(BrowserKey{
        code, key, (modifiers & 1) != 0, (modifiers & 2) != 0, (modifiers & 4) != 0, (modifiers & 8) != 0});
    if (!pair) return 0;
    if (active != nullptr) active->pageKeys.push_back(*pair);
    return 1;
}
