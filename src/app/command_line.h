// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/platform/front_end.h"
#include "drill/record/session_record.h"
#include "drill/series.h"

namespace app {

// What the options change in a run.
struct Options {
    bool window = false;  // play in a window, whatever the standard streams are
    bool utf8 = false;    // the scripted mode's bytes in UTF-8 instead of code page 437
    // The teacher's side: the record file (--bilan), the pupil's name written in it (--eleve),
    // the class's series of equations (--serie) and the level (--niveau).
    std::optional<std::string> recordPath;
    std::optional<std::string> pupil;
    std::optional<std::uint16_t> series;
    drill::Level level = drill::Level::full;
    // The explanations beside the screen; off for a class test (--sans-explications).
    bool explanations = true;
    // --reprise: the series' equations solved in earlier runs, which this one passes over.
    unsigned equationsBefore = 0;
};

enum class Request { play, help, version, mistake };

struct CommandLine {
    Request request = Request::play;
    Options options;
    std::string mistake;  // for Request::mistake: the one line for standard error, without its end
};

// The arguments after the program's name, read in order as Linux programs do: the first request
// for the help or the version, or the first mistake, decides; "--" ends the options.
CommandLine parseCommandLine(std::span<const std::string_view> arguments);
std::vector<std::string_view> argumentsOf(int argc, char** argv);

std::string usageText();
std::string versionText();
// The version alone, "1.0.0".
std::string_view versionNumber();

// What the teacher's side records of a run with these options on this front end.
drill::SessionSettings sessionSettings(const Options& options, const console::platform::FrontEnd& frontEnd);

// Writes the help, the version or the mistake and gives the exit status (0, or 2 for a mistake;
// 1 when standard output cannot take the text).
int answerRequest(const CommandLine& commandLine);

}  // namespace app
