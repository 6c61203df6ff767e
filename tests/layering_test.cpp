// SPDX-License-Identifier: GPL-3.0-or-later
// The shape of the source tree: every include goes to the file's own layer or one below it; a
// front end includes only the platform, the machine and itself, and only the app includes a front end.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// From the top down. A folder's files belong to the first entry that is a prefix of their path
// (relative to src/); the files directly in console/ are the console aggregate, which holds the
// services. The drill stands above the whole console: nothing under console/ knows it.
struct Layer {
    const char* folder;
    int rank;
};
constexpr Layer layers[] = {
    {"app/", 9},
    {"drill/", 8},
    {"console/frame/", 7},
    {"console/screen/", 5},
    {"console/numbers/", 5},
    {"console/keyboard/", 5},
    {"console/failure/", 4},
    {"console/machine/", 3},
};
constexpr int consoleRank = 6;
constexpr int machineRank = 3;
constexpr int platformRank = 1;
constexpr int appRank = 9;

// The folders of console/platform/ that are not front ends: parts that front ends share.
constexpr const char* sharedParts[] = {"picture", "posix"};

struct Place {
    int rank = 0;
    std::string host;    // the front end's folder, for a file of one
    std::string shared;  // the shared part's folder, for a file of one
};

std::optional<Place> placeOf(const std::string& path) {
    for (const Layer& layer : layers) {
        if (path.rfind(layer.folder, 0) == 0) return Place{layer.rank, "", ""};
    }
    const std::string platform = "console/platform/";
    if (path.rfind(platform, 0) == 0) {
        const std::string rest = path.substr(platform.size());
        const auto slash = rest.find('/');
        if (slash == std::string::npos) return Place{platformRank, "", ""};
        const std::string folder = rest.substr(0, slash);
        for (const char* shared : sharedParts) {
            if (folder == shared) return Place{platformRank, "", folder};
        }
        return Place{platformRank, folder, ""};
    }
    if (path.rfind("console/", 0) == 0 && path.find('/', 8) == std::string::npos) {
        return Place{consoleRank, "", ""};
    }
    return std::nullopt;
}

// Why `from` may not include `to`, or nothing when it may.
std::optional<std::string> violation(const std::string& from, const std::string& to) {
    const auto source = placeOf(from);
    const auto target = placeOf(to);
    if (!source) return from + " is in no layer of the table";
    if (!target) return to + " is in no layer of the table";
    if (!target->host.empty()) {
        if (source->rank == appRank || source->host == target->host) return std::nullopt;
        return from + " includes the front end " + to + " (only the app may)";
    }
    if (!target->shared.empty()) {
        if (source->rank == appRank || !source->host.empty() || source->shared == target->shared) return std::nullopt;
        return from + " includes " + to + ", a part shared by the front ends (only they and the app may)";
    }
    // A front end and a shared part work on the emulated machine and know nothing above it.
    if (!source->host.empty() || !source->shared.empty()) {
        if (target->rank <= machineRank) return std::nullopt;
        return from + " (a front end or a part they share) includes " + to + ", which is above the machine";
    }
    if (target->rank > source->rank) return from + " includes " + to + ", a layer above its own";
    return std::nullopt;
}

TEST(Layering, TheRuleItself) {
    struct Case {
        const char* from;
        const char* to;
        bool allowed;
    };
    const Case cases[] = {
        {"drill/quiz/quiz_driver.cpp", "console/screen/text_screen.h", true},
        {"console/screen/text_screen.cpp", "console/frame/stops.h", false},
        {"console/numbers/single.cpp", "console/failure/failure.h", true},
        {"console/failure/failure.cpp", "console/screen/text_screen.h", false},
        // The console aggregate holds the services, which never include it; the drill and the
        // frame are handed it.
        {"console/console.h", "console/keyboard/key_source.h", true},
        {"drill/quiz/quiz_state.h", "console/console.h", true},
        {"console/frame/program_frame.h", "console/console.h", true},
        {"console/screen/text_screen.cpp", "console/console.h", false},
        {"console/keyboard/read_number.cpp", "console/console.h", false},
        {"console/numbers/random_source.cpp", "console/console.h", false},
        // Nothing under console/ includes the drill; the drill uses the whole console.
        {"console/console.h", "drill/quiz/quiz_state.h", false},
        {"console/frame/program_frame.cpp", "drill/drill.h", false},
        {"console/keyboard/read_number.h", "drill/report/drill_report.h", false},
        {"console/numbers/random_source.cpp", "drill/series.h", false},
        {"console/machine/pc.cpp", "drill/record/session_record.h", false},
        {"drill/report/drill_report.h", "console/keyboard/entry_listener.h", true},
        {"drill/report/drill_report.h", "console/frame/stop_listener.h", true},
        {"drill/record/session_record.h", "console/platform/clock.h", true},
        {"app/main.cpp", "drill/drill.h", true},
        // The emulated machine stands on the platform, under the failures and the services.
        {"console/machine/pc.h", "console/platform/host.h", true},
        {"console/keyboard/key_source.h", "console/machine/pc.h", true},
        {"console/machine/pc.cpp", "console/console.h", false},
        {"console/machine/video_adapter.cpp", "console/failure/failure.h", false},
        {"console/platform/host.h", "console/machine/pc.h", false},
        // Only the app includes a front end.
        {"app/main.cpp", "console/platform/terminal/terminal_host.h", true},
        {"console/frame/stops.cpp", "console/platform/terminal/terminal_host.h", false},
        {"drill/teacher_side.cpp", "console/platform/web/web_host.h", false},
        {"console/machine/pc.cpp", "console/platform/headless/headless_host.h", false},
        {"console/platform/picture/picture.cpp", "console/platform/window/window_layout.h", false},
        // A front end includes the platform, the machine, the shared parts and itself: no drill
        // header, no console service.
        {"console/platform/terminal/terminal_host.cpp", "console/platform/terminal/key_decoder.h", true},
        {"console/platform/terminal/terminal_host.cpp", "console/machine/pc.h", true},
        {"console/platform/web/web_host.cpp", "console/platform/side_channel.h", true},
        {"console/platform/window/window_host.cpp", "console/platform/picture/picture.h", true},
        {"console/platform/window/window_host.cpp", "console/platform/terminal/terminal_colors.h", false},
        {"console/platform/terminal/terminal_host.cpp", "console/screen/text_screen.h", false},
        {"console/platform/web/web_host.cpp", "drill/report/drill_observer.h", false},
        {"console/platform/web/web_host.cpp", "app/host_choice.h", false},
        // A shared part includes the platform, the machine and itself, and only the front ends and
        // the app include it.
        {"app/host_choice.cpp", "console/platform/posix/posix_streams.h", true},
        {"console/platform/picture/picture.cpp", "console/machine/video_adapter.h", true},
        {"console/platform/picture/picture.cpp", "console/screen/display_mode.h", false},
        {"console/platform/posix/record_file.cpp", "drill/record/record_csv.h", false},
        {"console/platform/posix/posix_streams.cpp", "console/platform/picture/picture.h", false},
        {"console/frame/stops.cpp", "console/platform/posix/posix_streams.h", false},
        {"tools/new_folder.cpp", "drill/quiz/quiz_state.h", false},
    };
    for (const Case& c : cases) EXPECT_EQ(!violation(c.from, c.to).has_value(), c.allowed) << c.from << " -> " << c.to;
}

TEST(Layering, EveryIncludeOfTheSourcesGoesDownward) {
    const fs::path sources = fs::path(COMBUSTION_SOURCE_DIR) / "src";
    ASSERT_TRUE(fs::is_directory(sources)) << sources;
    const std::regex include(R"(^\s*#\s*include\s*"([^"]+)\")");
    int includes = 0;
    for (const auto& entry : fs::recursive_directory_iterator(sources)) {
        const auto extension = entry.path().extension();
        if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h")) continue;
        const std::string from = fs::relative(entry.path(), sources).generic_string();
        std::ifstream file(entry.path());
        std::string line;
        while (std::getline(file, line)) {
            std::smatch match;
            if (!std::regex_search(line, match, include)) continue;
            ++includes;
            if (const auto why = violation(from, match[1].str())) ADD_FAILURE() << *why;
        }
    }
    EXPECT_GT(includes, 100) << "the sources were found and read";
}

}  // namespace
