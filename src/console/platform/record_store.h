// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace console::platform {

// Where the teacher's record is kept from one session to the next (--bilan): a file of the
// process's file system (posix/), or nowhere in a build that has none (the page).
class RecordStore {
public:
    virtual ~RecordStore() = default;
    // Brings the store up to date with all of this session's rows so far (nothing while there
    // are none); the message in French, once, when it cannot be written.
    virtual std::optional<std::string> update(std::string_view sessionRows) = 0;
    // The rows a stop by a signal is to leave in the store from now on, as such a stop would
    // record them.
    virtual void keepForSignal(std::string_view sessionRows) = 0;
};

// The record at `path`, whose first line is to be `headerLine`; nullptr, with the reason in French
// in `error`, when it is refused. The build links the one of its standard streams
// (openStandardStreams).
std::unique_ptr<RecordStore> openRecordStore(std::string path, std::string_view headerLine, std::string& error);

}  // namespace console::platform
