#pragma once

#include <memory>
#include <string>

#include "console/platform/host.h"

namespace app {

// The front end for these standard streams, or nullptr with a one-line reason in `error`.
std::unique_ptr<console::platform::Host> chooseHost(const console::platform::StandardStreams& streams,
                                                    std::string& error);

}  // namespace app
