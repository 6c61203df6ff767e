// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "console/platform/hot_inline.h"

namespace console {

// Whether a byte below 20h, a control code the screen would act on, is in the text: the general
// way is a test of each byte; these read four or eight bytes at a time, as a byte below 20h is the
// only kind whose subtraction of 20h borrows into its top bit while that bit was clear.
COMBUSTION_HOT_INLINE bool holdsControlCode(std::string_view text) {
    const auto controlIn = [](const char* bytes, auto word) {
        using Word = decltype(word);
        constexpr auto spaces = static_cast<Word>(0x2020202020202020u);
        constexpr auto topBits = static_cast<Word>(0x8080808080808080u);
        std::memcpy(&word, bytes, sizeof word);
        return ((word - spaces) & ~word & topBits) != 0;
    };
    const char* bytes = text.data();
    const std::size_t n = text.size();
    if (n < 4) {
        // The first, middle and last bytes are all the bytes of a text of one to three.
        if (n == 0) return false;
        const auto control = [&](std::size_t i) { return static_cast<std::uint8_t>(bytes[i]) < 0x20; };
        return control(0) || control(n / 2) || control(n - 1);
    }
    // Short texts are read as two words that overlap.
    if (n < 8) return controlIn(bytes, std::uint32_t{}) || controlIn(bytes + n - 4, std::uint32_t{});
    if (n <= 16) return controlIn(bytes, std::uint64_t{}) || controlIn(bytes + n - 8, std::uint64_t{});
    for (std::size_t i = 0; i + 8 < n; i += 8) {
        if (controlIn(bytes + i, std::uint64_t{})) return true;
    }
    return controlIn(bytes + n - 8, std::uint64_t{});
}

// The same for the first n bytes of a buffer that can be read whole, a word at a time, each
// word's flags kept for the text's bytes only: a byte past the text never borrows from one in it.
template <std::size_t Capacity>
COMBUSTION_HOT_INLINE bool holdsControlCode(const std::array<char, Capacity>& bytes, std::size_t n) {
    static_assert(Capacity % 8 == 0);
    if constexpr (std::endian::native != std::endian::little) {
        return holdsControlCode(std::string_view(bytes.data(), std::min(n, Capacity)));
    } else {
        std::uint64_t found = 0;
        const std::size_t length = std::min(n, Capacity);
        for (std::size_t i = 0; i < length; i += 8) {
            std::uint64_t word;
            std::memcpy(&word, bytes.data() + i, sizeof word);
            const std::uint64_t flags = (word - 0x2020202020202020u) & ~word & 0x8080808080808080u;
            const std::size_t inText = length - i;
            found |= inText >= 8 ? flags : flags & ((std::uint64_t{1} << (8 * inText)) - 1);
        }
        return found != 0;
    }
}

}  // namespace console
