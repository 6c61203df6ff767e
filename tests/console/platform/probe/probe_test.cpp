// SPDX-License-Identifier: GPL-3.0-or-later
// A front end that only its folder and one line of the top CMakeLists add: the build registers
// it beside the product's front ends, and the app's choice finds it with no change of its own.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "app/host_choice.h"
#include "console/platform/front_end.h"
#include "probe_front_end.h"

namespace {

using namespace console::platform;
using test_support::MemoryStreams;

bool registered(std::string_view name) {
    const auto frontEnds = registeredFrontEnds();
    return std::any_of(frontEnds.begin(), frontEnds.end(), [&](const FrontEnd& f) { return f.name == name; });
}

TEST(ProbeFrontEnd, IsChosenAndOpenedForItsStreams) {
    ASSERT_TRUE(registered("probe"));
    ASSERT_TRUE(registered("headless"));
    test_support::ProbeStreams streams;
    std::string error;
    const app::HostChoice choice = app::chooseHost(streams, FrontEndRequest{}, error);
    ASSERT_NE(choice.host, nullptr) << error;
    EXPECT_NE(dynamic_cast<test_support::ProbeHost*>(choice.host.get()), nullptr);
    EXPECT_EQ(choice.streams, &streams);
}

// The product's front ends keep every other case; one this build lacks leaves the case to none.
TEST(ProbeFrontEnd, TheOtherFrontEndsKeepTheirCases) {
    struct Case {
        bool inputIsConsole;
        bool outputIsConsole;
        bool window;
        std::string_view expected;
    };
    const Case cases[] = {
        {false, false, false, "headless"}, {true, true, false, "terminal"}, {false, true, false, "terminal"},
        {true, false, false, "terminal"},  {false, false, true, "window"},  {true, true, true, "window"},
    };
    for (const Case& c : cases) {
        MemoryStreams streams;
        if (!c.inputIsConsole) streams.redirectInput("");
        if (!c.outputIsConsole) streams.redirectOutput();
        const FrontEnd* chosen = app::frontEndFor(registeredFrontEnds(), streams, FrontEndRequest{.window = c.window});
        const std::string_view name = chosen != nullptr ? chosen->name : "";
        EXPECT_EQ(name, registered(c.expected) ? c.expected : "")
            << "input console " << c.inputIsConsole << ", output console " << c.outputIsConsole << ", window "
            << c.window;
    }
}

}  // namespace
