// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "console/platform/standard_streams.h"

namespace app {

// Standard streams that speak UTF-8 to the outside and code page 437 to the program. Output bytes
// 80h to FFh become the characters they show, as they are written (the screen has counted its
// columns by then); lower bytes pass unchanged. Input UTF-8 becomes code page 437, characters it
// lacks are dropped, and bytes that are not well-formed UTF-8 pass unchanged.
class Utf8Streams : public console::platform::StandardStreams {
public:
    explicit Utf8Streams(console::platform::StandardStreams& inner) : inner_(inner) {}

    bool inputIsConsole() const override { return inner_.inputIsConsole(); }
    bool outputIsConsole() const override { return inner_.outputIsConsole(); }
    console::platform::ReadResult readByte() override;
    void write(std::string_view bytes) override;
    void flush() override { inner_.flush(); }

private:
    console::platform::ReadResult nextByte();

    console::platform::StandardStreams& inner_;
    // The bytes after a lead byte whose sequence broke off, to be read again one by one, and what
    // ended the sequence when it was the end of input or an error.
    std::array<std::uint8_t, 4> pending_{};
    std::size_t pendingStart_ = 0;
    std::size_t pendingEnd_ = 0;
    bool pendingStop_ = false;
    console::platform::ReadResult stop_;
};

}  // namespace app
