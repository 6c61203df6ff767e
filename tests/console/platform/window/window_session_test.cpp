// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <cstdlib>
#include <thread>
#include <utility>
#include <vector>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <memory>
#include <string>

#include "app/command_line.h"
#include "console/frame/program_frame.h"
#include "console/machine/code_page_437.h"
#include "console/machine/pc.h"
#include "console/platform/posix/record_file.h"
#include "console/machine/scan_codes.h"
#include "console/platform/window/picture_saving.h"
#include "console/platform/window/window_host.h"
#include "drill/record/record_csv.h"
#include "console/screen/display_mode.h"
#include "console/screen/text_screen.h"
#include "drill/drill.h"
#include "drill/quiz/quiz_state.h"
#include "drill/report/side_channel_teller.h"
#include "drill/teacher_side.h"
#include "support/child_process.h"
#include "support/compound_draws.h"
#include "support/memory_streams.h"
#include "support/png_file.h"
#include "support/scripted_quiz.h"
#include "support/scripted_host.h"
#include "support/window_pixels.h"
#include "support/window_typist.h"

namespace console::platform {
FrontEnd windowFrontEnd();
}

namespace {

using namespace console;
using test_support::WindowTypist;

// A whole program in a window under SDL's dummy video driver, keys coming as SDL events.
class WindowSession : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        std::string error;
        window_ = platform::openWindowHost(platform::WindowOptions{}, error);
        ASSERT_NE(window_, nullptr) << error;
        typist_ = std::make_unique<WindowTypist>(*window_);
        pc_ = std::make_unique<machine::Pc>(*typist_, streams_);
        program_ = std::make_unique<Program>(*pc_);
        drill_ = std::make_unique<drill::Drill>(*program_);
    }
    void TearDown() override {
        drill_.reset();
        program_.reset();
        pc_.reset();
        typist_.reset();
        window_.reset();
    }

    std::string row(int r) const {
        std::string text;
        for (int column = 1; column <= pc_->video.columns(); ++column) {
            text += machine::utf8OfCodePage437(pc_->video.cell(r, column).character);
        }
        return text;
    }
    bool onTitle() const { return row(13).find("Flamivolbures") != std::string::npos; }
    bool onBravo() const { return row(18).find("BRAVO !") != std::string::npos; }
    bool atKeyPrompt() const {
        for (int r = 1; r <= 25; ++r) {
            if (row(r).find("Hit any key to return to system") != std::string::npos) return true;
        }
        return false;
    }
    // The right answer to the prompt the cursor stands after.
    std::string rightAnswer() const {
        const char slot = row(program_->console.screen.cursorRow)[0];
        const auto right = test_support::balancedCoefficients(std::stoi(row(11).substr(3, 2)), std::stoi(row(11).substr(7, 2)));
        return std::to_string(slot == 'a' ? right.a : slot == 'b' ? right.b : slot == 'c' ? right.c : right.d);
    }
    std::string frameDifference() {
        return test_support::frameDifference(window_->presenter(), pc_->video);
    }
    int run(const std::function<void(Console&)>& body = {}) {
        try {
            if (!body) return drill_->run();
            return program_->runUntilStop(body);
        } catch (const test_support::ScriptExhausted&) {
            ADD_FAILURE() << "the session waited for keys that never came";
            return -1;
        }
    }

    test_support::MemoryStreams streams_;
    std::unique_ptr<platform::WindowHost> window_;
    std::unique_ptr<WindowTypist> typist_;
    std::unique_ptr<machine::Pc> pc_;
    std::unique_ptr<Program> program_;
    std::unique_ptr<drill::Drill> drill_;
};

// Title, a key, the right answers, BRAVO, the next equation, Ctrl+Break, "*Break*", the key
// prompt, a key: status 0. The window shows every screen as the picture at three times its size.
TEST_F(WindowSession, APupilSolvesAnEquationThenBreaks) {
    int titles = 0;
    int bravos = 0;
    bool broke = false;
    bool prompted = false;
    std::string breakRow;
    typist_->onWait = [&] {
        if (atKeyPrompt()) {
            if (prompted) return;
            prompted = true;
            EXPECT_EQ(frameDifference(), "");
            for (int r = 1; r <= 25; ++r) {
                if (row(r).find("*Break*") != std::string::npos) breakRow = row(r);
            }
            WindowTypist::type("x");
        } else if (onTitle()) {
            if (titles++ > 0) return;
            EXPECT_EQ(frameDifference(), "") << "the title";
            int width = 0;
            int height = 0;
            window_->presenter().readFrame(width, height);
            EXPECT_EQ(width, 960);
            EXPECT_EQ(height, 600);
            WindowTypist::type(" ");
        } else if (onBravo()) {
            if (bravos++ > 0) return;
            EXPECT_EQ(frameDifference(), "") << "BRAVO";
            WindowTypist::press(SDL_SCANCODE_SPACE, SDLK_SPACE, KMOD_NONE, " ");
        } else if (bravos == 0) {
            WindowTypist::type(rightAnswer() + "\r");
        } else if (!broke) {
            broke = true;
            WindowTypist::type("12");
            WindowTypist::press(SDL_SCANCODE_PAUSE, SDLK_PAUSE, KMOD_LCTRL);
        }
    };
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(titles, 1);
    EXPECT_EQ(bravos, 1);
    EXPECT_TRUE(prompted);
    EXPECT_NE(breakRow.find("12*Break*"), std::string::npos) << breakRow;
}

// F12 shows the explanations beside the picture after a wrong c, the picture keeping its pixels
// and its factor, the window wider by the panel; F12 again takes it away.
TEST_F(WindowSession, F12ShowsTheExplanationsBesideThePictureUnchanged) {
    drill::SideChannelTeller teller(*window_->sideChannel());
    drill_->report.addObserver(teller);
    int step = 0;
    std::vector<std::uint32_t> alone;
    const auto frame = [&](int& width, int& height) { return window_->presenter().readFrame(width, height); };
    typist_->onWait = [&] {
        int width = 0;
        int height = 0;
        if (atKeyPrompt()) {
            if (step++ == 6) WindowTypist::type("x");
            return;
        }
        const std::string prompt = row(program_->console.screen.cursorRow).substr(0, 3);
        if (step == 0 && onTitle()) {
            ++step;
            WindowTypist::type(" ");
        } else if (step == 1 && prompt.starts_with("a=")) {
            ++step;
            WindowTypist::type(rightAnswer() + "\r");
        } else if (step == 2 && prompt.starts_with("c=")) {
            ++step;
            WindowTypist::type(std::to_string(std::stoi(rightAnswer()) + 1) + "\r");
        } else if (step == 3 && (prompt.starts_with("d=") || prompt.starts_with("b="))) {
            WindowTypist::type(rightAnswer() + "\r");
        } else if (step == 3 && prompt.starts_with("c=")) {
            // Checked: c is open again. The window as it was, then with the panel.
            ++step;
            alone = frame(width, height);
            EXPECT_EQ(width, 960);
            EXPECT_EQ(frameDifference(), "");
            WindowTypist::press(SDL_SCANCODE_F12, SDLK_F12);
        } else if (step == 4) {
            ++step;
            const std::vector<std::uint32_t> both = frame(width, height);
            ASSERT_GT(width, 960) << "the window takes the panel's width, as much as the screen has";
            // The picture where the layout puts it, each of its pixels nearest-pixel as alone.
            const platform::PictureLayout picture = window_->presenter().layout();
            const platform::PictureLayout panel = window_->presenter().panelLayout();
            EXPECT_EQ(panel.x, picture.x + picture.width);
            EXPECT_NEAR(panel.width, picture.width * platform::panelWidth / platform::pictureWidth, 1) << "at the picture's scale";
            const platform::Picture& shown = window_->presenter().picture();
            bool same = true;
            for (int y = 0; y < picture.height; ++y) {
                for (int x = 0; x < picture.width; ++x) {
                    const int sourceY = platform::nearestSource(y, picture.height, platform::pictureHeight);
                    const int sourceX = platform::nearestSource(x, picture.width, platform::pictureWidth);
                    same = same && both[static_cast<std::size_t>((picture.y + y) * width + picture.x + x)] ==
                                       shown[static_cast<std::size_t>(sourceY * platform::pictureWidth + sourceX)];
                }
            }
            EXPECT_TRUE(same) << "the picture keeps every pixel beside the panel";
            bool headingShown = false;
            for (int y = panel.y; y < panel.y + panel.height / 25; ++y) {
                for (int x = panel.x; x < panel.x + panel.width; ++x) {
                    headingShown = headingShown || both[static_cast<std::size_t>(y * width + x)] == 0xFFFFFF;
                }
            }
            EXPECT_TRUE(headingShown) << "the panel's heading";
            WindowTypist::press(SDL_SCANCODE_F12, SDLK_F12);
        } else if (step == 5) {
            ++step;
            EXPECT_EQ(frame(width, height), alone);
            EXPECT_EQ(width, 960);
            WindowTypist::press(SDL_SCANCODE_PAUSE, SDLK_PAUSE, KMOD_LCTRL);
        }
    };
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(step, 7);
}

TEST_F(WindowSession, ClosingTheWindowAtAWaitStopsWithStatusZero) {
    typist_->onWait = [] { WindowTypist::closeWindow(); };
    EXPECT_EQ(run(), 0);
}

// A report waits for its key; closing the window then ends the stop with the report's status.
TEST_F(WindowSession, ClosingTheWindowAtAReportsKeyPromptKeepsItsStatus) {
    bool prompted = false;
    typist_->onWait = [&] {
        if (!atKeyPrompt()) return;
        prompted = true;
        WindowTypist::closeWindow();
    };
    EXPECT_EQ(run([](Console& console) {
                  setScreenMode(console.screen, 1);
                  console.screen.locate(0, 1);
              }),
              1);
    EXPECT_TRUE(prompted);
}

// A class's series in a window: ten equations, the pupil taking their time at the key waits, then
// the window closed at the eleventh's first question. The record, kept as the program keeps it,
// holds the series' ten equations and the unfinished one.
TEST_F(WindowSession, ASeriesGivesItsEquationsAndAClosedWindowLeavesTheRecordWhole) {
    const std::string path =
        (std::filesystem::temp_directory_path() / ("combustion-window-" + std::to_string(::getpid()) + ".csv")).string();
    std::filesystem::remove(path);
    auto opened = platform::RecordFile::open(path, drill::recordHeaderLine);
    ASSERT_TRUE(std::holds_alternative<platform::RecordFile>(opened));
    platform::RecordFile& record = std::get<platform::RecordFile>(opened);
    app::Options options;
    options.series = 42;
    const platform::FrontEnd frontEnd = platform::windowFrontEnd();
    drill::TeacherSide teacher(*drill_, app::sessionSettings(options, frontEnd), window_->sideChannel(), &record,
                               frontEnd.holdsTheTerminal);

    int bravos = 0;
    typist_->onWait = [&] {
        if (onTitle() || onBravo()) {
            if (onBravo()) ++bravos;
            // A wait that lasts: without the series, each of its moments would draw a value.
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            WindowTypist::type(" ");
        } else if (bravos < 10) {
            WindowTypist::type(rightAnswer() + "\r");
        } else {
            WindowTypist::closeWindow();
        }
    };
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(teacher.finish(), "");

    std::ifstream file(path, std::ios::binary);
    const std::string content((std::istreambuf_iterator<char>(file)), {});
    ASSERT_TRUE(content.starts_with(drill::recordHeaderLine)) << content;
    std::vector<std::string> compounds;
    std::vector<std::string> solved;
    for (std::size_t at = drill::recordHeaderLine.size(); at < content.size();) {
        const std::size_t end = content.find("\r\n", at);
        std::vector<std::string> fields;
        std::stringstream row(content.substr(at, end - at));
        for (std::string field; std::getline(row, field, ';');) fields.push_back(field);
        ASSERT_EQ(fields.size(), 21u) << content.substr(at, end - at);
        EXPECT_EQ(fields[2], "fenêtre");
        EXPECT_EQ(fields[3], "42");
        compounds.push_back(fields[7]);
        solved.push_back(fields[20]);
        at = end + 2;
    }
    std::vector<std::string> expected =
        scripted_quiz::scriptedSession(10, scripted_quiz::rightAnswer, {42 * 256 + 128, 3}).compounds;
    ASSERT_EQ(compounds.size(), 11u);
    compounds.pop_back();
    EXPECT_EQ(compounds, expected);
    std::vector<std::string> expectedSolved(10, "oui");
    expectedSolved.push_back("non");
    EXPECT_EQ(solved, expectedSolved);
    std::filesystem::remove(path);
}

// The saved picture against what the window shows: the frame's pixels inside the picture's place.
std::string savedDifference(const test_support::RgbImage& image, platform::WindowPresenter& presenter) {
    int width = 0;
    int height = 0;
    const std::vector<std::uint32_t> frame = presenter.readFrame(width, height);
    const platform::PictureLayout layout = presenter.layout();
    if (image.width != layout.width || image.height != layout.height) {
        return "saved " + std::to_string(image.width) + " x " + std::to_string(image.height) + ", shown " +
               std::to_string(layout.width) + " x " + std::to_string(layout.height);
    }
    int differing = 0;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const std::size_t at = static_cast<std::size_t>(y * image.width + x);
            if (image.pixels[at] != frame[static_cast<std::size_t>((layout.y + y) * width + layout.x + x)]) ++differing;
        }
    }
    return differing == 0 ? "" : std::to_string(differing) + " pixels differ from the window's";
}

// PrtSc saves the picture as the window shows it, at three times its size, then in the 4:3 shape,
// as a PNG named with the date and time, in a new file of the current folder: the names taken by
// a dangling link, a link to a file and a folder pass to the next, and nothing is written where
// they lead.
TEST_F(WindowSession, PrintScreenSavesThePictureAsShownInANewFile) {
    namespace fs = std::filesystem;
    const fs::path top = fs::temp_directory_path() / ("combustion-prtsc-" + std::to_string(::getpid()));
    const fs::path folder = top / "here";
    const fs::path elsewhere = top / "elsewhere";
    fs::create_directories(folder);
    fs::create_directories(elsewhere);
    std::ofstream(elsewhere / "file") << "kept";
    // The names of this second and the next few, in case the clock ticks meanwhile.
    const std::time_t now = std::time(nullptr);
    std::vector<fs::path> planted;
    for (std::time_t t = now; t <= now + 5; ++t) {
        std::tm local{};
        ::localtime_r(&t, &local);
        char stamp[32];
        std::strftime(stamp, sizeof stamp, "%Y-%m-%d-%H%M%S", &local);
        const std::string name = std::string("combustion-") + stamp;
        fs::create_symlink(elsewhere / (name + "-missing"), folder / (name + ".png"));
        fs::create_symlink(elsewhere / "file", folder / (name + "-2.png"));
        fs::create_directory(folder / (name + "-3.png"));
        planted.push_back(folder / (name + ".png"));
        planted.push_back(folder / (name + "-2.png"));
        planted.push_back(folder / (name + "-3.png"));
    }
    const auto previous = fs::current_path();
    fs::current_path(folder);
    std::vector<std::string> differences;
    std::vector<std::string> titles;
    std::vector<std::pair<int, int>> sizes;
    int waits = 0;
    const auto newestPicture = [&] {
        fs::path newest;
        for (const auto& entry : fs::directory_iterator(folder)) {
            if (!entry.is_symlink() && entry.is_regular_file() &&
                (newest.empty() || entry.last_write_time() >= fs::last_write_time(newest))) {
                newest = entry.path();
            }
        }
        return newest;
    };
    typist_->onWait = [&] {
        switch (waits++) {
            case 0:
            case 2:
                WindowTypist::press(SDL_SCANCODE_PRINTSCREEN, SDLK_PRINTSCREEN);
                break;
            case 1:
            case 3:
                titles.emplace_back(SDL_GetWindowTitle(window_->presenter().window()));
                {
                    const test_support::RgbImage image = test_support::readPng(newestPicture().string());
                    sizes.emplace_back(image.width, image.height);
                    differences.push_back(savedDifference(image, window_->presenter()));
                }
                if (waits == 2) WindowTypist::press(SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, KMOD_LALT);
                if (waits == 4) WindowTypist::closeWindow();
                break;
            default:
                break;
        }
    };
    EXPECT_EQ(run(), 0);
    fs::current_path(previous);
    ASSERT_EQ(differences.size(), 2u);
    EXPECT_EQ(sizes, (std::vector<std::pair<int, int>>{{960, 600}, {960, 720}}));
    EXPECT_EQ(differences[0], "") << "at three times its size";
    EXPECT_EQ(differences[1], "") << "in the 4:3 shape";
    // The title names the file and its folder, by its whole path.
    for (const std::string& title : titles) {
        EXPECT_EQ(title.rfind("Combustion — image combustion-20", 0), 0u) << title;
        EXPECT_NE(title.find(".png enregistrée dans " + fs::canonical(folder).string()), std::string::npos) << title;
    }
    int pictures = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.is_symlink() || entry.is_directory()) continue;
        ++pictures;
        EXPECT_EQ(entry.path().filename().string().rfind("combustion-20", 0), 0u) << entry.path();
    }
    EXPECT_EQ(pictures, 2);
    for (const fs::path& path : planted) EXPECT_TRUE(fs::is_symlink(path) || fs::is_directory(path)) << path;
    std::vector<std::string> outside;
    for (const auto& entry : fs::directory_iterator(elsewhere)) outside.push_back(entry.path().filename().string());
    EXPECT_EQ(outside, std::vector<std::string>{"file"}) << "nothing where the links lead";
    std::string kept;
    std::getline(std::ifstream(elsewhere / "file"), kept);
    EXPECT_EQ(kept, "kept");
    std::size_t insideFolders = 0;
    for (const fs::path& path : planted) {
        if (fs::is_directory(path) && !fs::is_symlink(path)) {
            insideFolders += static_cast<std::size_t>(std::distance(fs::directory_iterator(path), fs::directory_iterator{}));
        }
    }
    EXPECT_EQ(insideFolders, 0u) << "nothing in the folders named like pictures";
    fs::remove_all(top);
}

// The picture scaled as the window scales it: whole factors of square pixels, and the 4:3 shape's
// rows as SDL's nearest-pixel stretch picks them.
TEST(ScaledPicture, IsThePictureEnlarged) {
    platform::Picture picture;
    for (std::size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<std::uint32_t>(i * 2654435761u) & 0xFFFFFFu;
    for (const int factor : {1, 3}) {
        const platform::ScaledPicture square = platform::scaledPicture(picture, factor, false);
        ASSERT_EQ(square.width, 320 * factor);
        ASSERT_EQ(square.height, 200 * factor);
        const platform::PictureLayout layout{factor, 0, 0, square.width, square.height};
        bool same = true;
        for (int y = 0; y < square.height && same; ++y) {
            for (int x = 0; x < square.width && same; ++x) {
                same = square.pixels[static_cast<std::size_t>(y * square.width + x)] ==
                       test_support::expectedWindowPixel(picture.data(), layout, x, y, 0);
            }
        }
        EXPECT_TRUE(same) << factor << " times";
    }
    // 240 rows from 200: each row once or twice, in order, none left out.
    const platform::ScaledPicture tall = platform::scaledPicture(picture, 1, true);
    ASSERT_EQ(tall.height, 240);
    std::vector<int> shown;
    for (int y = 0; y < tall.height; ++y) {
        const std::uint32_t first = tall.pixels[static_cast<std::size_t>(y * tall.width)];
        int row = 0;
        while (row < 200 && picture[static_cast<std::size_t>(row * 320)] != first) ++row;
        shown.push_back(row);
    }
    for (std::size_t y = 1; y < shown.size(); ++y) EXPECT_LE(shown[y] - shown[y - 1], 1) << y;
    EXPECT_EQ(shown.front(), 0);
    EXPECT_EQ(shown.back(), 199);
}

// A key held down repeats as a PC's does: the first repeat after half a second, then about
// eleven a second, until it is let go.
TEST_F(WindowSession, AKeyHeldDownRepeats) {
    using Clock = std::chrono::steady_clock;
    machine::Pc pc(*window_, streams_);
    SDL_Event press{};
    press.type = SDL_KEYDOWN;
    press.key.keysym.scancode = SDL_SCANCODE_X;
    press.key.keysym.sym = SDLK_x;
    SDL_PushEvent(&press);
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    SDL_strlcpy(text.text.text, "x", sizeof text.text.text);
    SDL_PushEvent(&text);
    const auto start = Clock::now();
    std::size_t typed = 0;
    auto take = [&] {
        while (const auto key = pc.keyboard.take()) {
            EXPECT_EQ(*key, (machine::BiosKey{0x2D, 'x'}));
            ++typed;
        }
    };
    // The program's own loop: a keyboard test, then the wait, which ends at each repeat.
    auto pollUntil = [&](std::chrono::milliseconds until) {
        while (Clock::now() - start < until) {
            pc.keyWaiting(true);
            take();
            pc.waitBetweenPolls();
        }
    };
    pollUntil(std::chrono::milliseconds(300));
    if (Clock::now() - start < std::chrono::milliseconds(500)) {
        EXPECT_EQ(typed, 1u) << "no repeat before half a second";
    }
    pollUntil(std::chrono::milliseconds(800));
    EXPECT_GE(typed, 3u) << "repeats after half a second";
    SDL_Event release = press;
    release.type = SDL_KEYUP;
    SDL_PushEvent(&release);
    pc.keyWaiting(true);
    take();
    const std::size_t held = typed;
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    pc.keyWaiting(true);
    take();
    EXPECT_EQ(typed, held) << "no repeat once let go";
}

// With nothing due, the window's block lasts until an event comes, however long; the key that
// ended it is taken in next. An event already there ends it at once.
TEST_F(WindowSession, TheBlockLastsUntilAnEventComes) {
    using Clock = std::chrono::steady_clock;
    constexpr auto typedAfter = std::chrono::milliseconds(300);
    auto typeQ = [] {
        SDL_Event text{};
        text.type = SDL_TEXTINPUT;
        SDL_strlcpy(text.text.text, "q", sizeof text.text.text);
        SDL_PushEvent(&text);
    };
    machine::Pc pc(*window_, streams_);
    ASSERT_FALSE(pc.keyWaiting(true));
    const auto start = Clock::now();
    std::thread typist([&] {
        std::this_thread::sleep_until(start + typedAfter);
        typeQ();
    });
    const platform::HostEvent event = window_->block(pc, std::nullopt);
    const auto waited = Clock::now() - start;
    typist.join();
    EXPECT_EQ(event, platform::HostEvent::input);
    EXPECT_GE(waited, typedAfter) << "the block ended only by the key";
    window_->takeInput(pc);
    EXPECT_EQ(pc.keyboard.take(), machine::biosKeyForCharacter('q'));
    typeQ();
    EXPECT_EQ(window_->block(pc, std::nullopt), platform::HostEvent::input);
    window_->takeInput(pc);
    EXPECT_EQ(pc.keyboard.take(), machine::biosKeyForCharacter('q'));
}

// Without a sound device the bell flashes the whole picture, inverted, for a moment.
TEST_F(WindowSession, WithoutSoundTheBellFlashesThePicture) {
    ::setenv("SDL_AUDIODRIVER", "no such driver", 1);
    setScreenMode(program_->console.screen, 1);
    setColor(program_->console.screen, 15, 0);
    window_->present(*pc_);
    const platform::Picture plain = window_->presenter().picture();
    window_->ringBell();
    window_->present(*pc_);
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> frame = window_->presenter().readFrame(width, height);
    ASSERT_FALSE(frame.empty());
    EXPECT_EQ(frame[0], plain[0] ^ 0xFFFFFFu) << "inverted";
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    window_->present(*pc_);
    frame = window_->presenter().readFrame(width, height);
    EXPECT_EQ(frame[0], plain[0]) << "and back";
    EXPECT_EQ(frameDifference(), "");
}

// Without a display there is no window to play in: one line that says why, the display named when
// the environment names one, and status 1, not a session that nobody can see. The libraries SDL
// tries on the way (Wayland's without XDG_RUNTIME_DIR) add no line of their own.
TEST(WindowStart, WithoutADisplayTheProgramSaysSoAndStops) {
    struct Case {
        std::vector<std::string> environment;
        std::string error;
    };
    // No session bus: for a display that does not answer, D-Bus would try to start one, and
    // libdbus does not free that attempt's buffer, which the sanitizers' build reports at the exit.
    const Case cases[] = {
        {{"HOME=/tmp"}, "combustion: impossible d'ouvrir une fenêtre : aucun écran (DISPLAY n'est pas défini)\n"},
        {{"HOME=/tmp", "DBUS_SESSION_BUS_ADDRESS=disabled:", "DISPLAY=:199"},
         "combustion: impossible d'ouvrir une fenêtre : l'écran « :199 » (DISPLAY) ne répond pas\n"},
        {{"HOME=/tmp", "DBUS_SESSION_BUS_ADDRESS=disabled:", "DISPLAY=:1\x1b[2J"},
         "combustion: impossible d'ouvrir une fenêtre : l'écran « :1\\x1B[2J » (DISPLAY) ne répond pas\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.environment.back());
        const child_process::Result result =
            child_process::run(COMBUSTION_EXECUTABLE, {.arguments = {"--window"}, .environment = c.environment});
        ASSERT_TRUE(result.exited) << "signal " << result.signal;
        EXPECT_EQ(result.exitStatus, 1);
        EXPECT_EQ(result.error, c.error);
        EXPECT_EQ(result.output, "");
    }
}

}  // namespace

// A window of any size: the picture at a whole factor where that keeps 80 % of the largest fit,
// else at that largest fit, nearest pixel as the layout says; PrtSc saves it at that size.
TEST_F(WindowSession, AnyWindowSizeShowsThePictureByTheLayoutsRule) {
    setScreenMode(program_->console.screen, 1);
    setColor(program_->console.screen, 15, 0);
    // Glyphs, whose one-pixel strokes show any row or column misplaced.
    for (int r = 1; r <= 24; ++r) {
        program_->console.screen.locate(r, 1);
        program_->console.screen.printInline("Combustion 0123456789 #%&@$ ilj|=+*/<>");
    }
    struct Case {
        int width, height;
        int factor;
    };
    for (const Case c : {Case{500, 400, 0}, Case{1100, 560, 0}, Case{1000, 700, 3}}) {
        SDL_SetWindowSize(window_->presenter().window(), c.width, c.height);
        SDL_PumpEvents();
        window_->presenter().invalidate();
        window_->present(*pc_);
        EXPECT_EQ(window_->presenter().layout().factor, c.factor) << c.width << "x" << c.height;
        EXPECT_EQ(frameDifference(), "") << c.width << "x" << c.height;
        const platform::PictureLayout shown = window_->presenter().layout();
        const platform::ScaledPicture saved = platform::scaledPicture(window_->presenter().picture(), shown.width, shown.height);
        int width = 0;
        int height = 0;
        const std::vector<std::uint32_t> frame = window_->presenter().readFrame(width, height);
        int differing = 0;
        for (int y = 0; y < saved.height; ++y) {
            for (int x = 0; x < saved.width; ++x) {
                differing += saved.pixels[static_cast<std::size_t>(y * saved.width + x)] !=
                             frame[static_cast<std::size_t>((shown.y + y) * width + shown.x + x)];
            }
        }
        EXPECT_EQ(differing, 0) << "the saved picture against the window, " << c.width << "x" << c.height;
    }
}
