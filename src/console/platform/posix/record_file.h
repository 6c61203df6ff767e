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

// How a record file writes its rows: the separator between fields and the line end, ";" and CR LF
// as the program writes them, or what a spreadsheet that saved the file back chose.
struct RecordForm {
    char separator = ';';
    std::string_view lineEnd = "\r\n";
    friend bool operator==(const RecordForm&, const RecordForm&) = default;
};

// The file that keeps the teacher's record from one session to the next. It is checked once at
// start; each solved equation's row is then added at its end by one write, flushed to disk, so
// that a session costs the same for every equation however long the file grows. The file holds
// a whole record at every moment: a record not yet on disk is made whole in a file with no name
// (O_TMPFILE), flushed, then given its name, which never replaces anything; a write that fails
// half-way is cut back to the rows before it. No temporary name is left in the folder by any
// stop, SIGKILL included, but where the folder's file system cannot make a file with no name
// (then a hidden temporary file, made with O_EXCL, is linked to the name and removed).
class RecordFile final : public RecordStore {
public:
    // Checks the file at `path` for a record whose first line is `headerLine` (a byte-order mark,
    // the columns' names between ";" and CR LF). A missing or empty file starts a new record and
    // an existing record keeps its rows, after which the session's are added. A record that a
    // spreadsheet saved back is one too: its first line may lack the mark, have its names quoted,
    // "," between them or a bare LF at its end, and the session's rows then take the file's own
    // separator and line end. Anything else (another file, a folder, a file that cannot be read,
    // a file the user may not write, read-only by its mode or another user's, a folder that is
    // missing or cannot be written) is refused: the result is then the message in French, without
    // the program's name, and the file is left as it was.
    static std::variant<RecordFile, std::string> open(std::string path, std::string_view headerLine);

    // Adds `rows` after those already added, for good; with none, tries again the rows that could
    // not be written. When the file cannot be written, the result is the message in French, the
    // first time only; the rows wait for the next call.
    std::optional<std::string> add(std::string_view rows) override;
    // The rows a stop by a signal is to add after those added, from now on (the equation on the
    // screen as such a stop records it); add() forgets them. The stop signals' handler writes
    // them, with any rows still waiting (writeRecordForSignal).
    void keepForSignal(std::string_view rows) override;

    const std::string& path() const { return path_; }

    RecordFile(RecordFile&&) noexcept;
    RecordFile& operator=(RecordFile&&) noexcept;
    ~RecordFile() override;

private:
    RecordFile(std::string path, std::string_view header, std::string prefix, int fd, off_t size,
               RecordForm form = {});
    // The record removed or replaced since it was opened: the file its name now leads to, or
    // none; the error number, or 0.
    int findAgain();
    // Writes what waits, making the file if it is not there yet; the error number, or 0.
    int writeOut();
    // What a stop by a signal would write now, handed to the handler.
    void publishForSignal();

    std::string path_;
    // What the file still lacks: the header line of a record not yet on disk, the line end of a
    // last row cut short, the rows not yet written.
    std::string unwritten_;
    std::size_t prefixSize_ = 0;  // of which the header line or the line end, before the rows
    bool rowsWaiting_ = false;
    std::string header_;
    // This session's rows in the file, should it be removed meanwhile, in the record's own form.
    std::string writtenRows_;
    std::string signalRows_;
    int fd_ = -1;      // the record, open to add to it, once it is on disk
    off_t size_ = 0;   // its size, all that was written in it
    bool failureReported_ = false;
    unsigned temporaryCount_ = 0;  // tells this process's temporary files apart
    RecordForm form_;  // the file's, in which unwritten_ and signalRows_ are kept
    std::unique_ptr<RecordSignalCopy> signalCopy_;
};

// For the handler of a stop signal (SIGTERM, SIGINT, SIGHUP...), before the process ends: the rows
// the last record file to keep some waits to write, and those it kept for a signal, added to the
// file as add() adds them, with system calls alone, so that it is safe in a signal handler; the
// temporary file of a write it stops is removed. Nothing when there are none.
void writeRecordForSignal() noexcept;

}  // namespace console::platform
