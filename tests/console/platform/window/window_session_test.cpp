#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <memory>
#include <string>

#include "app/teacher_side.h"
#include "console/frame/program_frame.h"
#include "console/platform/code_page_437.h"
#include "console/platform/pc.h"
#include "console/platform/posix/record_file.h"
#include "console/platform/scan_codes.h"
#include "console/platform/window/window_host.h"
#include "console/record/record_csv.h"
#include "console/screen/display_mode.h"
#include "console/screen/text_screen.h"
#include "quiz/quiz_state.h"
#include "support/child_process.h"
#include "support/compound_draws.h"
#include "support/memory_streams.h"
#include "support/png_file.h"
#include "support/scripted_quiz.h"
#include "support/scripted_host.h"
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
        pc_ = std::make_unique<platform::Pc>(*typist_, streams_);
        program_ = std::make_unique<Program>(*pc_);
    }
    void TearDown() override {
        program_.reset();
        pc_.reset();
        typist_.reset();
        window_.reset();
    }

    std::string row(int r) const {
        std::string text;
        for (int column = 1; column <= pc_->video.columns(); ++column) {
            text += platform::utf8OfCodePage437(pc_->video.cell(r, column).character);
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
    int run(const std::function<void(Console&)>& body = [](Console& console) { quiz::runQuiz(console); }) {
        try {
            return program_->runUntilStop(body);
        } catch (const test_support::ScriptExhausted&) {
            ADD_FAILURE() << "the session waited for keys that never came";
            return -1;
        }
    }

    test_support::MemoryStreams streams_;
    std::unique_ptr<platform::WindowHost> window_;
    std::unique_ptr<WindowTypist> typist_;
    std::unique_ptr<platform::Pc> pc_;
    std::unique_ptr<Program> program_;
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
    auto opened = platform::RecordFile::open(path, recordHeaderLine);
    ASSERT_TRUE(std::holds_alternative<platform::RecordFile>(opened));
    platform::RecordFile& record = std::get<platform::RecordFile>(opened);
    app::Options options;
    options.series = 42;
    app::TeacherSide teacher(program_->console, options, platform::windowFrontEnd(), window_->drillObserver(), &record);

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
    ASSERT_TRUE(content.starts_with(recordHeaderLine)) << content;
    std::vector<std::string> compounds;
    std::vector<std::string> solved;
    for (std::size_t at = recordHeaderLine.size(); at < content.size();) {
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

// PrtSc saves the picture as a PNG in the current folder, named with the date and time.
TEST_F(WindowSession, PrintScreenSavesThePicture) {
    const auto folder = std::filesystem::temp_directory_path() / ("combustion-prtsc-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    bool saved = false;
    typist_->onWait = [&] {
        if (!saved) {
            saved = true;
            WindowTypist::press(SDL_SCANCODE_PRINTSCREEN, SDLK_PRINTSCREEN);
        } else {
            WindowTypist::closeWindow();
        }
    };
    EXPECT_EQ(run(), 0);
    EXPECT_NE(std::string(SDL_GetWindowTitle(window_->presenter().window())).find("image enregistrée : combustion-"),
              std::string::npos)
        << "the title says so for a moment";
    std::filesystem::current_path(previous);
    int pictures = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        ++pictures;
        const std::string name = entry.path().filename().string();
        EXPECT_EQ(name.rfind("combustion-20", 0), 0u) << name;
        const test_support::RgbImage image = test_support::readPng(entry.path().string());
        ASSERT_EQ(image.width, platform::pictureWidth);
        ASSERT_EQ(image.height, platform::pictureHeight);
        const platform::Picture& shown = window_->presenter().picture();
        EXPECT_TRUE(std::equal(shown.begin(), shown.end(), image.pixels.begin())) << "the title as shown";
    }
    EXPECT_EQ(pictures, 1);
    std::filesystem::remove_all(folder);
}

// A key held down repeats as a PC's does: the first repeat after half a second, then about
// eleven a second, until it is let go.
TEST_F(WindowSession, AKeyHeldDownRepeats) {
    using Clock = std::chrono::steady_clock;
    platform::Pc pc(*window_, streams_);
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
            EXPECT_EQ(*key, (platform::BiosKey{0x2D, 'x'}));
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
    platform::Pc pc(*window_, streams_);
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
    EXPECT_EQ(pc.keyboard.take(), platform::biosKeyForCharacter('q'));
    typeQ();
    EXPECT_EQ(window_->block(pc, std::nullopt), platform::HostEvent::input);
    window_->takeInput(pc);
    EXPECT_EQ(pc.keyboard.take(), platform::biosKeyForCharacter('q'));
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

// Without a display there is no window to play in: a message and status 1, not a session that
// nobody can see.
TEST(WindowStart, WithoutADisplayTheProgramSaysSoAndStops) {
    const child_process::Result result =
        child_process::run(COMBUSTION_EXECUTABLE, {.arguments = {"--window"}, .environment = {"HOME=/tmp"}});
    ASSERT_TRUE(result.exited) << "signal " << result.signal;
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_NE(result.error.find("combustion: impossible d'ouvrir une fenêtre"), std::string::npos) << result.error;
    EXPECT_EQ(result.output, "");
}

}  // namespace
