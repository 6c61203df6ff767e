// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/platform/posix/record_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

#include "console/platform/posix/system_error_text.h"
#include "console/platform/utf8.h"

namespace console::platform {

namespace {

// A path as every message shows what comes from outside.
std::string quoted(std::string_view path) { return "« " + printableText(path) + " »"; }

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    Descriptor& operator=(Descriptor&& other) noexcept {
        if (fd_ >= 0) ::close(fd_);
        fd_ = other.release();
        return *this;
    }
    int get() const { return fd_; }
    int release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_;
};

// Reads up to `limit` more bytes onto `content`; false on a read error (errno says which).
bool readInto(int fd, std::string& content, std::size_t limit) {
    char buffer[65536];
    while (limit > 0) {
        const ssize_t got = ::read(fd, buffer, std::min(sizeof buffer, limit));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return false;
        if (got == 0) break;
        content.append(buffer, static_cast<std::size_t>(got));
        limit -= static_cast<std::size_t>(got);
    }
    return true;
}

// Safe in a signal handler.
bool writeAll(int fd, const char* bytes, std::size_t size) {
    while (size > 0) {
        const ssize_t wrote = ::write(fd, bytes, size);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) {
            if (wrote == 0) errno = ENOSPC;
            return false;
        }
        bytes += wrote;
        size -= static_cast<std::size_t>(wrote);
    }
    return true;
}

// Adds `size` bytes at the end of the record, which holds `before` bytes, and flushes them; a
// write that fails half-way is cut back, so that the file never ends in part of a row. Safe in a
// signal handler; false with errno set.
bool appendWhole(int fd, off_t before, const char* bytes, std::size_t size) {
    if (size == 0) return true;
    if (writeAll(fd, bytes, size) && ::fsync(fd) == 0) return true;
    const int error = errno;
    while (::ftruncate(fd, before) != 0 && errno == EINTR) {
    }
    errno = error;
    return false;
}

// The folder is flushed once a name is made in it: a file system that makes names durable its
// own way (EINVAL) or a folder that cannot be read is no failure of the record.
void flushFolder(const char* folder) {
    const int directory = ::open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory < 0) return;
    ::fsync(directory);
    ::close(directory);
}

std::string folderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// The fields of one line (without its line end) split at `separator`, each unquoted as a
// spreadsheet quotes it; nothing when its quotes are not well formed.
std::optional<std::vector<std::string>> fieldsOf(std::string_view line, char separator) {
    std::vector<std::string> fields(1);
    bool inQuotes = false;
    bool afterQuotes = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (inQuotes) {
            if (c != '"') {
                fields.back() += c;
            } else if (i + 1 < line.size() && line[i + 1] == '"') {
                fields.back() += '"';
                ++i;
            } else {
                inQuotes = false;
                afterQuotes = true;
            }
        } else if (c == separator) {
            fields.emplace_back();
            afterQuotes = false;
        } else if (c == '"' && fields.back().empty() && !afterQuotes) {
            inQuotes = true;
        } else if (afterQuotes) {
            return std::nullopt;
        } else {
            fields.back() += c;
        }
    }
    if (inQuotes) return std::nullopt;
    return fields;
}

// The form of `line`, a file's first line without its LF, when it holds the columns of
// `headerLine`, as written here or as a spreadsheet saved it back; nothing when it does not.
std::optional<RecordForm> headerFormOf(std::string_view line, std::string_view headerLine) {
    constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";
    std::string_view columns = headerLine;
    if (columns.starts_with(byteOrderMark)) columns.remove_prefix(byteOrderMark.size());
    while (!columns.empty() && (columns.back() == '\n' || columns.back() == '\r')) columns.remove_suffix(1);
    if (line.starts_with(byteOrderMark)) line.remove_prefix(byteOrderMark.size());
    RecordForm form{.separator = ';', .lineEnd = "\n"};
    if (line.ends_with('\r')) {
        line.remove_suffix(1);
        form.lineEnd = "\r\n";
    }
    for (const char separator : {';', ','}) {
        const auto fields = fieldsOf(line, separator);
        if (!fields) continue;
        std::string joined;
        for (const std::string& field : *fields) {
            if (!joined.empty()) joined += ';';
            joined += field;
        }
        if (joined == columns) {
            form.separator = separator;
            return form;
        }
    }
    return std::nullopt;
}

// The form of a file that starts with `start` (its first bytes, the whole first line among them).
std::optional<RecordForm> formOfStart(std::string_view start, std::string_view headerLine) {
    const std::size_t lineEnd = start.find('\n');
    if (lineEnd == std::string_view::npos) return std::nullopt;
    return headerFormOf(start.substr(0, lineEnd), headerLine);
}

// Why the record cannot be made in its folder, said before anything starts; nothing when it can.
std::optional<std::string> folderRefusal(const std::string& path, const std::string& folder) {
    struct stat status{};
    if (::stat(folder.c_str(), &status) != 0) {
        if (errno == ENOENT) {
            return "le dossier " + quoted(folder) + " n'existe pas : le bilan " + quoted(path) + " ne peut pas y être écrit";
        }
        return "impossible d'utiliser le dossier " + quoted(folder) + " du bilan : " + systemErrorText(errno);
    }
    if (!S_ISDIR(status.st_mode)) {
        return quoted(folder) + " n'est pas un dossier : le bilan " + quoted(path) + " ne peut pas y être écrit";
    }
    // A new record is made in its folder, then named.
    if (::access(folder.c_str(), W_OK | X_OK) != 0) {
        return "impossible d'écrire le bilan " + quoted(path) + " dans le dossier " + quoted(folder) + " : " +
               systemErrorText(errno);
    }
    return std::nullopt;
}

// "/proc/self/fd/N", through which a file with no name is given one; made without allocating.
struct DescriptorPath {
    char text[32];
    explicit DescriptorPath(int fd) {
        static constexpr char prefix[] = "/proc/self/fd/";
        std::memcpy(text, prefix, sizeof prefix - 1);
        char digits[12];
        int count = 0;
        auto value = static_cast<unsigned>(fd);
        do {
            digits[count++] = static_cast<char>('0' + value % 10);
            value /= 10;
        } while (value != 0 && count < 11);
        std::size_t at = sizeof prefix - 1;
        while (count > 0) text[at++] = digits[--count];
        text[at] = '\0';
    }
};

}  // namespace

// What a stop signal's handler needs, made beforehand, since a handler may neither allocate nor
// format: the names, and what it would write. Two versions, so that the one a handler may be
// reading is never the one being changed.
struct RecordSignalCopy {
    struct Version {
        std::string content;            // what the file lacks, then the rows kept for a signal
        std::size_t unwrittenSize = 0;  // of which what add() is writing or will write
        int fd = -1;                    // the record once on disk, else -1
        off_t size = 0;                 // the record's size without `content`
        std::atomic<bool> written{false};
    };
    std::string path;
    std::string folder;
    std::string temporary;  // the handler's own, where no file with no name can be made
    std::array<Version, 2> versions;
    std::atomic<Version*> current{nullptr};
    // The temporary file add() is making, which a stop must not leave behind.
    std::array<char, 4096> addsTemporary{};
    std::atomic<bool> addsTemporaryExists{false};
};

namespace {

std::atomic<RecordSignalCopy*> copyForSignal{nullptr};

// A file with no name in `folder`, for a record made whole before it is named; -1 with errno set
// where the file system cannot make one.
int unnamedFile(const char* folder) { return ::open(folder, O_TMPFILE | O_WRONLY | O_CLOEXEC, 0644); }

// Gives the file with no name `fd` the record's name, which must still be free; false with errno.
bool nameFile(int fd, const char* path) {
    const DescriptorPath through(fd);
    return ::linkat(AT_FDCWD, through.text, AT_FDCWD, path, AT_SYMLINK_FOLLOW) == 0;
}

// Errors of O_TMPFILE where the file system, or the kernel, does not have it; ENOENT where /proc
// is missing for the link.
bool noUnnamedFiles(int error) { return error == EOPNOTSUPP || error == EISDIR || error == EINVAL || error == ENOENT; }

// The handler's own write of a record not yet on disk: `content` starts with the header line.
// When the record got its name meanwhile (add() had made it, and the signal came before it said
// so), the rows kept for the signal are added to it.
void createForSignal(const RecordSignalCopy& copy, const RecordSignalCopy::Version& version) {
    const char* content = version.content.data();
    const std::size_t size = version.content.size();
    const int fd = unnamedFile(copy.folder.c_str());
    bool named = false;
    int error = errno;
    if (fd >= 0) {
        named = writeAll(fd, content, size) && ::fsync(fd) == 0 && nameFile(fd, copy.path.c_str());
        error = errno;
        ::close(fd);
    }
    if (!named && error != EEXIST && !noUnnamedFiles(error)) return;
    if (!named && error != EEXIST) {
        // A name left by an earlier stop of this process id, or planted: the name goes, not what
        // it may point to, and O_EXCL then makes a new file.
        ::unlink(copy.temporary.c_str());
        const int temporary = ::open(copy.temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (temporary < 0) return;
        named = writeAll(temporary, content, size) && ::fsync(temporary) == 0;
        named = ::close(temporary) == 0 && named && ::link(copy.temporary.c_str(), copy.path.c_str()) == 0;
        error = errno;
        ::unlink(copy.temporary.c_str());
    }
    if (!named && error == EEXIST) {
        // Made by add() already, holding what it had to write: the rest after it.
        const int fd2 = ::open(copy.path.c_str(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC);
        if (fd2 < 0) return;
        struct stat status {};
        if (::fstat(fd2, &status) == 0 && status.st_size == static_cast<off_t>(version.unwrittenSize)) {
            appendWhole(fd2, status.st_size, content + version.unwrittenSize, size - version.unwrittenSize);
        }
        ::close(fd2);
        return;
    }
    if (named) flushFolder(copy.folder.c_str());
}

}  // namespace

RecordFile::RecordFile(std::string path, std::string_view header, std::string prefix, int fd, off_t size, RecordForm form)
    : path_(std::move(path)),
      unwritten_(std::move(prefix)),
      prefixSize_(unwritten_.size()),
      header_(header),
      fd_(fd),
      size_(size),
      form_(form) {}
RecordFile::RecordFile(RecordFile&& other) noexcept
    : path_(std::move(other.path_)),
      unwritten_(std::move(other.unwritten_)),
      prefixSize_(other.prefixSize_),
      rowsWaiting_(other.rowsWaiting_),
      header_(std::move(other.header_)),
      writtenRows_(std::move(other.writtenRows_)),
      signalRows_(std::move(other.signalRows_)),
      fd_(std::exchange(other.fd_, -1)),
      size_(other.size_),
      failureReported_(other.failureReported_),
      temporaryCount_(other.temporaryCount_),
      form_(other.form_),
      signalCopy_(std::move(other.signalCopy_)) {}

RecordFile& RecordFile::operator=(RecordFile&& other) noexcept {
    if (this == &other) return *this;
    RecordSignalCopy* ours = signalCopy_.get();
    copyForSignal.compare_exchange_strong(ours, nullptr);
    if (fd_ >= 0) ::close(fd_);
    path_ = std::move(other.path_);
    unwritten_ = std::move(other.unwritten_);
    prefixSize_ = other.prefixSize_;
    rowsWaiting_ = other.rowsWaiting_;
    header_ = std::move(other.header_);
    writtenRows_ = std::move(other.writtenRows_);
    signalRows_ = std::move(other.signalRows_);
    fd_ = std::exchange(other.fd_, -1);
    size_ = other.size_;
    failureReported_ = other.failureReported_;
    temporaryCount_ = other.temporaryCount_;
    form_ = other.form_;
    signalCopy_ = std::move(other.signalCopy_);
    return *this;
}

RecordFile::~RecordFile() {
    RecordSignalCopy* ours = signalCopy_.get();
    copyForSignal.compare_exchange_strong(ours, nullptr);
    if (fd_ >= 0) ::close(fd_);
}

std::variant<RecordFile, std::string> RecordFile::open(std::string path, std::string_view headerLine) {
    // Through a link to the record, the record itself is updated and the link kept.
    struct stat link{};
    if (::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
        const std::unique_ptr<char, decltype(&std::free)> target(::realpath(path.c_str(), nullptr), &std::free);
        if (target) path = target.get();
    }
    if (auto refusal = folderRefusal(path, folderOf(path))) return std::move(*refusal);
    // Non-blocking, so that a named pipe given by mistake is refused rather than waited on.
    Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.get() < 0) {
        if (errno == ENOENT) return RecordFile(std::move(path), headerLine, std::string(headerLine), -1, 0);
        return "impossible de lire le bilan " + quoted(path) + " : " + systemErrorText(errno);
    }
    struct stat status{};
    if (::fstat(file.get(), &status) != 0) {
        return "impossible de lire le bilan " + quoted(path) + " : " + systemErrorText(errno);
    }
    if (S_ISDIR(status.st_mode)) return quoted(path) + " est un dossier, pas un fichier de bilan";
    if (!S_ISREG(status.st_mode)) return quoted(path) + " n'est pas un fichier ordinaire, pas un fichier de bilan";
    // The first line first: a large file of something else is refused without reading it all.
    // A spreadsheet's quotes make it longer than ours, by two bytes a column at most.
    std::string content;
    if (!readInto(file.get(), content, 2 * headerLine.size() + 64)) {
        return "impossible de lire le bilan " + quoted(path) + " : " + systemErrorText(errno);
    }
    const std::optional<RecordForm> form = formOfStart(content, headerLine);
    if (!content.empty() && !form) {
        return quoted(path) + " n'est pas un fichier de bilan de combustion (sa première ligne n'est pas "
               "l'en-tête des bilans) : il n'est pas modifié";
    }
    // A record its owner made read-only, or one this user may not write (another user's), is
    // left as it is, even to root, who could write it all the same.
    const int writable = (status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0
                             ? -1
                             : ::open(path.c_str(), O_WRONLY | O_APPEND | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (writable < 0) {
        const int error = (status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 ? EACCES : errno;
        return "impossible d'ajouter au bilan " + quoted(path) + " : " + systemErrorText(error) +
               " ; il n'est pas modifié";
    }
    Descriptor record(writable);
    struct stat opened{};
    if (::fstat(record.get(), &opened) != 0 || opened.st_ino != status.st_ino || opened.st_dev != status.st_dev) {
        return "impossible de lire le bilan " + quoted(path) + " : il a changé pendant sa lecture";
    }
    if (content.empty()) return RecordFile(std::move(path), headerLine, std::string(headerLine), record.release(), 0);
    // The last byte: a last row cut short of its line end (an edit by hand) must not run into
    // this session's.
    char last = '\n';
    if (::pread(file.get(), &last, 1, opened.st_size - 1) != 1) {
        return "impossible de lire le bilan " + quoted(path) + " : " + systemErrorText(errno);
    }
    return RecordFile(std::move(path), headerLine, last == '\n' ? "" : std::string(form->lineEnd), record.release(),
                      opened.st_size, *form);
}

namespace {

// Rows from one form to another: since every field that holds "," or ";" is quoted, the
// separators and line ends outside quotes are all there is to change.
std::string inForm(std::string_view rows, RecordForm from, RecordForm to) {
    std::string converted;
    converted.reserve(rows.size());
    bool quotedField = false;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const char c = rows[i];
        if (c == '"') quotedField = !quotedField;
        if (quotedField) {
            converted += c;
        } else if (c == from.separator) {
            converted += to.separator;
        } else if (rows.substr(i).starts_with(from.lineEnd)) {
            converted += to.lineEnd;
            i += from.lineEnd.size() - 1;
        } else {
            converted += c;
        }
    }
    return converted;
}

}  // namespace

std::optional<std::string> RecordFile::add(std::string_view rows) {
    std::string converted;
    if (form_ != RecordForm{}) {
        converted = inForm(rows, RecordForm{}, form_);
        rows = converted;
    }
    signalRows_.clear();
    if (!rows.empty()) {
        unwritten_ += rows;
        rowsWaiting_ = true;
    }
    publishForSignal();
    if (!rowsWaiting_) return std::nullopt;
    const int error = writeOut();
    publishForSignal();
    if (error == 0) return std::nullopt;
    if (failureReported_) return std::nullopt;
    failureReported_ = true;
    return "impossible d'écrire le bilan " + quoted(path_) + " : " + systemErrorText(error) +
           " ; l'exercice continue sans lui";
}

void RecordFile::keepForSignal(std::string_view rows) {
    std::string converted;
    if (form_ != RecordForm{}) {
        converted = inForm(rows, RecordForm{}, form_);
        rows = converted;
    }
    if (rows == signalRows_ && signalCopy_) return;
    signalRows_.assign(rows);
    publishForSignal();
}

void RecordFile::publishForSignal() {
    if (!signalCopy_) {
        if (!rowsWaiting_ && signalRows_.empty()) return;
        signalCopy_ = std::make_unique<RecordSignalCopy>();
        RecordSignalCopy& copy = *signalCopy_;
        copy.path = path_;
        copy.folder = folderOf(path_);
        copy.temporary = copy.folder + "/." + path_.substr(path_.find_last_of('/') + 1) + "." +
                         std::to_string(::getpid()) + ".signal.tmp";
    }
    RecordSignalCopy& copy = *signalCopy_;
    RecordSignalCopy::Version* shown = copy.current.load();
    RecordSignalCopy::Version& next = shown == &copy.versions[0] ? copy.versions[1] : copy.versions[0];
    // Only what a stop would add: the line end or header alone adds nothing.
    next.content.clear();
    if (rowsWaiting_ || !signalRows_.empty()) {
        next.content.assign(unwritten_);
        next.content += signalRows_;
    }
    next.unwrittenSize = rowsWaiting_ ? unwritten_.size() : 0;
    next.fd = fd_;
    next.size = size_;
    next.written.store(false);
    copy.current.store(&next);
    copyForSignal.store(&copy);
}

void writeRecordForSignal() noexcept {
    const RecordSignalCopy* copy = copyForSignal.load();
    if (copy == nullptr) return;
    const int savedErrno = errno;
    // The temporary file of a write this stop cuts short.
    if (copy->addsTemporaryExists.load()) ::unlink(copy->addsTemporary.data());
    RecordSignalCopy::Version* version = copy->current.load();
    if (version != nullptr && !version->content.empty() && !version->written.exchange(true)) {
        if (version->fd < 0) {
            createForSignal(*copy, *version);
        } else {
            // add() may have written its rows already, and not yet said so: the file's size tells.
            struct stat status {};
            if (::fstat(version->fd, &status) == 0) {
                std::size_t from = 0;
                off_t before = version->size;
                if (status.st_size == version->size + static_cast<off_t>(version->unwrittenSize)) {
                    from = version->unwrittenSize;
                    before = status.st_size;
                } else if (status.st_size != version->size) {
                    while (::ftruncate(version->fd, version->size) != 0 && errno == EINTR) {
                    }
                }
                appendWhole(version->fd, before, version->content.data() + from, version->content.size() - from);
            }
        }
    }
    errno = savedErrno;
}

int RecordFile::findAgain() {
    // This session's rows, in the record's own form, whatever form the old file had.
    std::string rows = inForm(std::string_view(unwritten_).substr(prefixSize_), form_, RecordForm{});
    form_ = RecordForm{};
    ::close(fd_);
    fd_ = -1;
    size_ = 0;
    // Until a record is found there, one to make again, with this session's rows, where the name
    // is free: removed, or taken by something else that is left alone.
    unwritten_ = header_ + writtenRows_ + rows;
    prefixSize_ = header_.size();
    writtenRows_.clear();
    Descriptor found(::open(path_.c_str(), O_RDWR | O_APPEND | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC));
    if (found.get() < 0) return errno == ENOENT ? 0 : errno;
    // Replaced, by a spreadsheet that saves a new file say: the rows go after what it holds,
    // provided it is a record still.
    struct stat status{};
    std::string start(2 * header_.size() + 64, '\0');
    if (::fstat(found.get(), &status) != 0 || !S_ISREG(status.st_mode)) return EEXIST;
    if ((status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return EACCES;
    const ssize_t got = status.st_size == 0 ? 0 : ::pread(found.get(), start.data(), start.size(), 0);
    if (got < 0) return errno;
    start.resize(static_cast<std::size_t>(got));
    const std::optional<RecordForm> form = formOfStart(start, header_);
    if (got != 0 && !form) return EEXIST;
    char last = '\n';
    if (got != 0 && ::pread(found.get(), &last, 1, status.st_size - 1) != 1) return errno;
    if (form) form_ = *form;
    const std::string prefix = got == 0 ? header_ : last == '\n' ? "" : std::string(form_.lineEnd);
    writtenRows_.assign(unwritten_, header_.size(), unwritten_.size() - header_.size() - rows.size());
    if (form_ != RecordForm{}) rows = inForm(rows, RecordForm{}, form_);
    unwritten_ = prefix + rows;
    prefixSize_ = prefix.size();
    fd_ = found.release();
    size_ = status.st_size;
    return 0;
}

int RecordFile::writeOut() {
    if (fd_ >= 0) {
        // Removed or replaced since it was opened: rows added to the file that is gone would be
        // lost with it.
        struct stat status{};
        if (::fstat(fd_, &status) == 0 && status.st_nlink == 0) {
            if (const int error = findAgain()) return error;
        }
    }
    if (fd_ >= 0) {
        if (!appendWhole(fd_, size_, unwritten_.data(), unwritten_.size())) return errno;
        size_ += static_cast<off_t>(unwritten_.size());
        writtenRows_ += inForm(std::string_view(unwritten_).substr(prefixSize_), form_, RecordForm{});
        unwritten_.clear();
        prefixSize_ = 0;
        rowsWaiting_ = false;
        return 0;
    }
    // A record not yet on disk is made whole, then named.
    const std::string folder = folderOf(path_);
    Descriptor made(unnamedFile(folder.c_str()));
    if (made.get() >= 0) {
        if (!writeAll(made.get(), unwritten_.data(), unwritten_.size()) || ::fsync(made.get()) != 0) return errno;
        if (!nameFile(made.get(), path_.c_str())) {
            if (!noUnnamedFiles(errno)) return errno;
            ::close(made.release());
        }
    } else if (!noUnnamedFiles(errno)) {
        return errno;
    }
    if (made.get() < 0) {
        // No file with no name here: a hidden temporary file, linked to the name, then removed.
        // O_EXCL with O_CREAT never opens an existing name, a link among them; a name already
        // taken is passed over for the next.
        const std::string name = path_.substr(path_.find_last_of('/') + 1);
        std::string temporary;
        int fd = -1;
        for (int tries = 0; fd < 0 && tries < 100; ++tries) {
            temporary = folder + "/." + name + "." + std::to_string(::getpid()) + "." +
                        std::to_string(temporaryCount_++) + ".tmp";
            if (temporary.size() >= std::tuple_size_v<decltype(RecordSignalCopy::addsTemporary)>) return ENAMETOOLONG;
            std::memcpy(signalCopy_->addsTemporary.data(), temporary.c_str(), temporary.size() + 1);
            fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
            if (fd >= 0) signalCopy_->addsTemporaryExists.store(true);
            if (fd < 0 && errno != EEXIST) return errno;
        }
        if (fd < 0) return EEXIST;
        const Descriptor temporaryFile(fd);
        const bool named = writeAll(fd, unwritten_.data(), unwritten_.size()) && ::fsync(fd) == 0 &&
                           ::link(temporary.c_str(), path_.c_str()) == 0;
        const int error = errno;
        ::unlink(temporary.c_str());
        signalCopy_->addsTemporaryExists.store(false);
        if (!named) return error;
        made = Descriptor(::open(path_.c_str(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC));
        if (made.get() < 0) return errno;
    }
    flushFolder(folder.c_str());
    if (::fcntl(made.get(), F_SETFL, O_APPEND) != 0) return errno;
    fd_ = made.release();
    size_ = static_cast<off_t>(unwritten_.size());
    writtenRows_ += inForm(std::string_view(unwritten_).substr(prefixSize_), form_, RecordForm{});
    unwritten_.clear();
    prefixSize_ = 0;
    rowsWaiting_ = false;
    return 0;
}

}  // namespace console::platform
