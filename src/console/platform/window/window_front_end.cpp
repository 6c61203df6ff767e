// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/platform/front_end.h"
#include "console/platform/window/window_host.h"

namespace console::platform {

// The window when it is asked for. It is the console for both handles, whatever the process's
// standard streams are: a desktop launcher gives the program /dev/null and a log.
FrontEnd windowFrontEnd() {
    return FrontEnd{
        .name = "window",
        .rank = 10,
        .fits = [](const StandardStreams&, const FrontEndRequest& request) { return request.window; },
        .open = [](const StandardStreams&, std::string& error) -> std::unique_ptr<Host> {
            return openWindowHost(WindowOptions{}, error);
        },
        .consoleForBothHandles = true,
        .recordName = "fenêtre",
    };
}

}  // namespace console::platform
