// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/platform/front_end.h"
#include "console/platform/terminal/terminal_host.h"

namespace console::platform {

// A terminal on standard output shows the screen; a terminal on standard input alone gives the
// keys and shows the display on the controlling terminal.
FrontEnd terminalFrontEnd() {
    return FrontEnd{
        .name = "terminal",
        .rank = 20,
        .fits = [](const StandardStreams& streams, const FrontEndRequest& request) {
            return !request.window && (streams.outputIsConsole() || streams.inputIsConsole());
        },
        .open = [](const StandardStreams& streams, std::string& error) -> std::unique_ptr<Host> {
            return openTerminalHost(streams.outputIsConsole() ? TerminalRole::screenAndKeys : TerminalRole::outputRedirected,
                                    error);
        },
        .recordName = "terminal",
        .holdsTheTerminal = true,
    };
}

}  // namespace console::platform
