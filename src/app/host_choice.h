// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <span>
#include <string>

#include "console/platform/front_end.h"
#include "console/platform/host.h"
#include "console/platform/standard_streams.h"

namespace app {

// The registered front end for these standard streams and this request: the first, in rank
// order, that fits; nullptr when none does.
const console::platform::FrontEnd* frontEndFor(std::span<const console::platform::FrontEnd> frontEnds,
                                               const console::platform::StandardStreams& streams,
                                               const console::platform::FrontEndRequest& request);

struct HostChoice {
    const console::platform::FrontEnd* frontEnd = nullptr;  // the registered front end chosen
    std::unique_ptr<console::platform::Host> host;  // nullptr when none could be opened
    // The streams the program sees as its handles 0 and 1: the process's own, or, for a front end
    // that is the console whatever they are, a view of them that says so.
    console::platform::StandardStreams* streams = nullptr;
    std::unique_ptr<console::platform::StandardStreams> ownedStreams;
};

// The registered front end for these standard streams and this request, opened, or no host with
// a one-line reason in `error`.
HostChoice chooseHost(console::platform::StandardStreams& streams, const console::platform::FrontEndRequest& request,
                      std::string& error);

}  // namespace app
