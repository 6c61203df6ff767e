// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <array>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "console/keyboard/key_source.h"
#include "console/screen/text_screen.h"

namespace console {

// A text of at most Capacity bytes, kept in place: a line is edited a few bytes at a time, and a
// string's general code costs more than the edits. Callers keep within the capacity.
template <std::size_t Capacity>
class BoundedText {
public:
    std::size_t size() const { return length_; }
    bool empty() const { return length_ == 0; }
    char operator[](std::size_t i) const { return bytes_[i]; }
    std::string_view view() const { return {bytes_.data(), length_}; }

    void clear() { length_ = 0; }
    void push_back(char c) {
        assert(length_ < Capacity);
        bytes_[length_++] = c;
    }
    void assign(std::size_t count, char c) {
        assert(count <= Capacity);
        std::fill_n(bytes_.data(), count, c);
        length_ = count;
    }
    // The `count` bytes at `at` become `text` (an insertion when count is 0).
    void replace(std::size_t at, std::size_t count, std::string_view text) {
        assert(at + count <= length_ && length_ - count + text.size() <= Capacity);
        std::memmove(bytes_.data() + at + text.size(), bytes_.data() + at + count, length_ - at - count);
        if (!text.empty()) std::memcpy(bytes_.data() + at, text.data(), text.size());
        length_ = length_ - count + text.size();
    }
    void insert(std::size_t at, std::string_view text) { replace(at, 0, text); }
    // Typing at the end, the usual edit: a few bytes, copied one by one.
    void append(std::string_view text) {
        assert(length_ + text.size() <= Capacity);
        for (const char c : text) bytes_[length_++] = c;
    }
    void erase(std::size_t at, std::size_t count) { replace(at, count, {}); }
    void shrink(std::size_t length) { length_ = std::min(length, length_); }

private:
    std::array<char, Capacity> bytes_;  // only the first length_ are ever read
    std::size_t length_ = 0;
};

// The line being typed at a prompt. `position` is the index of the cursor, `length` is text's size.
struct EntryLine {
    static constexpr std::size_t maximumLength = 255;
    static constexpr std::size_t groupSize = 16;

    BoundedText<maximumLength> text;
    std::size_t position = 0;
    bool insertMode = false;
    // Typed characters already taken from the keyboard, not yet put into the line.
    BoundedText<groupSize> pendingGroup;
};

// The entry line: edits `line`, a new one, from the cursor until Enter accepts it, with the keys
// (or the bytes of redirected input), echoing on the display. The break key ends the program.
void editLine(TextScreen& screen, KeySource& keys, EntryLine& line);

}  // namespace console
