// SPDX-License-Identifier: GPL-3.0-or-later
// The floor of a scripted session: what any filter that writes the same transcript must at least
// do. It reads its whole standard input, as the program does, and for each of N equations copies
// 656 bytes (one equation's share of the transcript) into a 64 KiB buffer, written out whenever
// it is full. Its time through the same pipes is the least the program could take.
//
//   floor N < input > output

#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

constexpr std::size_t equationBytes = 656;

bool writeAll(const char* bytes, std::size_t length) {
    while (length > 0) {
        const ssize_t wrote = ::write(STDOUT_FILENO, bytes, length);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) return false;
        bytes += wrote;
        length -= static_cast<std::size_t>(wrote);
    }
    return true;
}

// What one equation's bytes are does not matter to the cost of moving them.
constexpr std::array<char, equationBytes> equationText = [] {
    std::array<char, equationBytes> text{};
    for (std::size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>(i % 40 == 39 ? '\n' : 'A' + i % 26);
    return text;
}();

}  // namespace

int main(int argc, char** argv) {
    const long equations = argc == 2 ? std::atol(argv[1]) : -1;
    if (equations < 0) return 2;
    static std::array<char, 65536> buffer;
    // The input, read as the program reads it: in buffer-sized pieces.
    for (;;) {
        const ssize_t got = ::read(STDIN_FILENO, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
    }
    std::size_t used = 0;
    for (long i = 0; i < equations; ++i) {
        if (buffer.size() - used < equationBytes) {
            if (!writeAll(buffer.data(), used)) return 1;
            used = 0;
        }
        std::memcpy(buffer.data() + used, equationText.data(), equationBytes);
        used += equationBytes;
    }
    return writeAll(buffer.data(), used) ? 0 : 1;
}
