// Draws the program's icon: a square cut from its own title screen, a few of the title's glyphs on
// the title's background, scaled by a whole factor. Run at build time; writes one PNG file.

#include <stb_image_write.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "console/frame/program_frame.h"
#include "console/platform/headless/headless_host.h"
#include "console/platform/pc.h"
#include "console/platform/picture/picture.h"
#include "quiz/quiz_state.h"

namespace {

using namespace console;

using platform::pictureWidth;
constexpr int glyphSize = 8;

// Both handles the console, with nothing to read: the title is drawn on the adapter only.
class QuietStreams : public platform::StandardStreams {
public:
    bool inputIsConsole() const override { return true; }
    bool outputIsConsole() const override { return true; }
    platform::ReadResult readByte() override { return {}; }
    void write(std::string_view) override {}
    void flush() override {}
};

// The title screen as the program draws it; a key waiting in the buffer ends its key wait at once.
platform::Picture titlePicture() {
    platform::HeadlessHost host;
    QuietStreams streams;
    platform::Pc machine(host, streams);
    Program program(machine);
    machine.keyboard.push(platform::BiosKey{0x39, ' '});
    quiz::showTitle(program.console);
    platform::Picture picture;
    platform::renderPicture(machine.video, picture);
    return picture;
}

bool writePng(const std::string& path, const std::vector<std::uint32_t>& pixels, int size) {
    std::vector<unsigned char> rgb;
    for (const std::uint32_t pixel : pixels) {
        rgb.push_back(static_cast<unsigned char>(pixel >> 16));
        rgb.push_back(static_cast<unsigned char>(pixel >> 8));
        rgb.push_back(static_cast<unsigned char>(pixel));
    }
    return stbi_write_png(path.c_str(), size, size, 3, rgb.data(), size * 3) != 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: combustion_icon OUTPUT.png SIZE\n", stderr);
        return 2;
    }
    const std::string output = argv[1];
    const int size = std::atoi(argv[2]);
    // "Com", the first three glyphs of "Combustion" (row 5, column 15), centred in a square of
    // three cells.
    constexpr int left = 14 * glyphSize;
    constexpr int top = 4 * glyphSize - glyphSize;
    constexpr int side = 3 * glyphSize;
    if (size <= 0 || size % side != 0) {
        std::fprintf(stderr, "combustion_icon: the size must be a multiple of %d\n", side);
        return 2;
    }
    const platform::Picture picture = titlePicture();
    const int scale = size / side;
    std::vector<std::uint32_t> icon(static_cast<std::size_t>(size * size));
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            icon[static_cast<std::size_t>(y * size + x)] =
                picture[static_cast<std::size_t>((top + y / scale) * pictureWidth + left + x / scale)];
        }
    }
    if (!writePng(output, icon, size)) {
        std::fprintf(stderr, "combustion_icon: cannot write %s\n", output.c_str());
        return 1;
    }
    return 0;
}
