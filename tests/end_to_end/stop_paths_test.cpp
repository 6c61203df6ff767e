// SPDX-License-Identifier: GPL-3.0-or-later
// Every way the built program stops, seen from outside as a shell would see it: on a
// pseudo-terminal, with the terminal's modes compared before and after, and in the scripted mode
// with pipes. The program runs in a process group of its own in the terminal's foreground, as a
// job-control shell runs it, so that SIGTSTP really stops it.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/scripted_quiz.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

enum class Handle { terminal, pipe, closed };

struct Launch {
    Handle input = Handle::terminal;
    Handle output = Handle::terminal;
    std::string inputBytes;     // for a piped input, written at start
    bool inputStaysOpen = false;  // a piped input that does not end
    std::vector<std::string> extraEnvironment;
    std::vector<std::string> arguments;  // after the program's name
};

// How the program ended, as waitpid() tells it.
struct Ending {
    int exitStatus = -1;  // when it exited
    int signal = 0;       // when a signal ended it
    friend bool operator==(const Ending&, const Ending&) = default;
};

std::ostream& operator<<(std::ostream& out, const Ending& ending) {
    if (ending.signal != 0) {
        return out << "ended by signal " << ending.signal << " (" << strsignal(ending.signal) << ")";
    }
    return out << "exit status " << ending.exitStatus;
}

Ending exited(int status) { return Ending{status, 0}; }
Ending killedBy(int signal) { return Ending{-1, signal}; }

void closeFd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

class ProgramRun {
public:
    explicit ProgramRun(const Launch& launch) {
        int toInput[2] = {-1, -1}, fromOutput[2] = {-1, -1}, fromError[2], statuses[2], go[2];
        if (::pipe(fromError) != 0 || ::pipe(statuses) != 0 || ::pipe(go) != 0) std::abort();
        if (launch.input == Handle::pipe && ::pipe(toInput) != 0) std::abort();
        if (launch.output == Handle::pipe && ::pipe(fromOutput) != 0) std::abort();
        winsize size{25, 40, 0, 0};
        leader_ = ::forkpty(&master_, nullptr, nullptr, &size);
        if (leader_ < 0) std::abort();
        if (leader_ == 0) {
            ::close(fromError[0]);
            ::close(statuses[0]);
            ::close(go[1]);
            if (toInput[1] >= 0) ::close(toInput[1]);
            if (fromOutput[0] >= 0) ::close(fromOutput[0]);
            lead(launch, toInput[0], fromOutput[1], fromError[1], statuses[1], go[0]);
        }
        ::close(fromError[1]);
        ::close(statuses[1]);
        ::close(go[0]);
        if (toInput[0] >= 0) ::close(toInput[0]);
        if (fromOutput[1] >= 0) ::close(fromOutput[1]);
        error_ = fromError[0];
        statuses_ = statuses[0];
        input_ = toInput[1];
        output_ = fromOutput[0];

        before_ = modes();
        [[maybe_unused]] const auto started = ::write(go[1], "g", 1);
        ::close(go[1]);
        if (!launch.inputBytes.empty()) {
            [[maybe_unused]] const auto fed = ::write(input_, launch.inputBytes.data(), launch.inputBytes.size());
        }
        if (!launch.inputStaysOpen) closeFd(input_);
        awaitCondition([&] { return program_ > 0; }, 5s);
    }

    ~ProgramRun() {
        if (program_ > 0 && !ending_) ::kill(program_, SIGKILL);
        ::kill(leader_, SIGKILL);
        ::waitpid(leader_, nullptr, 0);
        for (int* fd : {&master_, &error_, &statuses_, &input_, &output_}) closeFd(*fd);
    }

    // Waits until `text` appears on the terminal after the first `from` bytes of what it received.
    bool awaitScreen(const std::string& text, std::size_t from = 0, std::chrono::milliseconds limit = 10s) {
        return awaitCondition([&] { return screen_.find(text, from) != std::string::npos; }, limit);
    }
    // Waits until the program waits in the system call `number` (read, write) on descriptor `fd`.
    bool awaitSystemCall(long number, int fd, std::chrono::milliseconds limit = 10s) {
        const std::string expected = std::to_string(number) + " 0x" + std::to_string(fd) + " ";
        return awaitCondition([&] { return blockedIn().starts_with(expected); }, limit);
    }
    std::optional<Ending> awaitEnd(std::chrono::milliseconds limit = 10s) {
        awaitCondition([&] { return ending_.has_value(); }, limit);
        // What it wrote last: the pipes end with the shell, the terminal's bytes are there by now.
        if (ending_) awaitCondition([&] { return output_ < 0 && error_ < 0; }, 5s);
        settle();
        return ending_;
    }
    // Waits for the end alone, reading nothing more of a held output.
    bool awaitEnded(std::chrono::milliseconds limit) {
        return awaitCondition([&] { return ending_.has_value(); }, limit);
    }
    // Waits until a signal sent to the program is no longer pending: its handler has run.
    bool awaitSignalTaken(int number, std::chrono::milliseconds limit = 10s) {
        return awaitCondition([&] { return (pendingSignals() & (1ull << (number - 1))) == 0; }, limit);
    }
    // Waits until the program runs as itself: until then a signal may meet the leader's
    // dispositions (SIGHUP ignored).
    bool awaitProgramStarted(std::chrono::milliseconds limit = 10s) {
        return awaitCondition([&] {
            std::ifstream file("/proc/" + std::to_string(program_) + "/comm");
            std::string name;
            std::getline(file, name);
            return name == "combustion";
        }, limit);
    }
    bool awaitStopped() {
        const bool stopped = awaitCondition([&] { return stopped_; }, 10s);
        settle();
        return stopped;
    }
    bool awaitContinued() { return awaitCondition([&] { return !stopped_; }, 10s); }

    // Whatever the terminal still receives in the next moment.
    void settle() {
        for (int i = 0; i < 5; ++i) collect(20);
    }
    void type(const std::string& bytes) {
        [[maybe_unused]] const auto typed = ::write(master_, bytes.data(), bytes.size());
    }
    void signal(int number) { ::kill(program_, number); }
    // As a terminal window closed under a program that gets no SIGHUP for it: the terminal's far
    // end goes, and the program sees its terminal hang up.
    void hangUp() { closeFd(master_); }
    // With standard output a pipe: stop reading it, so that the program meets a full pipe.
    void holdOutput(bool hold) { outputHeld_ = hold; }
    // With standard output a pipe: read it a little at a time, with pauses, as a slow reader does.
    void readSlowly(bool slow) { outputSlow_ = slow; }
    std::size_t outputPipeCapacity() const { return static_cast<std::size_t>(::fcntl(output_, F_GETPIPE_SZ)); }

    termios modes() const {
        termios t{};
        ::tcgetattr(master_, &t);
        return t;
    }
    const termios& modesBefore() const { return before_; }
    const std::string& screen() const { return screen_; }
    const std::string& output() const { return outputText_; }
    const std::string& error() const { return errorText_; }

private:
    // The session leader plays the shell: it puts the program in a foreground process group of
    // its own and reports every change of its state.
    [[noreturn]] static void lead(const Launch& launch, int input, int output, int error, int statuses, int go) {
        // The leader outlives a hang-up of the terminal, to report how the program ended; as a
        // leader that survives, it leaves the program without SIGHUP.
        ::signal(SIGHUP, SIG_IGN);
        char started = 0;
        if (::read(go, &started, 1) != 1) ::_exit(126);
        int release[2];
        if (::pipe(release) != 0) ::_exit(126);
        const pid_t program = ::fork();
        if (program == 0) {
            ::close(release[1]);
            ::signal(SIGHUP, SIG_DFL);
            ::setpgid(0, 0);
            char byte = 0;
            if (::read(release[0], &byte, 1) != 1) ::_exit(126);
            if (launch.input == Handle::pipe) ::dup2(input, STDIN_FILENO);
            if (launch.input == Handle::closed) ::close(STDIN_FILENO);
            if (launch.output == Handle::pipe) ::dup2(output, STDOUT_FILENO);
            if (launch.output == Handle::closed) ::close(STDOUT_FILENO);
            ::dup2(error, STDERR_FILENO);
            for (const int fd : {input, output, error, statuses, go, release[0]}) {
                if (fd > STDERR_FILENO) ::close(fd);
            }
            const rlimit noCore{0, 0};
            ::setrlimit(RLIMIT_CORE, &noCore);
            std::vector<std::string> environment = {"PATH=/usr/bin:/bin", "TERM=xterm-256color", "LANG=C.UTF-8",
                                                    "LC_CTYPE=C.UTF-8"};
            environment.insert(environment.end(), launch.extraEnvironment.begin(), launch.extraEnvironment.end());
            std::vector<char*> envp;
            for (std::string& entry : environment) envp.push_back(entry.data());
            envp.push_back(nullptr);
            std::vector<std::string> arguments = {COMBUSTION_EXECUTABLE};
            arguments.insert(arguments.end(), launch.arguments.begin(), launch.arguments.end());
            std::vector<char*> argv;
            for (std::string& argument : arguments) argv.push_back(argument.data());
            argv.push_back(nullptr);
            ::execve(COMBUSTION_EXECUTABLE, argv.data(), envp.data());
            ::_exit(127);
        }
        ::setpgid(program, program);
        ::tcsetpgrp(STDIN_FILENO, program);
        [[maybe_unused]] const auto released = ::write(release[1], "r", 1);
        [[maybe_unused]] const auto told = ::write(statuses, &program, sizeof program);
        for (;;) {
            int status = 0;
            if (::waitpid(program, &status, WUNTRACED | WCONTINUED) != program) continue;
            [[maybe_unused]] const auto reported = ::write(statuses, &status, sizeof status);
            if (WIFEXITED(status) || WIFSIGNALED(status)) ::_exit(0);
        }
    }

    std::uint64_t pendingSignals() const {
        std::ifstream file("/proc/" + std::to_string(program_) + "/status");
        std::string line;
        while (std::getline(file, line)) {
            if (line.starts_with("ShdPnd:")) return std::stoull(line.substr(7), nullptr, 16);
        }
        return 0;
    }

    // The system call the program waits in and its arguments, in hexadecimal.
    std::string blockedIn() const {
        std::ifstream file("/proc/" + std::to_string(program_) + "/syscall");
        std::string call;
        std::getline(file, call);
        return call;
    }

    bool awaitCondition(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
        const auto deadline = Clock::now() + limit;
        while (!condition()) {
            if (Clock::now() >= deadline) return false;
            collect(10);
        }
        return true;
    }

    void collect(int timeoutMilliseconds) {
        pollfd fds[4] = {{master_, POLLIN, 0}, {error_, POLLIN, 0}, {statuses_, POLLIN, 0},
                         {outputHeld_ ? -1 : output_, POLLIN, 0}};
        if (::poll(fds, 4, timeoutMilliseconds) <= 0) return;
        char buffer[65536];
        auto drain = [&](int& fd, short revents, std::string& into) {
            if (fd < 0 || (revents & (POLLIN | POLLHUP)) == 0) return;
            const ssize_t got = ::read(fd, buffer, sizeof buffer);
            if (got > 0) {
                into.append(buffer, static_cast<std::size_t>(got));
            } else if (fd != master_) {
                closeFd(fd);  // the pty's master reads EIO once the program has gone; it stays open
            }
        };
        drain(master_, fds[0].revents, screen_);
        drain(error_, fds[1].revents, errorText_);
        if (!outputHeld_) {
            if (outputSlow_ && output_ >= 0 && (fds[3].revents & (POLLIN | POLLHUP)) != 0) {
                ::usleep(20'000);
                const ssize_t got = ::read(output_, buffer, 4096);
                if (got > 0) {
                    outputText_.append(buffer, static_cast<std::size_t>(got));
                } else {
                    closeFd(output_);
                }
            } else {
                drain(output_, fds[3].revents, outputText_);
            }
        }
        if (statuses_ >= 0 && (fds[2].revents & (POLLIN | POLLHUP)) != 0) {
            if (program_ <= 0) {
                pid_t pid = 0;
                if (::read(statuses_, &pid, sizeof pid) == sizeof pid) program_ = pid;
                return;
            }
            int status = 0;
            if (::read(statuses_, &status, sizeof status) != sizeof status) {
                closeFd(statuses_);
                return;
            }
            if (WIFSTOPPED(status)) stopped_ = true;
            if (WIFCONTINUED(status)) stopped_ = false;
            if (WIFEXITED(status)) ending_ = exited(WEXITSTATUS(status));
            if (WIFSIGNALED(status)) ending_ = killedBy(WTERMSIG(status));
        }
    }

    pid_t leader_ = -1;
    pid_t program_ = -1;
    int master_ = -1;
    int error_ = -1;
    int statuses_ = -1;
    int input_ = -1;
    int output_ = -1;
    bool outputHeld_ = false;
    bool outputSlow_ = false;
    bool stopped_ = false;
    termios before_{};
    std::optional<Ending> ending_;
    std::string screen_;
    std::string outputText_;
    std::string errorText_;
};

std::string describe(const termios& t) {
    std::ostringstream out;
    out << std::hex << "iflag " << t.c_iflag << " oflag " << t.c_oflag << " cflag " << t.c_cflag << " lflag "
        << t.c_lflag << " cc";
    for (const cc_t c : t.c_cc) out << ' ' << static_cast<int>(c);
    out << " speed " << cfgetispeed(&t) << '/' << cfgetospeed(&t);
    return out.str();
}

bool sameModes(const termios& a, const termios& b) { return describe(a) == describe(b); }

// The terminal as the shell needs it: its modes as before, the alternate screen left and the
// cursor shown again (as xterm-256color spells them).
void expectTerminalPutBack(const ProgramRun& run, bool wasDrawn) {
    EXPECT_TRUE(sameModes(run.modes(), run.modesBefore()))
        << "modes after:  " << describe(run.modes()) << "\nmodes before: " << describe(run.modesBefore());
    if (!wasDrawn) return;
    const std::string& screen = run.screen();
    const std::size_t entered = screen.rfind("\x1b[?1049h");
    ASSERT_NE(entered, std::string::npos) << "the alternate screen was used";
    EXPECT_NE(screen.find("\x1b[?1049l", entered), std::string::npos) << "the alternate screen is left";
    const std::size_t hidden = screen.rfind("\x1b[?25l");
    if (hidden != std::string::npos) {
        EXPECT_NE(screen.find("\x1b[?25h", hidden), std::string::npos) << "the cursor is shown again";
    }
}

constexpr const char* titleText = "Appuyez";
constexpr const char* firstPrompt = "a= ?";

// Steps that bring the program to its first entry line, from the title.
void toFirstEntry(ProgramRun& run) {
    ASSERT_TRUE(run.awaitScreen(titleText));
    run.type(" ");
    ASSERT_TRUE(run.awaitScreen(firstPrompt));
}

// The break key, then a key for the prompt; keys typed before the prompt waits are discarded.
void breakWithTheKeyPrompt(ProgramRun& run, std::size_t from = 0) {
    run.type("\x03");
    ASSERT_TRUE(run.awaitScreen("Hit any key", from));
    for (int i = 0; i < 50 && !run.awaitEnd(200ms); ++i) run.type("x");
}

// The series of the table's sessions, whose first equation is known: the pupil solves it, then
// BRAVO's key brings the second equation, and the program is at that equation's first question.
constexpr std::uint16_t knownSeries = 7;
constexpr std::uint32_t knownSeriesStart = knownSeries * 256 + 128;

void toSecondEquationsEntry(ProgramRun& run) {
    std::string secondPrompt;
    const scripted_quiz::Pupil pupil = [&](const scripted_quiz::Question& q) -> std::vector<std::string> {
        if (q.equation == 2 && secondPrompt.empty()) secondPrompt = q.slot == 'a' ? "a= ?" : std::string(1, q.slot) + "=?";
        return scripted_quiz::rightAnswer(q);
    };
    const std::string firstEquation =
        scripted_quiz::scriptedSession(1, scripted_quiz::rightAnswer, {knownSeriesStart, 3}).input;
    scripted_quiz::scriptedSession(2, pupil, {knownSeriesStart, 3});
    ASSERT_FALSE(secondPrompt.empty()) << "the second equation asks something";
    ASSERT_TRUE(run.awaitScreen(titleText));
    run.type(firstEquation);
    ASSERT_TRUE(run.awaitScreen("BRAVO !"));
    const std::size_t bravoAt = run.screen().size();
    run.type(" ");
    ASSERT_TRUE(run.awaitScreen(secondPrompt, bravoAt));
}

// The teacher's record of a stopped session: whole, a header and rows of 21 fields each ended by
// CR LF, with these equations' "resolu" (none: no file, as nothing was recorded).
void expectCompleteRecord(const std::string& path, const std::vector<std::string>& resolu,
                          const std::string& frontEnd = "terminal") {
    std::ifstream file(path, std::ios::binary);
    if (resolu.empty()) {
        EXPECT_FALSE(file.is_open()) << "a record with no equation";
        return;
    }
    ASSERT_TRUE(file.is_open()) << "no record";
    const std::string content((std::istreambuf_iterator<char>(file)), {});
    const std::string header = "\xEF\xBB\xBF" "debut;version;interface;serie;niveau;eleve;equation;compose;x;y;a;b;c;d;"
                               "refus_a;refus_b;refus_c;refus_d;essais;duree_s;resolu\r\n";
    ASSERT_TRUE(content.starts_with(header)) << content;
    ASSERT_TRUE(content.ends_with("\r\n")) << content;
    std::vector<std::string> got;
    for (std::size_t at = header.size(); at < content.size();) {
        const std::size_t end = content.find("\r\n", at);
        const std::string row = content.substr(at, end - at);
        EXPECT_EQ(std::count(row.begin(), row.end(), ';'), 20) << row;
        EXPECT_TRUE(row.starts_with(std::string(row.substr(0, 19)) + ";" COMBUSTION_VERSION ";" + frontEnd + ";7;3;;")) << row;
        got.push_back(row.substr(row.rfind(';') + 1));
        at = end + 2;
    }
    EXPECT_EQ(got, resolu);
}

#ifndef COMBUSTION_TERMINAL_HOST
#define SKIP_WITHOUT_TERMINAL_HOST() GTEST_SKIP() << "this build has no terminal front end"
#else
#define SKIP_WITHOUT_TERMINAL_HOST() static_cast<void>(0)
#endif

TEST(StopPaths, OnATerminalEveryStopPutsTheTerminalBack) {
    SKIP_WITHOUT_TERMINAL_HOST();
    struct Case {
        const char* name;
        Launch launch;
        std::function<void(ProgramRun&)> stop;
        Ending ending;
        bool terminalLost = false;  // or killed: nothing could put it back
        std::vector<std::string> resolu = {};  // the record's equations
    };
    auto atTitle = [](int signal) {
        return [signal](ProgramRun& run) {
            ASSERT_TRUE(run.awaitScreen(titleText));
            run.signal(signal);
        };
    };
    const Launch keys{};
    const std::vector<Case> cases = {
        {"the break key in an entry", keys,
         [](ProgramRun& run) {
             toFirstEntry(run);
             breakWithTheKeyPrompt(run);
         },
         exited(0), false, {"non"}},
        {"a fatal report (input past its end in an entry)", Launch{.input = Handle::pipe, .inputBytes = " 1\r"},
         [](ProgramRun&) {}, exited(1), false, {"non"}},
        {"the end of input in a key wait", Launch{.input = Handle::pipe}, [](ProgramRun&) {}, exited(0)},
        {"SIGTERM", keys, atTitle(SIGTERM), killedBy(SIGTERM)},
        {"SIGHUP", keys, atTitle(SIGHUP), killedBy(SIGHUP)},
        // As the shell shows a closed terminal, the same whichever of the two the program meets.
        {"a hang-up of the terminal, without SIGHUP, in a key wait", keys,
         [](ProgramRun& run) {
             ASSERT_TRUE(run.awaitScreen(titleText));
             run.hangUp();
         },
         killedBy(SIGHUP), true},
        {"a hang-up of the terminal, without SIGHUP, in an entry", keys,
         [](ProgramRun& run) {
             toFirstEntry(run);
             run.hangUp();
         },
         killedBy(SIGHUP), true, {"non"}},
        {"SIGINT in a key wait", keys, atTitle(SIGINT), killedBy(SIGINT)},
        {"SIGINT in an entry", keys,
         [](ProgramRun& run) {
             toFirstEntry(run);
             run.signal(SIGINT);
         },
         killedBy(SIGINT), false, {"non"}},
        {"SIGTERM in an entry, an equation solved", keys,
         [](ProgramRun& run) {
             toSecondEquationsEntry(run);
             run.signal(SIGTERM);
         },
         killedBy(SIGTERM), false, {"oui", "non"}},
        {"SIGHUP in an entry, an equation solved", keys,
         [](ProgramRun& run) {
             toSecondEquationsEntry(run);
             run.signal(SIGHUP);
         },
         killedBy(SIGHUP), false, {"oui", "non"}},
        {"the break key in an entry, an equation solved", keys,
         [](ProgramRun& run) {
             toSecondEquationsEntry(run);
             run.type("1");
             breakWithTheKeyPrompt(run);
         },
         exited(0), false, {"oui", "non"}},
        // Nothing can be done at SIGKILL: the record stays as the last solved equation left it.
        {"SIGKILL in an entry, an equation solved", keys,
         [](ProgramRun& run) {
             toSecondEquationsEntry(run);
             run.signal(SIGKILL);
         },
         killedBy(SIGKILL), true, {"oui"}},
        {"Ctrl+C typed where the terminal only shows (keys from a pipe)",
         Launch{.input = Handle::pipe, .inputStaysOpen = true},
         [](ProgramRun& run) {
             ASSERT_TRUE(run.awaitScreen(titleText));
             run.type("\x03");
         },
         killedBy(SIGINT)},
        {"SIGUSR1", keys, atTitle(SIGUSR1), killedBy(SIGUSR1)},
        {"SIGXCPU", keys, atTitle(SIGXCPU), killedBy(SIGXCPU)},
        // AddressSanitizer would take a SIGSEGV for its own report.
        {"SIGSEGV", Launch{.extraEnvironment = {"ASAN_OPTIONS=handle_segv=0"}}, atTitle(SIGSEGV), killedBy(SIGSEGV)},
        {"SIGTSTP, then SIGCONT", keys,
         [](ProgramRun& run) {
             ASSERT_TRUE(run.awaitScreen(titleText));
             run.signal(SIGTSTP);
             ASSERT_TRUE(run.awaitStopped());
             {
                 SCOPED_TRACE("while stopped");
                 expectTerminalPutBack(run, true);
             }
             const std::size_t stoppedAt = run.screen().size();
             run.signal(SIGCONT);
             ASSERT_TRUE(run.awaitContinued());
             // Back in the alternate screen, redrawn, and still answering keys.
             ASSERT_TRUE(run.awaitScreen(titleText, stoppedAt));
             run.type(" ");
             ASSERT_TRUE(run.awaitScreen(firstPrompt, stoppedAt));
             breakWithTheKeyPrompt(run, stoppedAt);
         },
         exited(0), false, {"non"}},
    };
    const std::string record = "/tmp/combustion-stop-paths-" + std::to_string(::getpid()) + ".csv";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::remove(record.c_str());
        Launch launch = c.launch;
        launch.arguments = {"--bilan", record, "--serie", std::to_string(knownSeries)};
        ProgramRun run(launch);
        c.stop(run);
        const std::optional<Ending> ending = run.awaitEnd();
        ASSERT_TRUE(ending.has_value()) << "the program did not stop";
        EXPECT_EQ(*ending, c.ending);
        if (!c.terminalLost) expectTerminalPutBack(run, true);
        expectCompleteRecord(record, c.resolu);
    }
    std::remove(record.c_str());
}

TEST(StopPaths, AClosedStandardHandleIsTheFailureToUseIt) {
    SKIP_WITHOUT_TERMINAL_HOST();
    {
        SCOPED_TRACE("standard output closed, keys from the terminal");
        ProgramRun run(Launch{.output = Handle::closed});
        const std::optional<Ending> ending = run.awaitEnd();
        ASSERT_TRUE(ending.has_value());
        EXPECT_EQ(*ending, exited(1));
        EXPECT_EQ(run.error(), "combustion: impossible d'écrire sur la sortie standard : Bad file descriptor\n");
        expectTerminalPutBack(run, false);
    }
    {
        SCOPED_TRACE("standard input closed, the screen on the terminal");
        ProgramRun run(Launch{.input = Handle::closed});
        const std::optional<Ending> ending = run.awaitEnd();
        ASSERT_TRUE(ending.has_value());
        EXPECT_EQ(*ending, exited(1));
        const std::regex report("combustion: Device I/O error in module COMBUSTN at address [0-9A-F]{4}:[0-9A-F]{4}\n");
        EXPECT_TRUE(std::regex_match(run.error(), report)) << run.error();
        expectTerminalPutBack(run, true);
    }
    {
        SCOPED_TRACE("standard input closed in the scripted mode");
        ProgramRun run(Launch{.input = Handle::closed, .output = Handle::pipe});
        const std::optional<Ending> ending = run.awaitEnd();
        ASSERT_TRUE(ending.has_value());
        EXPECT_EQ(*ending, exited(1));
        EXPECT_NE(run.output().find("\r\nDevice I/O error in module COMBUSTN at address "), std::string::npos)
            << run.output();
    }
}

TEST(StopPaths, SigintInTheScriptedModeWritesOutThePendingTranscriptFirst) {
    const scripted_quiz::Session session = scripted_quiz::scriptedSession(2000, scripted_quiz::rightAnswer);
    {
        SCOPED_TRACE("waiting for input in the title's key wait");
        ProgramRun run(Launch{.input = Handle::pipe, .output = Handle::pipe, .inputStaysOpen = true});
        ASSERT_TRUE(run.awaitSystemCall(SYS_read, STDIN_FILENO));
        run.signal(SIGINT);
        const std::optional<Ending> ending = run.awaitEnd();
        ASSERT_TRUE(ending.has_value());
        EXPECT_EQ(*ending, killedBy(SIGINT));
        const std::string titleEnd = "Appuyez sur une touche         ";
        EXPECT_EQ(run.output(), session.transcript.substr(0, session.transcript.find(titleEnd) + titleEnd.size()));
    }
    {
        SCOPED_TRACE("waiting to write to a full pipe");
        ProgramRun run(Launch{.input = Handle::pipe, .output = Handle::pipe, .inputBytes = session.input});
        run.holdOutput(true);
        ASSERT_TRUE(run.awaitSystemCall(SYS_write, STDOUT_FILENO));
        const std::size_t heldByThePipe = run.outputPipeCapacity();
        run.signal(SIGINT);
        // Taken while the write still waits: the flush is to finish what it had begun.
        ASSERT_TRUE(run.awaitSignalTaken(SIGINT));
        run.holdOutput(false);
        const std::optional<Ending> ending = run.awaitEnd();
        ASSERT_TRUE(ending.has_value());
        EXPECT_EQ(*ending, killedBy(SIGINT));
        // The program's 64 KB buffer was being written when the pipe filled: all of it follows.
        EXPECT_GT(run.output().size(), heldByThePipe + 32768) << "the rest of the buffer after what the pipe held";
        EXPECT_LT(run.output().size(), session.transcript.size());
        EXPECT_TRUE(session.transcript.starts_with(run.output())) << "the transcript up to the signal, every byte once";
    }
}

TEST(StopPaths, AStopSignalInTheScriptedModeLeavesTheRecordWhole) {
    const std::string record = "/tmp/combustion-scripted-stop-" + std::to_string(::getpid()) + ".csv";
    const std::string firstEquation =
        scripted_quiz::scriptedSession(1, scripted_quiz::rightAnswer, {knownSeriesStart, 3}).input;
    for (const int number : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(number));
        std::remove(record.c_str());
        // The first equation solved, BRAVO's key, a value for the second, and the input waited for.
        ProgramRun run(Launch{.input = Handle::pipe, .output = Handle::pipe, .inputBytes = firstEquation + "x1\r",
                              .inputStaysOpen = true,
                              .arguments = {"--bilan", record, "--serie", std::to_string(knownSeries)}});
        ASSERT_TRUE(run.awaitSystemCall(SYS_read, STDIN_FILENO));
        run.signal(number);
        const std::optional<Ending> ending = run.awaitEnd();
        ASSERT_TRUE(ending.has_value());
        EXPECT_EQ(*ending, killedBy(number));
        expectCompleteRecord(record, {"oui", "non"}, "filtre");
    }
    std::remove(record.c_str());
}

TEST(StopPaths, AStopSignalEndsTheProgramEvenWhenNobodyReadsItsOutput) {
    const scripted_quiz::Session session = scripted_quiz::scriptedSession(2000, scripted_quiz::rightAnswer);
    for (const int number : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(number));
        {
            SCOPED_TRACE("a reader that has stopped reading");
            ProgramRun run(Launch{.input = Handle::pipe, .output = Handle::pipe, .inputBytes = session.input});
            run.holdOutput(true);
            ASSERT_TRUE(run.awaitSystemCall(SYS_write, STDOUT_FILENO));
            run.signal(number);
            // It would wait for ever if the write-out waited for the reader.
            ASSERT_TRUE(run.awaitEnded(10s));
            run.holdOutput(false);
            const std::optional<Ending> ending = run.awaitEnd();
            ASSERT_TRUE(ending.has_value());
            EXPECT_EQ(*ending, killedBy(number));
            EXPECT_TRUE(session.transcript.starts_with(run.output())) << "nothing written twice";
        }
        {
            SCOPED_TRACE("a slow reader that keeps reading");
            ProgramRun run(Launch{.input = Handle::pipe, .output = Handle::pipe, .inputBytes = session.input});
            run.holdOutput(true);
            ASSERT_TRUE(run.awaitSystemCall(SYS_write, STDOUT_FILENO));
            const std::size_t heldByThePipe = run.outputPipeCapacity();
            run.signal(number);
            ASSERT_TRUE(run.awaitSignalTaken(number));
            run.readSlowly(true);
            run.holdOutput(false);
            const std::optional<Ending> ending = run.awaitEnd(30s);
            ASSERT_TRUE(ending.has_value());
            EXPECT_EQ(*ending, killedBy(number));
            EXPECT_GT(run.output().size(), heldByThePipe + 32768) << "the rest of the buffer after what the pipe held";
            EXPECT_TRUE(session.transcript.starts_with(run.output())) << "the transcript up to the signal, every byte once";
        }
    }
}

}  // namespace

// The rows of a record after `earlier`, each whole (21 fields, CR LF), numbered from 1 with no
// gap, solved but perhaps the last; the number of rows, or -1 with the failure added.
int wholeRowsAfter(const std::string& content, const std::string& earlier) {
    if (!content.starts_with(earlier)) {
        ADD_FAILURE() << "the earlier sessions are not kept whole:\n" << content;
        return -1;
    }
    int rows = 0;
    for (std::size_t at = earlier.size(); at < content.size(); ++rows) {
        const std::size_t end = content.find("\r\n", at);
        if (end == std::string::npos) {
            ADD_FAILURE() << "a row cut short: " << content.substr(at);
            return -1;
        }
        const std::string row = content.substr(at, end - at);
        std::vector<std::string> fields;
        std::istringstream split(row);
        for (std::string field; std::getline(split, field, ';');) fields.push_back(field);
        if (fields.size() != 21 || fields[6] != std::to_string(rows + 1) ||
            (fields[20] != "oui" && !(fields[20] == "non" && end + 2 == content.size()))) {
            ADD_FAILURE() << "row " << rows + 1 << " is not whole or not in order: " << row;
            return -1;
        }
        at = end + 2;
    }
    return rows;
}

// A hundred stops at random moments of a long session that keeps a record after an earlier one:
// SIGKILL, SIGTERM, SIGHUP and a closed terminal in turn, many of them while a row is being
// written. Every time the folder holds the record alone, the earlier session's rows whole, then
// this session's, whole and in order.
TEST(StopPaths, StopsAtAnyMomentLeaveTheFolderHoldingTheRecordAloneAndWhole) {
    std::string pattern = (std::filesystem::temp_directory_path() / "combustion-random-stops-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const std::filesystem::path folder = pattern;
    const std::string record = (folder / "bilan.csv").string();
    const std::vector<std::string> arguments = {"--bilan", record, "--serie", std::to_string(knownSeries)};
    const std::string longSession = scripted_quiz::scriptedSession(40, scripted_quiz::rightAnswer, {knownSeriesStart, 3}).input;
    // The earlier session: two equations, then the end of the input.
    {
        ProgramRun run(Launch{.input = Handle::pipe, .output = Handle::pipe,
                              .inputBytes = scripted_quiz::scriptedSession(2, scripted_quiz::rightAnswer, {knownSeriesStart, 3}).input,
                              .arguments = arguments});
        ASSERT_TRUE(run.awaitEnd().has_value());
    }
    std::string earlier;
    {
        std::ifstream file(record, std::ios::binary);
        earlier.assign(std::istreambuf_iterator<char>(file), {});
    }
    const std::string header = earlier.substr(0, earlier.find("\r\n") + 2);
    ASSERT_TRUE(header.starts_with("\xEF\xBB\xBF" "debut;")) << earlier;
    ASSERT_EQ(wholeRowsAfter(earlier, header), 2);
    // How long the whole session takes here, for the moments of the stops.
    const auto started = Clock::now();
    {
        ProgramRun run(Launch{.input = Handle::pipe, .output = Handle::pipe, .inputBytes = longSession, .inputStaysOpen = true,
                              .arguments = arguments});
        ASSERT_TRUE(run.awaitSystemCall(SYS_read, STDIN_FILENO, 30s));
    }
    const auto sessionTime = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - started);
    std::mt19937 random(38);
    std::uniform_int_distribution<long> moment(0, sessionTime.count());
    const int signals[] = {SIGKILL, SIGTERM, SIGHUP, 0};  // 0: the terminal closed
    // What the pupil types for each equation, BRAVO's key after it (the first also the title's).
    std::vector<std::string> pieces;
    for (int k = 1; k <= 5; ++k) {
        const std::string before =
            k == 1 ? "" : scripted_quiz::scriptedSession(k - 1, scripted_quiz::rightAnswer, {knownSeriesStart, 3}).input;
        const std::string upTo = scripted_quiz::scriptedSession(k, scripted_quiz::rightAnswer, {knownSeriesStart, 3}).input;
        ASSERT_TRUE(upTo.starts_with(before));
        pieces.push_back(upTo.substr(before.size()));
    }
    int rowsSeen = 0;
    for (int stop = 0; stop < 100; ++stop) {
        SCOPED_TRACE("stop " + std::to_string(stop));
        {
            std::ofstream(record, std::ios::binary | std::ios::trunc) << earlier;
        }
        const int number = signals[stop % 4];
        if (number != 0) {
            ProgramRun run(Launch{.input = Handle::pipe, .output = Handle::pipe, .inputBytes = longSession,
                                  .inputStaysOpen = true, .arguments = arguments});
            ASSERT_TRUE(run.awaitProgramStarted());
            std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
            run.signal(number);
            // A busy machine under the sanitizers may take long to wind the program up.
            const std::optional<Ending> ending = run.awaitEnd(60s);
            ASSERT_TRUE(ending.has_value());
            EXPECT_EQ(*ending, killedBy(number));
        } else {
            // On the terminal, typed an equation at a time: a few solved, part of the next typed
            // (its last Enter, that writes its row, among the possible ends), then the terminal
            // goes, a moment later.
            ProgramRun run(Launch{.arguments = arguments});
            ASSERT_TRUE(run.awaitScreen(titleText));
            const int solved = static_cast<int>(random() % 4);
            for (int k = 0; k < solved; ++k) {
                const std::size_t from = run.screen().size();
                run.type(pieces[static_cast<std::size_t>(k)]);
                ASSERT_TRUE(run.awaitScreen("BRAVO !", from));
            }
            const std::string& next = pieces[static_cast<std::size_t>(solved)];
            run.type(next.substr(0, 1 + random() % next.size()));
            std::this_thread::sleep_for(std::chrono::microseconds(random() % 3000));
            run.hangUp();
            const std::optional<Ending> ending = run.awaitEnd(60s);
            ASSERT_TRUE(ending.has_value());
            EXPECT_EQ(*ending, killedBy(SIGHUP));
        }
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename().string());
        EXPECT_EQ(names, std::vector<std::string>{"bilan.csv"});
        std::ifstream file(record, std::ios::binary);
        const std::string content((std::istreambuf_iterator<char>(file)), {});
        const int rows = wholeRowsAfter(content, earlier);
        ASSERT_GE(rows, 0);
        rowsSeen += rows;
    }
    EXPECT_GT(rowsSeen, 0) << "the stops came while rows were written";
    std::filesystem::remove_all(folder);
}
