// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/platform/front_end.h"
#include "console/platform/headless/headless_host.h"

namespace console::platform {

// The scripted mode: both handles redirected, and no window asked for.
FrontEnd headlessFrontEnd() {
    return FrontEnd{
        .name = "headless",
        .rank = 30,
        .fits = [](const StandardStreams& streams, const FrontEndRequest& request) {
            return !request.window && !streams.inputIsConsole() && !streams.outputIsConsole();
        },
        .open = [](const StandardStreams&, std::string&) -> std::unique_ptr<Host> { return std::make_unique<HeadlessHost>(); },
        .recordName = "filtre",
    };
}

}  // namespace console::platform
