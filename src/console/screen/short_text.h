// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "console/platform/hot_inline.h"
#include "console/screen/prepared_lines.h"

namespace console {

// A text of at most two bytes, kept in place and compared as one word.
class ShortText {
public:
    ShortText() = default;
    ShortText(std::string_view text) { *this = text; }  // implicit: set from a plain text
    ShortText& operator=(std::string_view text) {
        const std::size_t n = std::min<std::size_t>(text.size(), 2);
        bytes_ = {n > 0 ? text[0] : '\0', n > 1 ? text[1] : '\0', '\0', static_cast<char>(n)};
        return *this;
    }
    std::string_view view() const { return {bytes_.data(), std::min<std::size_t>(static_cast<std::uint8_t>(bytes_[3]), 2)}; }
    // The unused bytes are always zero, so the four bytes say it all.
    friend bool operator==(const ShortText& a, const ShortText& b) {
        std::uint32_t wordA;
        std::uint32_t wordB;
        std::memcpy(&wordA, a.bytes_.data(), sizeof wordA);
        std::memcpy(&wordB, b.bytes_.data(), sizeof wordB);
        return wordA == wordB;
    }

private:
    std::array<char, 4> bytes_{};  // the text's two bytes, a zero and the length
};

// Prepared lines of short texts, told a change by one compare with the text each was set from.
template <std::size_t N>
class ShortTextLines {
public:
    explicit ShortTextLines(const std::array<LinePlace, N>& places) : lines_(places) {}

    // Each item's text (the member `text` of it) on its line, then the lines printed.
    template <class Items, class Member>
    COMBUSTION_HOT_INLINE void print(TextScreen& screen, const Items& items, Member text) {
        for (std::size_t i = 0; i < N; ++i) {
            const ShortText& shown = items[i].*text;
            if (shown == held_[i]) continue;
            lines_.replaceText(i, shown.view());
            held_[i] = shown;
        }
        lines_.print(screen);
    }

private:
    PreparedLines<N, 2> lines_;
    std::array<ShortText, N> held_{};  // empty, as the lines start
};

}  // namespace console
