// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/platform/web/web_host.h"

#include <emscripten.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <optional>
#include <string>
#include <utility>

#include "console/platform/bell.h"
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
EM_JS(void, webRingBell, (double frequency, double seconds, double level, double rampSeconds), {
    WebPage.ringBell(frequency, seconds, level, rampSeconds);
});
EM_JS(void, webProgramEnded, (), { WebPage.programEnded(); });
// What the drill tells beside the grid, for the page's functions of these names where it has them:
// the screen's meaning as four lines (the equation, the counters, the prompt, the message; any of
// them may be empty), whether the program waits for any key, the teacher's record as CSV (the
// header line and this session's rows), and each equation recorded, solved or left on the screen
// at the stop, as the learning platform's link takes it.
EM_JS(void, webSetMeaning, (const char* lines), {
    if (typeof WebPage.setMeaning === 'function') WebPage.setMeaning(UTF8ToString(lines));
});
EM_JS(void, webSetWaitingForAnyKey, (int waiting), {
    if (typeof WebPage.setWaitingForAnyKey === 'function') WebPage.setWaitingForAnyKey(waiting !== 0);
});
EM_JS(void, webSetRecord, (const char* csv), {
    if (typeof WebPage.setRecord === 'function') WebPage.setRecord(UTF8ToString(csv));
});
// The values typed for the equation on the screen, which the page needs when it is left in the
// middle of one: the equation's number, then each value for its slot.
EM_JS(void, webEquationShown, (int number), {
    if (typeof WebPage.equationShown === 'function') WebPage.equationShown(number);
});
EM_JS(void, webValueTyped, (int slot, const char* value), {
    if (typeof WebPage.valueTyped === 'function') WebPage.valueTyped(slot, UTF8ToString(value));
});
EM_JS(void, webEquationRecorded, (int number, const char* a, const char* b, const char* c, const char* d, int refused,
                                  int seconds, int solved), {
    if (typeof WebPage.equationRecorded !== 'function') return;
    WebPage.equationRecorded({ number: number, values: [a, b, c, d].map(function (text) { return UTF8ToString(text) || null; }),
                               refused: !!refused, seconds: seconds, solved: !!solved });
});
// Resolves after `milliseconds`, or at once when a key or a resize comes first.
EM_ASYNC_JS(void, webWait, (int milliseconds), { await WebPage.wait(milliseconds); });

namespace console::platform {

namespace {

class PageObserver final : public DrillObserver {
public:
    void equationShown(int number, int, int) override { webEquationShown(number); }
    // As the record writes the last values typed.
    void valueTyped(int slot, float value) override {
        char text[32];
        std::snprintf(text, sizeof text, "%.7G", static_cast<double>(value));
        webValueTyped(slot, text);
    }
    void waitingForAnyKey(bool waiting) override { webSetWaitingForAnyKey(waiting ? 1 : 0); }
    void meaningChanged(const DrillMeaning& meaning) override {
        std::string lines;
        for (const std::string* line : {&meaning.equation, &meaning.counters, &meaning.prompt, &meaning.message}) {
            if (line != &meaning.equation) lines += '\n';
            lines += *line;
        }
        webSetMeaning(lines.c_str());
    }
    bool wantsRecord() const override { return true; }
    void recordChanged(std::string_view csv) override { webSetRecord(std::string(csv).c_str()); }
    void equationRecorded(const RecordedEquation& equation) override {
        const auto& typed = equation.lastTyped;
        webEquationRecorded(equation.number, typed[0].c_str(), typed[1].c_str(), typed[2].c_str(), typed[3].c_str(),
                            equation.refused ? 1 : 0, equation.seconds, equation.solved ? 1 : 0);
    }
};

}  // namespace

struct WebHost::State {
    Picture picture{};
    std::array<std::uint8_t, pictureWidth * pictureHeight * 4> rgba{};
    bool presented = false;
    std::uint64_t presentedChange = 0;
    ScreenText shownText;
    std::deque<BiosKey> pageKeys;  // from the page since the last turn
    PageObserver observer;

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

HostEnd WebHost::takeInput(Pc& pc) {
    state_->takePageKeys(pc);
    return HostEnd::none;
}

void WebHost::present(Pc& pc) { state_->present(pc); }

// Suspended until the page has a key or a resize for the program, or the deadline: with none, no
// timer wakes it.
HostEvent WebHost::block(Pc&, std::optional<HostClock::time_point> deadline) {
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

void WebHost::ringBell() { webRingBell(pcBell.frequency, pcBell.seconds, pcBell.level(), pcBell.rampSeconds); }

DrillObserver* WebHost::drillObserver() { return &state_->observer; }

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
