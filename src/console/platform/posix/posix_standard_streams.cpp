#include "console/platform/front_end.h"
#include "console/platform/posix/posix_streams.h"

namespace console::platform {

// The process's own standard streams, for every build but the browser's.
std::unique_ptr<StandardStreams> posixStandardStreams(const FrontEndRequest& request) {
    auto streams = std::make_unique<PosixStreams>();
    if (!request.window) streams->checkOutputWritable();
    return streams;
}

}  // namespace console::platform
