// SPDX-License-Identifier: GPL-3.0-or-later
// Compares numberText with the exact reference for every finite binary32 bit pattern, or for the
// patterns first..last (hexadecimal arguments). Prints the mismatches and exits non-zero on any.

#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "console/numbers/number_text.h"
#include "support/exact_number_text.h"

namespace {

// The full range of 2^32 patterns makes 4096 chunks of 2^20. A thread claims a chunk with a single
// atomic step, so the threads rarely contend, and near the end none waits for more than about one
// chunk of another's work.
constexpr std::uint64_t chunkSize = std::uint64_t{1} << 20;
constexpr int reportedMismatches = 20;

std::mutex reportLock;
std::atomic<std::uint64_t> mismatches{0};

// fetch_add gives the count before this mismatch, so the first 20 are printed and later ones are
// still counted but return before taking the lock.
void report(std::uint32_t bits, const std::string& actual, const std::string& expected) {
    if (mismatches.fetch_add(1) >= reportedMismatches) return;
    const std::lock_guard lock(reportLock);
    std::printf("0x%08" PRIX32 ": \"%s\" instead of \"%s\"\n", bits, actual.c_str(), expected.c_str());
}

// Checks the half-open range first..end. The counter has 64 bits because end may be 0x100000000: a
// 32-bit one would wrap to 0 after 0xFFFFFFFF and never finish.
void check(std::uint64_t first, std::uint64_t end, std::atomic<std::uint64_t>& checked) {
    std::uint64_t count = 0;
    for (std::uint64_t pattern = first; pattern < end; ++pattern) {
        const auto bits = static_cast<std::uint32_t>(pattern);
        const float v = std::bit_cast<float>(bits);
        if (!std::isfinite(v)) continue;
        ++count;
        // An exception from either conversion counts as a mismatch of this pattern. Left to escape
        // from a worker thread, it would end the whole process through std::terminate.
        try {
            const std::string expected = test_support::exactNumberText(v);
            const std::string actual(console::numberText(console::Single::fromFloat(v)).text());
            if (actual != expected) report(bits, actual, expected);
        } catch (const std::exception& e) {
            report(bits, "exception", e.what());
        }
    }
    checked += count;
}

}  // namespace

int main(int argc, char** argv) {
    std::uint64_t first = 0;
    std::uint64_t last = 0xFFFFFFFF;
    if (argc == 3) {
        first = std::strtoull(argv[1], nullptr, 16);
        last = std::strtoull(argv[2], nullptr, 16);
    }
    if ((argc != 1 && argc != 3) || first > last || last > 0xFFFFFFFF) {
        std::fprintf(stderr, "usage: %s [first last]   (bit patterns in hexadecimal)\n", argv[0]);
        return 2;
    }

    // hardware_concurrency may give 0 when the number is unknown; without the max no worker would
    // start and nothing would be checked.
    const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
    const auto start = std::chrono::steady_clock::now();
    std::atomic<std::uint64_t> nextChunk{first};
    std::atomic<std::uint64_t> checked{0};
    std::vector<std::thread> workers;
    for (unsigned t = 0; t < threads; ++t) {
        workers.emplace_back([&] {
            for (;;) {
                // Each worker's claim is its own, and the counter running some chunks past last
                // does no harm in 64 bits.
                const std::uint64_t from = nextChunk.fetch_add(chunkSize);
                if (from > last) return;
                check(from, std::min(from + chunkSize, last + 1), checked);
            }
        });
    }
    for (auto& worker : workers) worker.join();
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;

    std::printf("patterns 0x%08" PRIX64 "..0x%08" PRIX64 ": %" PRIu64 " finite checked, %" PRIu64
                " mismatches, %u threads, %.1f s\n",
                first, last, checked.load(), mismatches.load(), threads, elapsed.count());
    return mismatches.load() == 0 ? 0 : 1;
}
