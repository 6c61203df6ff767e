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
    // Adds this session's next rows after those added before, for good (with none, tries again
    // what could not be written); the message in French, once, when it cannot be written. The
    // cost is that of the rows added, not of the record.
    virtual std::optional<std::string> add(std::string_view rows) = 0;
    // The rows a stop by a signal is to add after those added, from now on, as such a stop would
    // record them (the equation on the screen); add() forgets them.
    virtual void keepForSignal(std::string_view rows) = 0;
};

// The record at `path`, whose first line is to be `headerLine`; nullptr, with the reason in French
// in `error`, when it is refused. The build links the one of its standard streams
// (openStandardStreams).
std::unique_ptr<RecordStore> openRecordStore(std::string path, std::string_view headerLine, std::string& error);

}  // namespace console::platform
