// The whole program in the scripted mode, on any input, in-process: the headless host and
// standard streams in memory. Whatever the input, the run ends with its input (status 0 at a key
// wait, status 1 and the report inside an entry), or at a break byte with status 0.

#include <cstdint>
#include <regex>
#include <string>

#include "console/frame/program_frame.h"
#include "console/platform/headless/headless_host.h"
#include "console/platform/pc.h"
#include "fuzz/fuzz_check.h"
#include "support/memory_streams.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string reportStart = "\r\nInput past end of file in module COMBUSTN at address ";
    static const std::regex address("[0-9A-F]{4}:[0-9A-F]{4}\r\n");
    console::platform::HeadlessHost host;
    test_support::MemoryStreams streams;
    streams.redirectInput(std::string(reinterpret_cast<const char*>(data), size));
    streams.redirectOutput();
    console::platform::Pc pc(host, streams);
    console::Program program(pc);
    const int status = program.run();

    const std::string& transcript = streams.output();
    fuzz::require(status == 0 || status == 1, "the status is 0 or 1");
    if (status == 1) {
        fuzz::require(streams.inputLeft() == 0, "a failure comes only once the input has run out");
        const std::size_t report = transcript.rfind(reportStart);
        fuzz::require(report != std::string::npos &&
                          std::regex_match(transcript.substr(report + reportStart.size()), address),
                      "status 1 comes with its report, last");
    } else if (streams.inputLeft() != 0) {
        fuzz::require(transcript.ends_with("*Break*"), "the input is left unread only after a break");
    }
    return 0;
}
