// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include <sys/types.h>

#include "console/platform/record_store.h"

namespace console::platform {

struct RecordSignalCopy;

// The file that keeps the teacher's record from one session to the next. It is read once at
// start; every update then writes it anew, atomically: the content of a temporary file in the
// same folder (made with O_EXCL, so never through a link planted in its place) is flushed to disk
// and renamed over the old file, and the folder is flushed, so that a kill or a power cut leaves
// the last complete version and never a cut one.
class RecordFile final : public RecordStore {
public:
    // Reads the file at `path` for a record whose first line is `headerLine`. A missing or empty
    // file starts a new record and an existing record keeps its rows, to which the session's are
    // added. Anything else (another file, a folder, a file that cannot be read) is refused: the
    // result is then the message in French, without the program's name, and nothing is written.
    static std::variant<RecordFile, std::string> open(std::string path, std::string_view headerLine);

    // Writes the file: what it held at start (or the header line), then `sessionRows`, all of this
    // session's rows so far. Nothing is written while the session has no rows, nor when they have
    // not changed since the last update. When the file cannot be written, the result is the
    // message in French, the first time only; the record is tried again at the next update.
    std::optional<std::string> update(std::string_view sessionRows) override;
    // The rows a stop by a signal is to leave in the file from now on: all of this session's rows
    // as such a stop would record them. The stop signals' handler writes them as update() does
    // (writeRecordForSignal), unless the file holds them already.
    void keepForSignal(std::string_view sessionRows) override;

    const std::string& path() const { return path_; }

    RecordFile(RecordFile&&) noexcept;
    RecordFile& operator=(RecordFile&&) noexcept;
    ~RecordFile() override;

private:
    RecordFile(std::string path, std::string kept, std::optional<mode_t> mode);
    // The error number of the first step that failed, or 0.
    int writeAtomically(std::string_view content);

    std::string path_;
    std::string kept_;  // the header line and the rows of earlier sessions
    std::optional<mode_t> mode_;  // the old file's permissions, kept by every new version
    std::string lastRows_;
    bool failureReported_ = false;
    unsigned temporaryCount_ = 0;  // tells this process's temporary files apart
    std::unique_ptr<RecordSignalCopy> signalCopy_;  // made at the first rows kept for a signal
};

// For the handler of a stop signal (SIGTERM, SIGINT, SIGHUP...), before the process ends: the rows
// that the last record file to keep some kept for a signal, written atomically as update() writes
// them, with system calls alone, so that it is safe in a signal handler. Nothing when there are
// none, or when the file holds them already.
void writeRecordForSignal() noexcept;

}  // namespace console::platform
