// SPDX-License-Identifier: GPL-3.0-or-later
// The end of the host's console (a closed window, a lost terminal) as the frame's stop.

#include <gtest/gtest.h>

#include <string>

#include "console/keyboard/read_number.h"
#include "console/screen/display_mode.h"
#include "console/screen/text_screen.h"
#include "drill/quiz/quiz_state.h"
#include "support/headless_session.h"

namespace {

using namespace console;
using console::platform::HostEnd;
using test_support::HeadlessSession;

// At a wait the end is a quiet stop, status 0; at the stop's key prompt it answers the prompt and
// the stop keeps its own status. Either way the start display comes back.
TEST(HostEndStop, AtAWaitItStopsQuietlyAtTheKeyPromptItAnswersIt) {
    struct Case {
        const char* name;
        void (*entry)(HeadlessSession&);
        std::string keys;  // typed before the end
        bool keyPrompt;
        int status;
    };
    const Case cases[] = {
        {"at the title's key wait", [](HeadlessSession& s) { drill::runQuiz(s.drill); }, "", false, 0},
        {"at an entry", [](HeadlessSession& s) {
             Console& c = s.console();
             setScreenMode(c.screen, 1);
             readNumber(c.screen, c.keys, "a= ");
         },
         "12", false, 0},
        {"at a report's key prompt", [](HeadlessSession& s) {
             Console& c = s.console();
             setScreenMode(c.screen, 1);
             c.screen.locate(0, 1);
         },
         "", true, 1},
        {"at the break's key prompt", [](HeadlessSession& s) {
             Console& c = s.console();
             setScreenMode(c.screen, 1);
             readNumber(c.screen, c.keys, "a= ");
         },
         "12\x03", true, 0},
    };
    for (const HostEnd end : {HostEnd::closed, HostEnd::hungUp}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (end == HostEnd::closed ? ", a close" : ", a hang-up"));
            HeadlessSession session;
            session.type(c.keys);
            session.host.scriptEnd(end);
            EXPECT_EQ(session.run([&](Console&) { c.entry(session); }), c.status);
            EXPECT_EQ(session.host.pausedMilliseconds() != 0, c.keyPrompt) << "the pause before the key prompt";
            EXPECT_TRUE(session.host.scriptDone());
            EXPECT_EQ(session.pc.hostEnd(), end) << "kept for main, which ends a hang-up by its signal";
            EXPECT_EQ(session.pc.video.mode(), 3) << "the start's BIOS mode";
        }
    }
}

}  // namespace
