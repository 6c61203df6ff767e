// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/host_choice.h"

namespace app {

using namespace console::platform;

// Picks the front end with the lowest rank that fits the streams and the request, opens it, and
// returns its host with the streams the program is to use. Between equal ranks the earlier entry
// wins, because the comparison is strict. When the front end stands for the console on both
// handles, the streams are wrapped in a view that says so and passes the bytes on.
const FrontEnd* frontEndFor(std::span<const FrontEnd> frontEnds, const StandardStreams& streams,
                            const FrontEndRequest& request) {
    const FrontEnd* chosen = nullptr;
    for (const FrontEnd& frontEnd : frontEnds) {
        if ((chosen == nullptr || frontEnd.rank < chosen->rank) && frontEnd.fits(streams, request)) chosen = &frontEnd;
    }
    return chosen;
}

namespace {

// Handles 0 and 1 as the console, whatever the process's standard streams are.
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

HostChoice chooseHost(StandardStreams& streams, const FrontEndRequest& request, std::string& error) {
    HostChoice choice;
    choice.streams = &streams;
    const FrontEnd* frontEnd = frontEndFor(registeredFrontEnds(), streams, request);
    if (frontEnd == nullptr) {
        // What the build lacks: the window asked for, or a terminal on one of the handles.
        error = request.window ? "cette version ne sait pas ouvrir de fenêtre" : "cette version ne sait pas utiliser le terminal";
        return choice;
    }
    choice.frontEnd = frontEnd;
    // Opening can fail and leave host null while frontEnd is set, so callers must test host.
    choice.host = frontEnd->open(streams, error);
    if (frontEnd->consoleForBothHandles) {
        // The view keeps a reference to the given streams, which must outlive the choice.
        choice.ownedStreams = std::make_unique<ConsoleStreams>(streams);
        choice.streams = choice.ownedStreams.get();
    }
    return choice;
}

}  // namespace app
