#include "console/platform/window/picture_saving.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <fstream>

#include "console/platform/window/picture_png.h"

namespace console::platform {

namespace {

bool isFolder(const std::string& path) {
    struct stat info {};
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The user's pictures folder: XDG_PICTURES_DIR from the user-dirs file, else ~/Pictures, else ~.
std::string picturesFolder() {
    const char* homeValue = std::getenv("HOME");
    const std::string home = homeValue != nullptr ? homeValue : "";
    const char* configValue = std::getenv("XDG_CONFIG_HOME");
    const std::string config = configValue != nullptr && configValue[0] != '\0' ? configValue : home + "/.config";
    std::ifstream dirs(config + "/user-dirs.dirs");
    std::string line;
    while (std::getline(dirs, line)) {
        const std::string key = "XDG_PICTURES_DIR=\"";
        if (line.rfind(key, 0) != 0 || line.back() != '"') continue;
        std::string folder = line.substr(key.size(), line.size() - key.size() - 1);
        if (folder.rfind("$HOME", 0) == 0) folder = home + folder.substr(5);
        if (isFolder(folder)) return folder;
    }
    if (isFolder(home + "/Pictures")) return home + "/Pictures";
    return home;
}

}  // namespace

std::string savePictureFile(const Picture& picture) {
    const bool here = ::access(".", W_OK) == 0;
    const std::string folder = here ? "" : picturesFolder() + "/";
    char stamp[32];
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d-%H%M%S", &local);
    std::string path = folder + "combustion-" + stamp + ".png";
    for (int n = 2; ::access(path.c_str(), F_OK) == 0; ++n) {
        path = folder + "combustion-" + stamp + "-" + std::to_string(n) + ".png";
    }
    const bool saved = writePicturePng(path, picture);
    return saved ? "Combustion — image enregistrée : " + path
                 : "Combustion — image non enregistrée dans " + (here ? std::string(".") : folder);
}

}  // namespace console::platform
