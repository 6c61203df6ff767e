// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/platform/terminal/terminal_host.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "support/memory_streams.h"
#include "console/machine/pc.h"

namespace console::platform {
namespace {

using namespace std::chrono_literals;

// The program side, in a child process whose terminal is a pseudo-terminal: brown text on bright
// white as the quiz has it, then every key reported as its BIOS pair until "q". The key "c" first
// changes one cell.
void runSession(int report) {
    // Leaves in three ways that the parent tells apart by exit status: 2 when the host cannot be
    // opened, 3 when the host ends the session, and a plain return after "q", which the caller
    // turns into 0.
    std::string error;
    auto host = openTerminalHost(TerminalRole::screenAndKeys, error);
    if (!host) {
        // The report pipe carries the reason, marked with "E" where a working session sends "R",
        // so the terminal itself receives nothing from this function.
        const std::string message = "E" + error;
        [[maybe_unused]] const auto ignored = ::write(report, message.data(), message.size());
        ::_exit(2);
    }
    test_support::MemoryStreams streams;
    machine::Pc pc(*host, streams);
    pc.video.setMode(4);
    pc.video.selectPalette(0);
    pc.video.setPaletteRegister(0, 0x1F);
    // The twelve characters fill columns 15 to 26. The last, 82h, is é in code page 437, and the
    // parent looks for it as the UTF-8 bytes C3h A9h.
    int column = 15;
    for (const char c : std::string("Combustion \x82")) {
        pc.video.setCursorPosition(5, column++);
        pc.video.writeCharacter(static_cast<std::uint8_t>(c), 3);
    }
    host->present(pc);
    // Sent after the first present(), so a parent that has read "R" knows that the host is open
    // and the picture has been presented.
    [[maybe_unused]] const auto ready = ::write(report, "R", 1);
    while (pc.hostEnd() == HostEnd::none) {
        pc.waitBetweenPolls();
        // Takes every key that is waiting before polling again, since one wait may bring several.
        while (const auto key = pc.keyboard.take()) {
            // The change is presented before the key's pair is reported. The parent relies on this
            // order: once the pair is there, the changed cell has been presented.
            if (key->character == 'c') {
                pc.video.setCursorPosition(1, 1);
                pc.video.writeCharacter('X', 3);
                host->present(pc);
            }
            // Scan code first, then character, the order in which pairText() prints them.
            const char pair[2] = {static_cast<char>(key->scan), static_cast<char>(key->character)};
            [[maybe_unused]] const auto sent = ::write(report, pair, 2);
            // Returning runs the destructors, and so closes the host before the caller's _exit(),
            // which would skip them.
            if (key->character == 'q') return;
        }
    }
    // _exit() runs no destructors, so the host has to be closed by hand first.
    host.reset();
    ::_exit(3);
}

// The parent's side of a session. The child's screen output comes through the pseudo-terminal and
// its reports through a separate pipe, so neither can be mistaken for the other. Both are read
// only while one of the waiting methods runs.
class PtySession {
public:
    explicit PtySession(const char* term = "xterm-256color", unsigned short rows = 25, unsigned short columns = 40) {
        int fds[2];
        if (::pipe(fds) != 0) std::abort();
        // The size is in place before the child starts, so its first look at the terminal already
        // finds these rows and columns.
        winsize size{rows, columns, 0, 0};
        pid_ = ::forkpty(&master_, nullptr, nullptr, &size);
        // The environment is settled before the host opens. LC_ALL would override LC_CTYPE, and an
        // inherited NO_COLOR could alter the colours the tests look for.
        if (pid_ == 0) {
            ::close(fds[0]);
            ::setenv("TERM", term, 1);
            ::setenv("LC_CTYPE", "C.UTF-8", 1);
            ::unsetenv("LC_ALL");
            ::unsetenv("NO_COLOR");
            // Comes back only after "q". The _exit() that follows keeps the child from running on
            // into the rest of the test program.
            runSession(fds[1]);
            ::_exit(0);
        }
        ::close(fds[1]);
        report_ = fds[0];
    }
    ~PtySession() {
        // The check matters beyond saving a call: pid_ is -1 once awaitExit() has reaped the
        // child, and kill() takes -1 as every process it may signal.
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        ::close(master_);
        ::close(report_);
    }

    // Waits until the child has reported `count` bytes in all, draining its screen output meanwhile.
    bool awaitReport(std::size_t count, std::chrono::milliseconds limit = 5s) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (reported_.size() < count && std::chrono::steady_clock::now() < deadline) collect(20);
        // The count covers the whole session, including the leading "R", so one key after the
        // start means 3.
        return reported_.size() >= count;
    }
    // Whatever the terminal still receives in the next moment.
    void settle() {
        for (int i = 0; i < 5; ++i) collect(20);
    }
    void type(const std::string& bytes) { [[maybe_unused]] const auto n = ::write(master_, bytes.data(), bytes.size()); }
    // Only for a child that awaitExit() has not yet reaped, as pid_ must still name it.
    void signal(int number) { ::kill(pid_, number); }
    // As a terminal window does: the new size, and SIGWINCH to the program.
    void resize(unsigned short rows, unsigned short columns) {
        winsize size{rows, columns, 0, 0};
        ::ioctl(master_, TIOCSWINSZ, &size);
    }
    // The exit status, or -1 if the child did not end in time.
    int awaitExit(std::chrono::milliseconds limit = 5s) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline) {
            int status = 0;
            // Polled with WNOHANG so that output is still drained below; a child blocked on a full
            // terminal buffer would never reach its end.
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                // The number may be reused once the child is reaped, so the destructor must no
                // longer signal it.
                pid_ = -1;
                // Bytes written just before the end, such as those leaving the alternate screen,
                // may still be waiting.
                settle();
                endSignal_ = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
                // A signal is given as a shell gives it: SIGTERM, 15, becomes 143.
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            collect(10);
        }
        return -1;
    }
    termios modes() const {
        // Read through the master side, so the modes can still be checked after the child has
        // ended.
        termios t{};
        ::tcgetattr(master_, &t);
        return t;
    }
    // The signal that ended the child, 0 when it exited.
    int endSignal() const { return endSignal_; }
    const std::string& screenBytes() const { return screen_; }
    const std::string& reported() const { return reported_; }

private:
    void collect(int timeoutMilliseconds) {
        pollfd fds[2] = {{master_, POLLIN, 0}, {report_, POLLIN, 0}};
        if (::poll(fds, 2, timeoutMilliseconds) <= 0) return;
        char buffer[4096];
        // Each side is read at most once per call, and a failed read, as on a terminal whose
        // program has ended, adds nothing.
        if ((fds[0].revents & POLLIN) != 0) {
            const ssize_t got = ::read(master_, buffer, sizeof buffer);
            if (got > 0) screen_.append(buffer, static_cast<std::size_t>(got));
        }
        if ((fds[1].revents & POLLIN) != 0) {
            const ssize_t got = ::read(report_, buffer, sizeof buffer);
            if (got > 0) reported_.append(buffer, static_cast<std::size_t>(got));
        }
    }

    pid_t pid_ = -1;
    int endSignal_ = 0;
    int master_ = -1;
    int report_ = -1;
    std::string screen_;
    std::string reported_;
};

std::string pairText(const std::string& reported, std::size_t from) {
    std::string out;
    // An odd byte at the end is left out. With "R" at index 0, pairs start at 1: R, 1Eh, 61h read
    // from 1 gives "1E61 ".
    for (std::size_t i = from; i + 1 < reported.size(); i += 2) {
        char pair[8];
        std::snprintf(pair, sizeof pair, "%02X%02X ", static_cast<unsigned char>(reported[i]),
                      static_cast<unsigned char>(reported[i + 1]));
        out += pair;
    }
    return out;
}

TEST(TerminalHost, KeysTypedInARealTerminalArriveAsBiosPairs) {
    struct Step {
        std::string what;
        std::string bytes;  // typed
        std::string expected;
    };
    const std::vector<Step> steps = {
        {"a letter", "a", "1E61 "},
        {"Enter is CR, not LF", "\r", "1C0D "},
        {"Backspace", "\x7f", "0E08 "},
        {"Ctrl+C typed is a character, not a signal", "\x03", "2E03 "},
        {"Ctrl+Z typed is a character, not a stop", "\x1a", "2C1A "},
        {"Ctrl+S is no flow control", "\x13", "1F13 "},
        {"Ctrl+Left as the database has it", "\x1b[1;5D", "73E0 "},
        {"Up in keypad-transmit mode", "\x1bOA", "48E0 "},
        {"Home as tmux sends it", "\x1b[1~", "47E0 "},
        {"F12", "\x1b[24~", "8600 "},
        {"UTF-8 of a code page 437 character", "\xc3\xa9", "0082 "},
        {"Alt+a", "\x1b" "a", "1E00 "},
        {"a lone Esc", "\x1b", "011B "},
    };
    PtySession session;
    ASSERT_TRUE(session.awaitReport(1)) << session.reported();
    ASSERT_EQ(session.reported(), "R");
    for (const Step& step : steps) {
        const std::size_t before = session.reported().size();
        const auto start = std::chrono::steady_clock::now();
        session.type(step.bytes);
        // Five characters of expected text stand for two reported bytes, so "1E61 " waits for two
        // more than before.
        ASSERT_TRUE(session.awaitReport(before + step.expected.size() / 5 * 2)) << step.what;
        EXPECT_EQ(pairText(session.reported(), before), step.expected) << step.what;
        // Well under a second: a lone Esc must not wait for ncurses' default delay.
        EXPECT_LT(std::chrono::steady_clock::now() - start, 400ms) << step.what;
    }
    session.type("q");
    EXPECT_EQ(session.awaitExit(), 0);
}

TEST(TerminalHost, DrawsInTheAlternateScreenAndSendsOnlyWhatChanged) {
    PtySession session;
    ASSERT_TRUE(session.awaitReport(1));
    session.settle();
    // A copy, because screenBytes() refers to a string that keeps growing; its length marks where
    // the change begins.
    const std::string first = session.screenBytes();
    EXPECT_NE(first.find("\x1b[?1049h"), std::string::npos) << "alternate screen";
    EXPECT_NE(first.find("Combustion \xc3\xa9"), std::string::npos) << "text and é as UTF-8";
    EXPECT_NE(first.find("38;5;130"), std::string::npos) << "brown text, nearest of 256";
    EXPECT_NE(first.find("48;5;231"), std::string::npos) << "bright white background, nearest of 256";

    session.type("c");
    ASSERT_TRUE(session.awaitReport(3));
    session.settle();
    const std::string change = session.screenBytes().substr(first.size());
    EXPECT_NE(change.find('X'), std::string::npos);
    EXPECT_LT(change.size(), 100u) << "one cell changed, the screen was sent again: " << testing::PrintToString(change);

    session.type("q");
    EXPECT_EQ(session.awaitExit(), 0);
    EXPECT_NE(session.screenBytes().rfind("\x1b[?1049l"), std::string::npos) << "alternate screen left";
}

TEST(TerminalHost, ASignalThatEndsTheProcessRestoresTheTerminalAndEndsIt) {
    for (const int signal : {SIGTERM, SIGHUP, SIGINT, SIGUSR1}) {
        PtySession session;
        ASSERT_TRUE(session.awaitReport(1));
        const termios running = session.modes();
        EXPECT_EQ(running.c_lflag & (ICANON | ECHO | ISIG), 0u) << "raw while running";
        session.signal(signal);
        EXPECT_EQ(session.awaitExit(), 128 + signal);
        // Needed beside the status, since a program that simply exits with 128 + signal would pass
        // the line above.
        EXPECT_EQ(session.endSignal(), signal) << "ended by the signal itself";
        const termios after = session.modes();
        EXPECT_EQ(after.c_lflag & (ICANON | ECHO | ISIG), static_cast<tcflag_t>(ICANON | ECHO | ISIG)) << signal;
        EXPECT_NE(after.c_iflag & ICRNL, 0u) << signal;
        const std::string& bytes = session.screenBytes();
        EXPECT_LT(bytes.find("\x1b[?1049h"), bytes.rfind("\x1b[?1049l")) << signal;
    }
}

TEST(TerminalHost, ATerminalThatCannotBeUsedIsLeftAlone) {
    PtySession session("no-such-terminal");
    // No wait for "R" here: the child ends before it would send one.
    EXPECT_EQ(session.awaitExit(), 2);
    EXPECT_NE(session.reported().find("TERM=no-such-terminal"), std::string::npos) << session.reported();
    EXPECT_EQ(session.screenBytes(), "");
    EXPECT_NE(session.modes().c_lflag & ICANON, 0u);
}

TEST(TerminalHost, AWindowTooSmallSaysWhatIsNeededAndHoldsTheKeys) {
    PtySession session("xterm-256color", 10, 30);
    ASSERT_TRUE(session.awaitReport(1));
    session.settle();
    EXPECT_NE(session.screenBytes().find("Fen\xc3\xaatre"), std::string::npos) << session.screenBytes();
    EXPECT_NE(session.screenBytes().find("24"), std::string::npos);
    EXPECT_EQ(session.screenBytes().find("Combustion"), std::string::npos);

    session.type("a");
    // Three bytes would be "R" and one pair. The same count is awaited after the resize, without
    // typing again, which shows that the key was kept.
    EXPECT_FALSE(session.awaitReport(3, 300ms)) << "a key typed while the grid is not shown waits";
    session.resize(25, 40);
    ASSERT_TRUE(session.awaitReport(3));
    EXPECT_EQ(pairText(session.reported(), 1), "1E61 ");
    EXPECT_NE(session.screenBytes().find("Combustion"), std::string::npos);
    session.type("q");
    EXPECT_EQ(session.awaitExit(), 0);
}

}  // namespace
}  // namespace console::platform
