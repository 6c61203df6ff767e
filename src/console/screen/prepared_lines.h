// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "console/platform/hot_inline.h"
#include "console/screen/control_codes.h"
#include "console/screen/line_place.h"
#include "console/screen/text_screen.h"

namespace console {

// Short lines in fixed places whose texts change now and then and are printed far more often,
// each as locate and printLine would print it. Each line keeps the bytes a redirected output gets
// for it (the text and its CR LF), checked when its text changes, so that printing them all there
// is a few fixed-size copies. Texts of at most TextCapacity bytes; a longer one is cut.
template <std::size_t N, std::size_t TextCapacity>
class PreparedLines {
    static_assert(N >= 1 && N <= 32 && TextCapacity >= 1);

public:
    explicit constexpr PreparedLines(const std::array<LinePlace, N>& places) : places_(places) {
        box_ = {places[0].row, places[0].row, places[0].column, places[0].column};
        for (const LinePlace& place : places) {
            box_.top = std::min(box_.top, place.row);
            box_.bottom = std::max(box_.bottom, place.row);
            box_.left = std::min(box_.left, place.column);
            box_.right = std::max(box_.right, place.column);
        }
    }

    // A text that differs from the line's, with no compare.
    COMBUSTION_HOT_INLINE void replaceText(std::size_t i, std::string_view text) {
        Line& kept = lines_[i];
        const std::size_t n = std::min(text.size(), TextCapacity);
        for (std::size_t k = 0; k < n; ++k) kept.bytes[k] = text[k];
        kept.bytes[n] = '\r';
        kept.bytes[n + 1] = '\n';
        kept.length = n;
        const std::uint32_t bit = std::uint32_t{1} << i;
        const bool plain = n != 0 && !holdsControlCode(this->text(i));
        linesNotPlain_ = plain ? linesNotPlain_ & ~bit : linesNotPlain_ | bit;
    }

    COMBUSTION_HOT_INLINE void setText(std::size_t i, std::string_view text) {
        const Line& kept = lines_[i];
        const std::size_t n = std::min(text.size(), TextCapacity);
        // Short texts: a byte at a time, with no call.
        if (n == kept.length) {
            bool same = true;
            for (std::size_t k = 0; k < n; ++k) same = same && kept.bytes[k] == text[k];
            if (same) return;
        }
        replaceText(i, text);
    }

    // Each line in turn where it starts, as locate and printLine (the general way); in place where
    // the output is redirected and every line is plain (a text with no control code).
    COMBUSTION_HOT_INLINE void print(TextScreen& screen) const {
        if (linesNotPlain_ == 0) {
            if (char* const room = screen.plainLinesRoom(box_, N * sizeof(Line::bytes))) {
                char* to = room;
                for (const Line& line : lines_) {
                    // Bytes past the line's end land in the room, where the next line or later
                    // output writes over them.
                    std::memcpy(to, line.bytes.data(), sizeof line.bytes);
                    to += line.length + 2;
                }
                screen.plainLinesWritten(static_cast<std::size_t>(to - room), places_[N - 1]);
                return;
            }
        }
        for (std::size_t i = 0; i < N; ++i) {
            screen.locate(places_[i].row, places_[i].column);
            screen.printLine(text(i));
        }
    }

    std::string_view text(std::size_t i) const { return {lines_[i].bytes.data(), lines_[i].length}; }

private:
    struct Line {
        std::array<char, TextCapacity + 2> bytes{'\r', '\n'};
        std::size_t length = 0;
    };

    std::array<LinePlace, N> places_;
    LineBox box_;
    std::array<Line, N> lines_{};
    std::uint32_t linesNotPlain_ = (std::uint64_t{1} << N) - 1;  // empty until set
};

}  // namespace console
