// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/machine/keyboard_buffer.h"

namespace console::machine {

// When the buffer is full the new key is the one lost; those already waiting stay in order.
void KeyboardBuffer::push(BiosKey key) {
    if (keys_.size() < capacity) keys_.push_back(key);
}

std::optional<BiosKey> KeyboardBuffer::peek() const {
    if (keys_.empty()) return std::nullopt;
    return keys_.front();
}

// The empty result stays distinct from Ctrl+Break, which is a real key with both bytes 0.
std::optional<BiosKey> KeyboardBuffer::take() {
    if (keys_.empty()) return std::nullopt;
    const BiosKey key = keys_.front();
    keys_.pop_front();
    return key;
}

}  // namespace console::machine
