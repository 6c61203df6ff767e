// SPDX-License-Identifier: GPL-3.0-or-later
// The whole program in the scripted mode, on any input, in-process: the headless host and
// standard streams in memory. Whatever the input, the run ends with its input (status 0 at a key
// wait, status 1 and the report inside an entry), or at a break byte with status 0; and the
// display that nobody sees, drawn or not, changes nothing of it, nor do the buffers the streams
// lend (the scripted mode's shortcuts use them).

#include <cstdint>
#include <regex>
#include <string>

#include "console/frame/program_frame.h"
#include "drill/drill.h"
#include "console/platform/headless/headless_host.h"
#include "console/machine/pc.h"
#include "fuzz/fuzz_check.h"
#include "support/memory_streams.h"

namespace {

struct Outcome {
    int status = 0;
    std::string transcript;
    std::size_t inputLeft = 0;
};

// The program as it starts, which draws nothing as nobody sees the display, or with the drawing
// kept on; with the streams' buffers lent, as the real ones are, or not.
Outcome runOn(const std::uint8_t* data, std::size_t size, bool keepDrawing, bool lentBuffers) {
    console::platform::HeadlessHost host;
    test_support::MemoryStreams streams;
    streams.redirectInput(std::string(reinterpret_cast<const char*>(data), size));
    streams.redirectOutput();
    // Sizes that vary with the input, so that lines and writes meet the buffers' edges.
    if (lentBuffers) streams.lendBuffers(16 + size % 97, 1 + size % 13);
    console::machine::Pc pc(host, streams);
    console::Program program(pc);
    if (keepDrawing) program.console.screen.displayShown = true;
    drill::Drill drill(program);
    const int status = drill.run();
    return {status, streams.output(), streams.inputLeft()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string reportStart = "\r\nInput past end of file in module COMBUSTN at address ";
    static const std::regex address("[0-9A-F]{4}:[0-9A-F]{4}\r\n");
    const Outcome outcome = runOn(data, size, false, true);
    const Outcome drawn = runOn(data, size, true, false);
    fuzz::require(drawn.status == outcome.status && drawn.transcript == outcome.transcript &&
                      drawn.inputLeft == outcome.inputLeft,
                  "drawing or not, buffers lent or not, the same transcript and status");

    const int status = outcome.status;
    const std::string& transcript = outcome.transcript;
    fuzz::require(status == 0 || status == 1, "the status is 0 or 1");
    if (status == 1) {
        fuzz::require(outcome.inputLeft == 0, "a failure comes only once the input has run out");
        const std::size_t report = transcript.rfind(reportStart);
        fuzz::require(report != std::string::npos &&
                          std::regex_match(transcript.substr(report + reportStart.size()), address),
                      "status 1 comes with its report, last");
    } else if (outcome.inputLeft != 0) {
        fuzz::require(transcript.ends_with("*Break*"), "the input is left unread only after a break");
    }
    return 0;
}
