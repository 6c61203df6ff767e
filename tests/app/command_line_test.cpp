// The command line: the table of what each argument list asks for, and the built program's answers.

#include "app/command_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/child_process.h"

namespace {

using app::Request;

TEST(CommandLine, EachArgumentListAsksForOneThing) {
    struct Case {
        std::vector<std::string_view> arguments;
        Request request;
        bool window = false;
        bool utf8 = false;
        std::string mistake = "";  // the quoted argument the line names
    };
    const Case cases[] = {
        {{}, Request::play},
        {{"--window"}, Request::play, true},
        {{"--utf8"}, Request::play, false, true},
        {{"--utf8", "--window", "--utf8"}, Request::play, true, true},
        {{"--"}, Request::play},
        {{"-h"}, Request::help},
        {{"--help"}, Request::help},
        {{"-V"}, Request::version},
        {{"--version"}, Request::version},
        {{"-hV"}, Request::help},
        {{"-Vh"}, Request::version},
        // The first request or mistake from the left decides, as getopt reads them.
        {{"--utf8", "--version", "--bogus"}, Request::version, false, true},
        {{"--bogus", "--help"}, Request::mistake, false, false, "« --bogus »"},
        {{"--help", "--bogus"}, Request::help},
        {{"-x"}, Request::mistake, false, false, "« -x »"},
        {{"-xh"}, Request::mistake, false, false, "« -x »"},
        {{"-v"}, Request::mistake, false, false, "« -v »"},
        {{"--Help"}, Request::mistake, false, false, "« --Help »"},
        {{"--vers"}, Request::mistake, false, false, "« --vers »"},
        {{"--bogus=1"}, Request::mistake, false, false, "« --bogus=1 »"},
        {{"--window=yes"}, Request::mistake, false, false, "« --window » ne prend pas de valeur"},
        {{"game"}, Request::mistake, false, false, "« game »"},
        {{"-"}, Request::mistake, false, false, "« - »"},
        {{""}, Request::mistake, false, false, "«  »"},
        {{"--", "--help"}, Request::mistake, false, false, "« --help »"},
        {{"--window", "extra"}, Request::mistake, false, false, "« extra »"},
        // What the line shows of an argument can neither break it nor reach the terminal.
        {{"--x\n\x1B[2J"}, Request::mistake, false, false, "« --x\\n\\e[2J »"},
        {{"a\tb\r\x7F\x01"}, Request::mistake, false, false, "« a\\tb\\r\\x7F\\x01 »"},
        {{"--\xC2\x9B" "31m"}, Request::mistake, false, false, "« --\\xC2\\x9B31m »"},
        {{"--caf\xC3\xA9"}, Request::mistake, false, false, "« --café »"},
        {{"--\xFF\xC3(\xED\xA0\x80"}, Request::mistake, false, false, "« --\\xFF\\xC3(\\xED\\xA0\\x80 »"},
        {{"-\x1B"}, Request::mistake, false, false, "« -\\e »"},
    };
    for (const Case& c : cases) {
        std::string name;
        for (const auto argument : c.arguments) name += "[" + std::string(argument) + "]";
        SCOPED_TRACE(name);
        const app::CommandLine got = app::parseCommandLine(c.arguments);
        EXPECT_EQ(got.request, c.request);
        if (c.request == Request::mistake) {
            EXPECT_NE(got.mistake.find(c.mistake), std::string::npos) << got.mistake;
            EXPECT_TRUE(got.mistake.starts_with("combustion: ")) << got.mistake;
            EXPECT_TRUE(got.mistake.ends_with("« combustion --help »")) << got.mistake;
            EXPECT_EQ(got.mistake.find('\n'), std::string::npos) << got.mistake;
        } else {
            EXPECT_EQ(got.options.window, c.window);
            EXPECT_EQ(got.options.utf8, c.utf8);
        }
    }
}

TEST(CommandLine, TheProgramAnswersHelpVersionAndMistakesWithoutStarting) {
    struct Case {
        std::vector<std::string> arguments;
        int status;
        bool helpOnOutput;
        std::string output;  // when not the help
        bool oneLineOnError;
    };
    const Case cases[] = {
        {{"--help"}, 0, true, "", false},
        {{"-h", "--bogus"}, 0, true, "", false},
        {{"--version"}, 0, false, "combustion " COMBUSTION_VERSION "\n", false},
        {{"-V"}, 0, false, "combustion " COMBUSTION_VERSION "\n", false},
        {{"--bogus"}, 2, false, "", true},
        {{"--utf8", "stray"}, 2, false, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.front());
        child_process::Options options;
        options.arguments = c.arguments;
        // A pupil's key: a program that started would write its title.
        options.input = "x";
        options.environment = {"PATH=/usr/bin:/bin", "LC_ALL=C"};
        const child_process::Result result = child_process::run(COMBUSTION_EXECUTABLE, options);
        ASSERT_TRUE(result.exited);
        EXPECT_EQ(result.exitStatus, c.status);
        if (c.helpOnOutput) {
            EXPECT_TRUE(result.output.starts_with("Utilisation : combustion [OPTION]...\n")) << result.output;
            for (const char* option : {"--help", "--version", "--window", "--utf8"}) {
                EXPECT_NE(result.output.find(option), std::string::npos) << option;
            }
        } else {
            EXPECT_EQ(result.output, c.output);
        }
        if (c.oneLineOnError) {
            EXPECT_EQ(std::count(result.error.begin(), result.error.end(), '\n'), 1) << result.error;
            EXPECT_NE(result.error.find("« " + c.arguments.back() + " »"), std::string::npos) << result.error;
        } else {
            EXPECT_EQ(result.error, "");
        }
    }
}

}  // namespace
