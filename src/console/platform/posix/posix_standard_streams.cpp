// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/platform/front_end.h"
#include "console/platform/posix/posix_streams.h"
#include "console/platform/posix/record_file.h"

namespace console::platform {

// The process's own standard streams, for every build but the browser's.
std::unique_ptr<StandardStreams> posixStandardStreams(const FrontEndRequest& request) {
    auto streams = std::make_unique<PosixStreams>();
    // Without a window, an unwritable output throws ProgramStop here; as the stack unwinds, the
    // destructor of the streams writes the failure line to standard error.
    if (!request.window) streams->checkOutputWritable();
    return streams;
}

// Returns null with the refusal's text in error, or the opened store with error left as it was.
std::unique_ptr<RecordStore> posixRecordStore(std::string path, std::string_view headerLine, std::string& error) {
    std::variant<RecordFile, std::string> opened = RecordFile::open(std::move(path), headerLine);
    if (auto* refusal = std::get_if<std::string>(&opened)) {
        error = std::move(*refusal);
        return nullptr;
    }
    return std::make_unique<RecordFile>(std::move(std::get<RecordFile>(opened)));
}

}  // namespace console::platform
