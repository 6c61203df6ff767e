#pragma once

#include <memory>
#include <string>

#include "console/platform/host.h"
#include "console/platform/standard_streams.h"

namespace app {

// The process's standard input and output: POSIX file descriptors 0 and 1, or in the browser the
// page's own streams (the page is the console for both; the browser's are never touched). Unless
// the window is asked for (it is the console whatever they are), a standard output that cannot be
// written is the write failure now: one line on standard error and ProgramStop{1}.
std::unique_ptr<console::platform::StandardStreams> openProcessStreams(bool windowAsked);

struct HostChoice {
    std::unique_ptr<console::platform::Host> host;  // nullptr when none could be opened
    // The streams the program sees as its handles 0 and 1: the process's own, or, for a front end
    // that is the console whatever they are, a view of them that says so.
    console::platform::StandardStreams* streams = nullptr;
    std::unique_ptr<console::platform::StandardStreams> ownedStreams;
};

// The front end for these standard streams (the window when asked for), or no host with a
// one-line reason in `error`.
HostChoice chooseHost(console::platform::StandardStreams& streams, bool windowAsked, std::string& error);

}  // namespace app
