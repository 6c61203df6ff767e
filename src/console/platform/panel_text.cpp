// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/platform/panel_text.h"

#include "console/platform/utf8.h"

namespace console::platform {

namespace {

std::u32string decoded(std::string_view text) {
    std::u32string characters;
    while (!text.empty()) {
        const std::size_t length = utf8CharacterLength(text);
        if (length == 0) {
            // A byte that starts no character is dropped alone, so decoding resumes at the next
            // one.
            text.remove_prefix(1);
            continue;
        }
        const auto byte = [&](std::size_t i) { return static_cast<char32_t>(static_cast<unsigned char>(text[i])); };
        // The mask strips the length bits of the lead byte: for C3 A9, 0xFF >> 3 keeps 3, and the
        // loop makes it 0xE9.
        char32_t character = length == 1 ? byte(0) : byte(0) & (0xFFu >> (length + 1));
        for (std::size_t i = 1; i < length; ++i) character = (character << 6) | (byte(i) & 0x3F);
        characters += character;
        text.remove_prefix(length);
    }
    return characters;
}

}  // namespace

std::vector<std::u32string> wrappedRows(std::span<const std::string_view> lines, std::size_t width) {
    std::vector<std::u32string> rows;
    // A zero width would cut nothing off the rest, and the loop below would never end.
    if (width == 0) return rows;
    for (const std::string_view line : lines) {
        std::u32string rest = decoded(line);
        if (rest.empty()) rows.emplace_back();
        while (!rest.empty()) {
            if (rest.size() <= width) {
                rows.push_back(rest);
                break;
            }
            // The last space that leaves the row within the width, else the width itself.
            std::size_t cut = rest.rfind(U' ', width);
            // The search includes index width, so "hello world" at width 5 gives a full "hello". A
            // space at index 0 is refused, as it would make an empty row.
            const bool atSpace = cut != std::u32string::npos && cut > 0;
            if (!atSpace) cut = width;
            rows.push_back(rest.substr(0, cut));
            // Only the one space at the cut is dropped; a cut inside a word loses nothing.
            rest.erase(0, atSpace ? cut + 1 : cut);
        }
    }
    return rows;
}

}  // namespace console::platform
