#include "app/host_choice.h"

#include "console/platform/headless/headless_host.h"
#include "console/platform/posix/posix_streams.h"
#ifdef COMBUSTION_TERMINAL_HOST
#include "console/platform/terminal/terminal_host.h"
#endif
#ifdef COMBUSTION_WINDOW_HOST
#include "console/platform/window/window_host.h"
#endif
#ifdef COMBUSTION_WEB_HOST
#include "console/platform/web/web_host.h"
#endif

namespace app {

using namespace console::platform;

std::unique_ptr<StandardStreams> openProcessStreams(bool windowAsked) {
#ifdef COMBUSTION_WEB_HOST
    static_cast<void>(windowAsked);
    return std::make_unique<WebStreams>();
#else
    auto streams = std::make_unique<PosixStreams>();
    if (!windowAsked) streams->checkOutputWritable();
    return streams;
#endif
}

namespace {

// Handles 0 and 1 as the console, whatever the process's standard streams are: a desktop
// launcher gives the program /dev/null and a log, and the window is still where it plays.
class ConsoleStreams : public StandardStreams {
public:
    explicit ConsoleStreams(StandardStreams& process) : process_(process) {}
    bool inputIsConsole() const override { return true; }
    bool outputIsConsole() const override { return true; }
    ReadResult readByte() override { return process_.readByte(); }
    void write(std::string_view bytes) override { process_.write(bytes); }
    void flush() override { process_.flush(); }

private:
    StandardStreams& process_;
};

}  // namespace

// The window when it is asked for. Otherwise a terminal on standard output shows the screen; a
// terminal on standard input alone gives the keys and shows the display on the controlling
// terminal; with neither, the program is a filter and nothing is shown.
HostChoice chooseHost(StandardStreams& streams, bool windowAsked, std::string& error) {
    HostChoice choice;
    choice.streams = &streams;
#ifdef COMBUSTION_WEB_HOST
    // In the browser the page is the only front end, and the console for both handles.
    static_cast<void>(windowAsked);
    choice.host = std::make_unique<WebHost>();
    return choice;
#endif
    if (windowAsked) {
#ifdef COMBUSTION_WINDOW_HOST
        choice.host = openWindowHost(WindowOptions{}, error);
        choice.ownedStreams = std::make_unique<ConsoleStreams>(streams);
        choice.streams = choice.ownedStreams.get();
#else
        error = "cette version ne sait pas ouvrir de fenêtre";
#endif
        return choice;
    }
#ifdef COMBUSTION_TERMINAL_HOST
    if (streams.outputIsConsole()) {
        choice.host = openTerminalHost(TerminalRole::screenAndKeys, error);
    } else if (streams.inputIsConsole()) {
        choice.host = openTerminalHost(TerminalRole::outputRedirected, error);
    } else {
        choice.host = std::make_unique<HeadlessHost>();
    }
#else
    if (streams.outputIsConsole() || streams.inputIsConsole()) {
        error = "cette version ne sait pas utiliser le terminal";
    } else {
        choice.host = std::make_unique<HeadlessHost>();
    }
#endif
    return choice;
}

}  // namespace app
