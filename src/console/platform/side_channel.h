// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <span>
#include <string_view>

namespace console::platform {

// What the program a front end runs tells it beside the grid, which none of this ever changes:
// texts the program wrote and the moments it names, never the program's own types. A front end
// implements what it has a use for (Host::sideChannel); texts are UTF-8.
class SideChannel {
public:
    virtual ~SideChannel() = default;

    // What the screen means now, line by line, for a screen reader; a line may be empty.
    virtual void meaningChanged(std::span<const std::string_view> /*lines*/) {}
    // Why, line by line, for a panel beside the screen. The first call, with no lines, comes at the
    // start when the program explains: a front end shows its panel from then on, and never when
    // no call comes.
    virtual void explanationChanged(std::span<const std::string_view> /*lines*/) {}
    // True while the program waits for any key, when a tap on the screen may answer it.
    virtual void waitingForAnyKey(bool /*waiting*/) {}

    // A front end that keeps the program's record itself (it has no files) asks for it; it is
    // then told of every change: the header line and this session's rows, CSV.
    virtual bool wantsRecord() const { return false; }
    virtual void recordChanged(std::string_view /*csv*/) {}

    // A moment the program names, with its data as one JSON object the program wrote, for a front
    // end that passes such moments on as they are (the page, to its scripts).
    virtual void notice(std::string_view /*name*/, std::string_view /*json*/) {}
};

}  // namespace console::platform
