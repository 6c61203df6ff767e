// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

#include "console/numbers/parse_number.h"

namespace console {

// Told by readNumber of each line it refuses, once the refusal is on the screen and before it
// asks again.
class EntryListener {
public:
    virtual ~EntryListener() = default;
    // `typed` is the line as it was taken (code page 437); `why` is overflow, typeMismatch or
    // refused, never value.
    virtual void lineRefused(std::string_view typed, ParseOutcome::Kind why) = 0;
};

}  // namespace console
