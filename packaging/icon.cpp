// Draws the program's icon: a square cut from its own title screen, a few of the title's glyphs on
// the title's background, scaled by a whole factor. Run at build time; writes one PNG file.

#include <SDL2/SDL2_gfxPrimitives_font.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/keyboard/key_source.h"
#include "console/platform/headless/headless_host.h"
#include "console/platform/pc.h"
#include "quiz/quiz_state.h"

namespace {

using namespace console;

constexpr int pictureWidth = 320;
constexpr int pictureHeight = 200;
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

// The 320 x 200 picture of a graphics-mode display, 0xRRGGBB row by row: each cell's glyph, set
// pixels in the cell's pixel value and clear ones in pixel value 0.
std::vector<std::uint32_t> pictureOf(const platform::VideoAdapter& video) {
    std::vector<std::uint32_t> picture(pictureWidth * pictureHeight);
    for (int row = 1; row <= platform::VideoAdapter::rows; ++row) {
        for (int column = 1; column <= video.columns(); ++column) {
            const platform::Cell& cell = video.cell(row, column);
            for (int y = 0; y < glyphSize; ++y) {
                const unsigned bits = gfxPrimitivesFontdata[cell.character * glyphSize + y];
                for (int x = 0; x < glyphSize; ++x) {
                    const bool set = (bits & (0x80u >> x)) != 0;
                    const auto value = static_cast<std::uint8_t>(set ? cell.foreground : 0);
                    const int px = (column - 1) * glyphSize + x;
                    const int py = (row - 1) * glyphSize + y;
                    picture[static_cast<std::size_t>(py * pictureWidth + px)] = video.rgbOfPixel(value);
                }
            }
        }
    }
    return picture;
}

// The title screen as the program draws it; a key waiting in the buffer ends its key wait at once.
std::vector<std::uint32_t> titlePicture() {
    platform::HeadlessHost host;
    QuietStreams streams;
    platform::Pc machine(host, streams);
    Console state(machine);
    initKeySource();
    machine.keyboard.push(platform::BiosKey{0x39, ' '});
    quiz::showTitle();
    return pictureOf(machine.video);
}

bool writePng(const std::string& path, const std::vector<std::uint32_t>& pixels, int size) {
    std::vector<png_byte> rgb;
    for (const std::uint32_t pixel : pixels) {
        rgb.push_back(static_cast<png_byte>(pixel >> 16));
        rgb.push_back(static_cast<png_byte>(pixel >> 8));
        rgb.push_back(static_cast<png_byte>(pixel));
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(size);
    image.height = static_cast<png_uint_32>(size);
    image.format = PNG_FORMAT_RGB;
    return png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr) != 0;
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
    const std::vector<std::uint32_t> picture = titlePicture();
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
