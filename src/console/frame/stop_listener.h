// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string_view>

namespace console {

// Told by the frame what its stop shows and waits for, as it happens. Texts are code page 437, as
// the grid's.
class StopListener {
public:
    virtual ~StopListener() = default;
    // The report of a failure (its error code) or "*Break*" (the break's code) is on the screen.
    virtual void stopReported(std::uint16_t /*code*/, std::string_view /*line*/) {}
    // The program stops, wherever it is: once, before the stop's key prompt.
    virtual void programStopping() {}
    // The stop's key prompt is on the screen.
    virtual void keyPromptShown(std::string_view /*text*/) {}
    // The stop's wait for any key begins (true) and ends (false).
    virtual void waitingForAnyKey(bool /*waiting*/) {}
};

}  // namespace console
