#include "app/host_choice.h"

#include "console/platform/headless/headless_host.h"
#ifdef COMBUSTION_TERMINAL_HOST
#include "console/platform/terminal/terminal_host.h"
#endif

namespace app {

using namespace console::platform;

// A terminal on standard output shows the screen; a terminal on standard input alone gives the
// keys and shows the display on the controlling terminal; with neither, the program is a filter
// and nothing is shown.
std::unique_ptr<Host> chooseHost(const StandardStreams& streams, std::string& error) {
#ifdef COMBUSTION_TERMINAL_HOST
    if (streams.outputIsConsole()) return openTerminalHost(TerminalRole::screenAndKeys, error);
    if (streams.inputIsConsole()) return openTerminalHost(TerminalRole::outputRedirected, error);
#else
    if (streams.outputIsConsole() || streams.inputIsConsole()) {
        error = "cette version ne sait pas utiliser le terminal";
        return nullptr;
    }
#endif
    return std::make_unique<HeadlessHost>();
}

}  // namespace app
