// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/platform/window/picture_saving.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <vector>

#include "console/platform/utf8.h"
#include "console/platform/window/picture_png.h"
#include "console/platform/window/window_layout.h"

namespace console::platform {

namespace {

bool isFolder(const std::string& path) {
    struct stat info {};
    // stat follows links, so a link to a folder counts as one.
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The user's pictures folder: XDG_PICTURES_DIR from the user-dirs file, else ~/Pictures, else ~.
std::string picturesFolder() {
    const char* homeValue = std::getenv("HOME");
    const std::string home = homeValue != nullptr ? homeValue : "";
    const char* configValue = std::getenv("XDG_CONFIG_HOME");
    // An empty XDG_CONFIG_HOME counts as unset.
    const std::string config = configValue != nullptr && configValue[0] != '\0' ? configValue : home + "/.config";
    std::ifstream dirs(config + "/user-dirs.dirs");
    std::string line;
    while (std::getline(dirs, line)) {
        const std::string key = "XDG_PICTURES_DIR=\"";
        // The prefix test comes first, so back() is not reached on an empty line.
        if (line.rfind(key, 0) != 0 || line.back() != '"') continue;
        std::string folder = line.substr(key.size(), line.size() - key.size() - 1);
        // With HOME at /home/eleve, "$HOME/Images" becomes /home/eleve/Images; the 5 is the length
        // of "$HOME".
        if (folder.rfind("$HOME", 0) == 0) folder = home + folder.substr(5);
        // A folder that is named but does not exist is passed over, and the search goes on to the
        // fallbacks below.
        if (isFolder(folder)) return folder;
    }
    if (isFolder(home + "/Pictures")) return home + "/Pictures";
    return home;
}

std::string currentFolder() {
    std::vector<char> buffer(4096);
    while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
        // Only ERANGE, a buffer too short for the path, is worth another try. The size doubles
        // from 4096 and the last try is with 1,048,576 bytes; after that, or on another error, "."
        // stands for the folder.
        if (errno != ERANGE || buffer.size() > 1'000'000) return ".";
        buffer.resize(buffer.size() * 2);
    }
    return buffer.data();
}

// A new file of that name, never through a link nor over what is there; -1 with errno set.
int createNewFile(const std::string& path) {
    // O_EXCL makes the check and the creation one step, so of two programs saving under the same
    // name only one gets the file; the other sees EEXIST.
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
}

}  // namespace

ScaledPicture scaledPicture(const Picture& picture, int width, int height) {
    ScaledPicture scaled;
    // At least one pixel each way, so a size of zero or less still gives a picture that can be
    // written.
    scaled.width = std::max(width, 1);
    scaled.height = std::max(height, 1);
    scaled.pixels.resize(static_cast<std::size_t>(scaled.width) * static_cast<std::size_t>(scaled.height));
    std::vector<int> columns(static_cast<std::size_t>(scaled.width));
    // The source column depends on x alone, so it is worked out once and reused for every row.
    for (int x = 0; x < scaled.width; ++x) columns[static_cast<std::size_t>(x)] = nearestSource(x, scaled.width, pictureWidth);
    for (int y = 0; y < scaled.height; ++y) {
        const std::uint32_t* source = &picture[static_cast<std::size_t>(nearestSource(y, scaled.height, pictureHeight) * pictureWidth)];
        std::uint32_t* target = &scaled.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(scaled.width)];
        for (int x = 0; x < scaled.width; ++x) target[x] = source[columns[static_cast<std::size_t>(x)]];
    }
    return scaled;
}

ScaledPicture scaledPicture(const Picture& picture, int factor, bool fourThirds) {
    // A factor below 1 counts as 1; factor 3 gives a width of three times pictureWidth.
    factor = std::max(factor, 1);
    return scaledPicture(picture, factor * pictureWidth, pictureAreaHeight(factor, fourThirds));
}

std::string savePictureFile(const ScaledPicture& picture) {
    // When the current folder is writable, `folder` stays empty and the file name is used as a
    // relative path.
    const bool here = ::access(".", W_OK) == 0;
    const std::string pictures = here ? "" : picturesFolder();
    const std::string folder = here ? "" : pictures + "/";
    char stamp[32];
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d-%H%M%S", &local);
    // The folder by its whole path, as a pupil finds it in the file manager, escaped as every
    // message escapes what comes from outside.
    const std::string shownFolder = printableText(here ? currentFolder() : pictures);
    // Made before the first attempt, as both failure exits below return it.
    const std::string failed = "Combustion — image non enregistrée dans " + shownFolder;
    std::string path = folder + "combustion-" + stamp + ".png";
    int fd = createNewFile(path);
    // Bounded, so that a folder full of those names cannot hold the window.
    for (int n = 2; fd < 0 && errno == EEXIST && n <= 1000; ++n) {
        // A taken name gets -2, -3 and so on up to -1000; an error other than EEXIST ends the
        // search at once, since another name would not help.
        path = folder + "combustion-" + stamp + "-" + std::to_string(n) + ".png";
        fd = createNewFile(path);
    }
    if (fd < 0) return failed;
    const bool written = writeRgbPngTo(fd, picture.pixels.data(), picture.width, picture.height);
    // Closed on its own line, whether or not the writing went well, so the descriptor is not
    // leaked; close can also report a write error that came late.
    const bool closed = ::close(fd) == 0;
    // Either failure removes the file, so no half-written picture is left under a name that looks
    // finished.
    if (!written || !closed) {
        ::unlink(path.c_str());
        return failed;
    }
    // `path` begins with `folder`, so cutting that length leaves the bare file name, with its
    // number if it got one.
    return "Combustion — image " + printableText(path.substr(folder.size())) + " enregistrée dans " + shownFolder;
}

}  // namespace console::platform
