// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "console/platform/host.h"
#include "console/platform/standard_streams.h"

namespace console::platform {

// What the command line asks of the front end.
struct FrontEndRequest {
    bool window = false;  // --window
};

// A front end as its folder registers it: one function, `<folder>FrontEnd()`, that returns this.
struct FrontEnd {
    std::string_view name;
    // The order in which the front ends are asked, lowest first.
    int rank = 0;
    // Whether it is the front end for these standard streams and this request.
    bool (*fits)(const StandardStreams& streams, const FrontEndRequest& request) = nullptr;
    // Opens it for these streams; nullptr with a one-line reason in `error` when it cannot be.
    std::unique_ptr<Host> (*open)(const StandardStreams& streams, std::string& error) = nullptr;
    // It is the console for both handles, whatever the process's standard streams are.
    bool consoleForBothHandles = false;
    // Its name in French, as the teacher's record shows it ("interface"); the name when empty.
    std::string_view recordName;
    // It draws on the terminal, where a message on standard error would land in its picture: such
    // messages wait until the terminal is put back.
    bool holdsTheTerminal = false;
};

// The front ends the program is linked with, in no particular order: the build makes this list
// for each program from the front ends it links, so that a static link keeps every one of them.
std::span<const FrontEnd> registeredFrontEnds();

// The standard input and output the program starts with, before a front end is chosen: the
// process's own (posix/), or those of a front end that brings its own (the page, which is the
// console for both handles). The build links the one it makes. Unless the window is asked for
// (it is the console whatever they are), a standard output that cannot be written is the write
// failure now: one line on standard error and ProgramStop{1}.
std::unique_ptr<StandardStreams> openStandardStreams(const FrontEndRequest& request);

}  // namespace console::platform
