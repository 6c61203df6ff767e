#include "app/host_choice.h"

#include "console/platform/headless/headless_host.h"
#ifdef COMBUSTION_TERMINAL_HOST
#include "console/platform/terminal/terminal_host.h"
#endif

namespace app {

using namespace console::platform;

// A terminal on standard output shows the screen; a terminal on standard input alone still gives
// the keys; with neither, the program is a filter and nothing is shown.
std::unique_ptr<Host> chooseHost(const StandardStreams& streams, std::string& error) {
#ifdef COMBUSTION_TERMINAL_HOST
    if (streams.outputIsConsole()) return openTerminalHost(TerminalRole::screenAndKeys, error);
    if (streams.inputIsConsole()) return openTerminalHost(TerminalRole::keysOnly, error);
#else
    if (streams.outputIsConsole() || streams.inputIsConsole()) {
        error = "this build has no terminal front end";
        return nullptr;
    }
#endif
    return std::make_unique<HeadlessHost>();
}

}  // namespace app
