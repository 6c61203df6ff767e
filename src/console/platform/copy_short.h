// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "console/platform/hot_inline.h"

namespace console::platform {

// Copies n bytes, n at least 1. Most of the program's writes are a few bytes: overlapping moves of
// known size beat a call of memcpy.
COMBUSTION_HOT_INLINE void copyShort(char* to, const char* from, std::size_t n) {
    if (n >= 8 && n <= 16) {
        std::uint64_t head, tail;
        std::memcpy(&head, from, 8);
        std::memcpy(&tail, from + n - 8, 8);
        std::memcpy(to, &head, 8);
        std::memcpy(to + n - 8, &tail, 8);
    } else if (n >= 4 && n < 8) {
        std::uint32_t head, tail;
        std::memcpy(&head, from, 4);
        std::memcpy(&tail, from + n - 4, 4);
        std::memcpy(to, &head, 4);
        std::memcpy(to + n - 4, &tail, 4);
    } else if (n < 4) {
        to[0] = from[0];
        to[n / 2] = from[n / 2];
        to[n - 1] = from[n - 1];
    } else {
        // Longer texts sixteen bytes at a time, the last sixteen overlapping: a string move by
        // bytes would cost a step a byte.
        struct Block {
            std::uint64_t low, high;
        };
        Block block;
        for (std::size_t i = 0; i + 16 < n; i += 16) {
            std::memcpy(&block, from + i, 16);
            std::memcpy(to + i, &block, 16);
        }
        std::memcpy(&block, from + n - 16, 16);
        std::memcpy(to + n - 16, &block, 16);
    }
}

}  // namespace console::platform
