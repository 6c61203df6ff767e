// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <deque>
#include <optional>

namespace console::machine {

// One key as the keyboard BIOS hands it over: scan code and character code (0 for keys without a
// character). Ctrl+Break is the pair 0000h.
struct BiosKey {
    std::uint8_t scan = 0;
    std::uint8_t character = 0;
    friend bool operator==(const BiosKey&, const BiosKey&) = default;
};

// The BIOS type-ahead buffer. Hosts append the keys they receive; the program takes them in order.
class KeyboardBuffer {
public:
    // Keys beyond this many are dropped, as a full BIOS buffer drops them (with no bell here).
    static constexpr std::size_t capacity = 4096;

    void push(BiosKey key);
    bool empty() const { return keys_.empty(); }
    std::size_t size() const { return keys_.size(); }
    std::optional<BiosKey> peek() const;
    std::optional<BiosKey> take();
    void clear() { keys_.clear(); }

private:
    std::deque<BiosKey> keys_;
};

}  // namespace console::machine
