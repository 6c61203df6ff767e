// SPDX-License-Identifier: GPL-3.0-or-later
// Replays corpus files through a fuzz target without libFuzzer, so that the test command runs
// every seed with any compiler. Arguments: files or folders of files.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

namespace fs = std::filesystem;

// False means only that the file could not be opened. A property that fails aborts the whole
// process inside the target, so the target's return value is not needed.
bool replay(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", file.c_str());
        return false;
    }
    // The extra parentheses keep this from being read as a function declaration.
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<fs::path> files;
    for (int i = 1; i < argc; ++i) {
        const fs::path given(argv[i]);
        // Folders are not searched deeper. A path that does not exist is kept, so that replay
        // reports it.
        if (fs::is_directory(given)) {
            for (const fs::directory_entry& entry : fs::directory_iterator(given)) {
                if (entry.is_regular_file()) files.push_back(entry.path());
            }
        } else {
            files.push_back(given);
        }
    }
    // Folder order is unspecified; sorting makes each run replay in the same order.
    std::sort(files.begin(), files.end());
    // An empty corpus fails, or a wrong folder would pass unnoticed.
    if (files.empty()) {
        std::fputs("no corpus files to replay\n", stderr);
        return 1;
    }
    for (const fs::path& file : files) {
        if (!replay(file)) return 1;
    }
    std::printf("replayed %zu inputs\n", files.size());
    return 0;
}
