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

namespace console::platform {

namespace {

// A path as a message shows it: its control characters as \xNN, so that it cannot break the line.
std::string quoted(std::string_view path) {
    std::string shown = "« ";
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            static constexpr char digits[] = "0123456789ABCDEF";
            shown += "\\x";
            shown += digits[byte >> 4];
            shown += digits[byte & 0x0F];
        } else {
            shown += c;
        }
    }
    return shown + " »";
}

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    // Closes now, for the error that a write's last step may report only here.
    int close() {
        const int result = ::close(fd_);
        fd_ = -1;
        return result;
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

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t wrote = ::write(fd, bytes.data(), bytes.size());
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote < 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(wrote));
    }
    return true;
}

std::string folderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

}  // namespace

// What a stop signal's handler writes: the content and the names, made beforehand, since a
// handler may neither allocate nor format. Two versions, so that the one a handler may be reading
// is never the one being changed.
struct RecordSignalCopy {
    struct Version {
        std::string content;
        std::atomic<bool> onDisk{false};
    };
    std::string path;
    std::string folder;
    std::string temporary;
    bool keepsMode = false;
    mode_t mode = 0;
    std::array<Version, 2> versions;
    std::atomic<Version*> current{nullptr};
};

namespace {

std::atomic<RecordSignalCopy*> copyForSignal{nullptr};

}  // namespace

RecordFile::RecordFile(std::string path, std::string kept, std::optional<mode_t> mode)
    : path_(std::move(path)), kept_(std::move(kept)), mode_(mode) {}
RecordFile::RecordFile(RecordFile&&) noexcept = default;
RecordFile& RecordFile::operator=(RecordFile&&) noexcept = default;

RecordFile::~RecordFile() {
    RecordSignalCopy* ours = signalCopy_.get();
    copyForSignal.compare_exchange_strong(ours, nullptr);
}

std::variant<RecordFile, std::string> RecordFile::open(std::string path, std::string_view headerLine) {
    // Through a link to the record, the record itself is updated and the link kept.
    struct stat link{};
    if (::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
        const std::unique_ptr<char, decltype(&std::free)> target(::realpath(path.c_str(), nullptr), &std::free);
        if (target) path = target.get();
    }
    // Non-blocking, so that a named pipe given by mistake is refused rather than waited on.
    Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.get() < 0) {
        if (errno == ENOENT) return RecordFile(std::move(path), std::string(headerLine), std::nullopt);
        return "impossible de lire le bilan " + quoted(path) + " : " + std::strerror(errno);
    }
    struct stat status{};
    if (::fstat(file.get(), &status) != 0) {
        return "impossible de lire le bilan " + quoted(path) + " : " + std::strerror(errno);
    }
    if (S_ISDIR(status.st_mode)) return quoted(path) + " est un dossier, pas un fichier de bilan";
    if (!S_ISREG(status.st_mode)) return quoted(path) + " n'est pas un fichier ordinaire, pas un fichier de bilan";
    const auto mode = static_cast<mode_t>(status.st_mode & 07777);
    // The header first: a large file of something else is refused without reading it all.
    std::string content;
    if (!readInto(file.get(), content, headerLine.size())) {
        return "impossible de lire le bilan " + quoted(path) + " : " + std::strerror(errno);
    }
    if (content.empty()) return RecordFile(std::move(path), std::string(headerLine), mode);
    if (content != headerLine) {
        return quoted(path) + " n'est pas un fichier de bilan de combustion (sa première ligne n'est pas "
               "l'en-tête des bilans) : il n'est pas modifié";
    }
    if (!readInto(file.get(), content, std::string::npos)) {
        return "impossible de lire le bilan " + quoted(path) + " : " + std::strerror(errno);
    }
    // A last row cut short of its line end (an edit by hand) must not run into this session's.
    if (content.back() != '\n') content += "\r\n";
    return RecordFile(std::move(path), std::move(content), mode);
}

std::optional<std::string> RecordFile::update(std::string_view sessionRows) {
    if (sessionRows.empty()) return std::nullopt;
    keepForSignal(sessionRows);
    RecordSignalCopy::Version* kept = signalCopy_->current.load();
    if (sessionRows == lastRows_) {
        kept->onDisk.store(true);
        return std::nullopt;
    }
    const int error = writeAtomically(kept->content);
    if (error == 0) {
        lastRows_ = sessionRows;
        kept->onDisk.store(true);
        return std::nullopt;
    }
    if (failureReported_) return std::nullopt;
    failureReported_ = true;
    return "impossible d'écrire le bilan " + quoted(path_) + " : " + std::strerror(error) +
           " ; l'exercice continue sans lui";
}

void RecordFile::keepForSignal(std::string_view sessionRows) {
    if (sessionRows.empty()) return;
    if (!signalCopy_) {
        signalCopy_ = std::make_unique<RecordSignalCopy>();
        RecordSignalCopy& copy = *signalCopy_;
        copy.path = path_;
        copy.folder = folderOf(path_);
        copy.temporary = copy.folder + "/." + path_.substr(path_.find_last_of('/') + 1) + "." +
                         std::to_string(::getpid()) + ".signal.tmp";
        copy.keepsMode = mode_.has_value();
        copy.mode = mode_.value_or(0);
    }
    RecordSignalCopy& copy = *signalCopy_;
    RecordSignalCopy::Version* shown = copy.current.load();
    if (shown != nullptr && shown->content.size() == kept_.size() + sessionRows.size() &&
        std::string_view(shown->content).substr(kept_.size()) == sessionRows) {
        return;
    }
    RecordSignalCopy::Version& next = shown == &copy.versions[0] ? copy.versions[1] : copy.versions[0];
    next.content.assign(kept_);
    next.content += sessionRows;
    next.onDisk.store(false);
    copy.current.store(&next);
    copyForSignal.store(&copy);
}

void writeRecordForSignal() noexcept {
    const RecordSignalCopy* copy = copyForSignal.load();
    if (copy == nullptr) return;
    RecordSignalCopy::Version* version = copy->current.load();
    if (version == nullptr || version->onDisk.load()) return;
    const int savedErrno = errno;
    // A name left by an earlier stop of this process id, or planted: the name goes, not what it
    // may point to, and O_EXCL then makes a new file.
    ::unlink(copy->temporary.c_str());
    const int fd = ::open(copy->temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd >= 0) {
        bool written = (!copy->keepsMode || ::fchmod(fd, copy->mode) == 0) && writeAll(fd, version->content) &&
                       ::fsync(fd) == 0;
        written = ::close(fd) == 0 && written;
        if (written && ::rename(copy->temporary.c_str(), copy->path.c_str()) == 0) {
            const int directory = ::open(copy->folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (directory >= 0) {
                ::fsync(directory);
                ::close(directory);
            }
            version->onDisk.store(true);
        } else {
            ::unlink(copy->temporary.c_str());
        }
    }
    errno = savedErrno;
}

int RecordFile::writeAtomically(std::string_view content) {
    const std::string folder = folderOf(path_);
    const std::string name = path_.substr(path_.find_last_of('/') + 1);
    std::string temporary;
    int fd = -1;
    // O_EXCL with O_CREAT never opens an existing name, a link among them; a name already taken
    // is passed over for the next.
    for (int tries = 0; fd < 0 && tries < 100; ++tries) {
        temporary = folder + "/." + name + "." + std::to_string(::getpid()) + "." +
                    std::to_string(temporaryCount_++) + ".tmp";
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0 && errno != EEXIST) return errno;
    }
    if (fd < 0) return EEXIST;
    Descriptor file(fd);
    const auto fail = [&] {
        const int error = errno;
        ::unlink(temporary.c_str());
        return error;
    };
    if (mode_ && ::fchmod(file.get(), *mode_) != 0) return fail();
    if (!writeAll(file.get(), content) || ::fsync(file.get()) != 0 || file.close() != 0) return fail();
    if (::rename(temporary.c_str(), path_.c_str()) != 0) return fail();
    // The rename is on disk once the folder is. The file is in place already: a folder that
    // cannot be opened (no read permission) or flushed (EINVAL: a file system that makes it
    // durable its own way) is not a failure of the record.
    Descriptor directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory.get() >= 0 && ::fsync(directory.get()) != 0 && errno != EINVAL) return errno;
    return 0;
}

}  // namespace console::platform
