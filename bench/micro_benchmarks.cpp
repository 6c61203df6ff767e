// SPDX-License-Identifier: GPL-3.0-or-later
// Google Benchmark micro-benchmarks of the console's hot operations, each beside the standard
// library's nearest equivalent, with their ratios printed at the end:
//   numberText against std::to_chars(float) (shortest form), target within 1.6 times;
//   parseNumber against strtod, target within 1.4 times;
//   the entry line, per key typed (a short number and Enter, echoed on the screen).
//
//   micro_benchmarks [Google Benchmark options]

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <array>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "console/frame/program_frame.h"
#include "console/keyboard/read_number.h"
#include "console/numbers/number_text.h"
#include "console/numbers/parse_number.h"
#include "console/machine/pc.h"
#include "console/machine/scan_codes.h"
#include "console/screen/display_mode.h"
#include "console/screen/text_screen.h"
#include "support/memory_streams.h"

namespace {

using namespace console;

// What the quiz shows (counters, atom counts, coefficients) and a spread of other magnitudes.
const std::array<float, 16> numbers = {1.0f,   7.0f,    42.0f,      123.0f,   0.5f,       1.5f,     0.1f,  1.0f / 3,
                                       -3.0f,  123.456f, 1234567.5f, 1e7f,     12345675.0f, 0.0000012f, 1e-20f, 3.4e38f};

// What a pupil types: digits mostly, and a few other forms.
const std::array<std::string_view, 12> lines = {"2",   "34",   "51",     "7",     "120",  "3.5",
                                                "0.25", "1E5", " 42 ",   "1.5e-3", "999999", "12345678"};

void numberTextOfSingles(benchmark::State& state) {
    for (auto _ : state) {
        for (const float f : numbers) benchmark::DoNotOptimize(numberText(Single::fromFloat(f)));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(numbers.size()));
}
BENCHMARK(numberTextOfSingles);

void toCharsOfFloats(benchmark::State& state) {
    for (auto _ : state) {
        for (const float f : numbers) {
            char text[32];
            const auto result = std::to_chars(text, text + sizeof text, f);
            // Left in a buffer, as numberText's text is.
            benchmark::DoNotOptimize(text);
            benchmark::DoNotOptimize(result.ptr);
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(numbers.size()));
}
BENCHMARK(toCharsOfFloats);

void parseNumberOfLines(benchmark::State& state) {
    for (auto _ : state) {
        for (const std::string_view line : lines) benchmark::DoNotOptimize(parseNumber(line));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(lines.size()));
}
BENCHMARK(parseNumberOfLines);

void strtodOfLines(benchmark::State& state) {
    // strtod needs its text ended by a zero byte; made once, outside the timing.
    std::vector<std::string> terminated(lines.begin(), lines.end());
    for (auto _ : state) {
        for (const std::string& line : terminated) benchmark::DoNotOptimize(std::strtod(line.c_str(), nullptr));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(lines.size()));
}
BENCHMARK(strtodOfLines);

// A typist who never stops: each keyboard test that finds the buffer empty gets the next key of
// "12" and Enter.
class TypingHost : public platform::Host {
public:
    platform::HostEnd takeInput(machine::Pc& pc) override {
        if (pc.keyboard.empty()) {
            pc.keyboard.push(keys_[next_]);
            next_ = (next_ + 1) % keys_.size();
        }
        return platform::HostEnd::none;
    }
    void present(machine::Pc&) override {}
    // Never reached: a key is always there.
    platform::HostEvent block(machine::Pc&, std::optional<platform::HostClock::time_point>) override {
        return platform::HostEvent::input;
    }
    void ringBell() override {}

    static constexpr int keysPerLine = 3;

private:
    std::array<machine::BiosKey, keysPerLine> keys_ = {*machine::biosKeyForCharacter('1'),
                                                        *machine::biosKeyForCharacter('2'),
                                                        *machine::biosKeyForCharacter('\r')};
    std::size_t next_ = 0;
};

void entryLinePerKey(benchmark::State& state) {
    TypingHost host;
    test_support::MemoryStreams streams;  // both handles the console
    machine::Pc machine(host, streams);
    Program program(machine);
    TextScreen& screen = program.console.screen;
    setScreenMode(screen, 1);
    screen.clearScreen();
    setColor(screen, 15, 0);
    for (auto _ : state) {
        screen.locate(14, 1);
        benchmark::DoNotOptimize(readNumber(screen, program.console.keys, "a= "));
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * TypingHost::keysPerLine));
}
BENCHMARK(entryLinePerKey);

// Keeps the time per item of every run, for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Colours only on a terminal.
    RatioReporter() : ConsoleReporter(::isatty(STDOUT_FILENO) == 1 ? OO_Defaults : OO_None) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const auto items = run.counters.find("items_per_second");
            if (items != run.counters.end() && items->second.value > 0) {
                secondsPerItem[run.benchmark_name()] = 1.0 / items->second.value;
            }
        }
    }
    std::map<std::string, double> secondsPerItem;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const auto& t = reporter.secondsPerItem;
    bool met = true;
    const auto ratio = [&](const char* ours, const char* theirs, double target) {
        if (!t.contains(ours) || !t.contains(theirs)) return;
        const double r = t.at(ours) / t.at(theirs);
        met = met && r <= target;
        std::printf("%s / %s: %.2f (target <= %.1f: %s)\n", ours, theirs, r, target, r <= target ? "met" : "MISSED");
    };
    ratio("numberTextOfSingles", "toCharsOfFloats", 1.6);
    ratio("parseNumberOfLines", "strtodOfLines", 1.4);
    if (t.contains("entryLinePerKey")) std::printf("entry line: %.0f ns per key\n", t.at("entryLinePerKey") * 1e9);
    return met ? 0 : 1;
}
