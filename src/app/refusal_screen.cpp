// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/refusal_screen.h"

#include <algorithm>

#include "console/machine/code_page_437.h"
#include "console/platform/utf8.h"
#include "console/screen/display_mode.h"

namespace app {

namespace {

// The text starts in column 2 of a 40-column row, so 38 characters leave a blank column on each
// side.
constexpr std::size_t lineWidth = 38;

// The text in code page 437; a character it lacks, or a byte that starts none, shows as "?".
std::string codePage437Text(std::string_view text) {
    std::string shown;
    while (!text.empty()) {
        const std::size_t length = console::platform::utf8CharacterLength(text);
        if (length == 0) {
            // Only one byte is dropped, so the loop always advances and the next byte gets its own
            // chance to start a character.
            shown += '?';
            text.remove_prefix(1);
            continue;
        }
        const auto lead = static_cast<unsigned char>(text[0]);
        // The mask keeps the lead byte's payload bits, and each later byte adds six. For "é" (C3h
        // A9h), C3h & 1Fh gives 3, then (3 << 6) | 29h gives E9h.
        char32_t character = length == 1 ? lead : lead & (0xFFu >> (length + 1));
        for (std::size_t i = 1; i < length; ++i) character = (character << 6) | (static_cast<unsigned char>(text[i]) & 0x3Fu);
        const auto code = console::machine::codePage437Of(character);
        shown += code ? static_cast<char>(*code) : '?';
        text.remove_prefix(length);
    }
    return shown;
}

}  // namespace

std::vector<std::string> refusalLines(std::string_view utf8Message) {
    // Converted before wrapping, so that one byte is one column and size() measures the width
    // shown.
    const std::string text = codePage437Text(utf8Message);
    // Starts with one empty line, so lines.back() is valid from the first word and an empty
    // message still gives one line.
    std::vector<std::string> lines(1);
    std::size_t at = 0;
    while (at < text.size()) {
        // Successive spaces give empty words, which the inner loop skips, so a run of them shows
        // as one.
        const std::size_t space = text.find(' ', at);
        std::string_view word = std::string_view(text).substr(at, space == std::string::npos ? std::string::npos : space - at);
        at = space == std::string::npos ? text.size() : space + 1;
        // A word longer than a line (a long path) is cut where the line ends.
        while (!word.empty()) {
            std::string& line = lines.back();
            const std::size_t used = line.empty() ? 0 : line.size() + 1;
            // A full line has used = 39, counting the joining space; the test keeps the unsigned
            // subtraction from wrapping round.
            const std::size_t room = used < lineWidth ? lineWidth - used : 0;
            // An overlong word is cut only from an empty line: 80 characters after "abc" go to new
            // lines of 38, 38 and 4.
            if (word.size() <= room || (line.empty() && word.size() > lineWidth)) {
                if (!line.empty()) line += ' ';
                const std::size_t taken = std::min(word.size(), lineWidth - line.size());  // all of it but for a long word
                line += word.substr(0, taken);
                word.remove_prefix(taken);
                if (!word.empty()) lines.emplace_back();
            } else {
                lines.emplace_back();
            }
        }
    }
    return lines;
}

void showRefusal(console::Console& console, std::string_view utf8Message) {
    console::TextScreen& screen = console.screen;
    console::setScreenMode(screen, 1);
    screen.clearScreen();
    console::setColor(screen, 15, 0);
    screen.locate(3, 2);
    screen.printLine(codePage437Text("Combustion ne peut pas démarrer :"));
    const std::vector<std::string> lines = refusalLines(utf8Message);
    // Rows 5 to 21; a longer message keeps its beginning.
    for (std::size_t i = 0; i < lines.size() && i < 17; ++i) {
        screen.locate(static_cast<int>(5 + i), 2);
        // Already in code page 437; converting it again would spoil the accented letters.
        screen.printLine(lines[i]);
    }
    screen.locate(23, 1);
    screen.printInline("         Appuyez sur une touche         ");
    while (console.keys.pollKeyBytes().empty()) console.keys.waitForKeyboard();
}

}  // namespace app
