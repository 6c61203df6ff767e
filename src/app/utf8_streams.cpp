// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/utf8_streams.h"

#include <string>

#include "console/machine/code_page_437.h"

namespace app {

using console::platform::ReadResult;
using console::platform::ReadStatus;

namespace {

// The UTF-8 form of each of the upper 128 codes, made once.
const std::array<std::string, 128>& upperHalfUtf8() {
    static const std::array<std::string, 128> table = [] {
        std::array<std::string, 128> made;
        for (std::size_t i = 0; i < made.size(); ++i) {
            made[i] = console::machine::utf8OfCodePage437(static_cast<std::uint8_t>(0x80 + i));
        }
        return made;
    }();
    return table;
}

// The length of the sequence a lead byte starts, and the range its second byte must be in (which
// refuses overlong forms, surrogates and values above 10FFFFh); 0 for a byte that leads nothing.
struct Lead {
    int length = 0;
    std::uint8_t secondLow = 0x80;
    std::uint8_t secondHigh = 0xBF;
};

Lead leadOf(std::uint8_t byte) {
    if (byte >= 0xC2 && byte <= 0xDF) return {2};
    if (byte == 0xE0) return {3, 0xA0, 0xBF};
    if (byte == 0xED) return {3, 0x80, 0x9F};
    if (byte >= 0xE1 && byte <= 0xEF) return {3};
    if (byte == 0xF0) return {4, 0x90, 0xBF};
    if (byte >= 0xF1 && byte <= 0xF3) return {4};
    if (byte == 0xF4) return {4, 0x80, 0x8F};
    return {};
}

}  // namespace

ReadResult Utf8Streams::nextByte() {
    if (pendingStart_ < pendingEnd_) return ReadResult{ReadStatus::byte, pending_[pendingStart_++]};
    if (pendingStop_) {
        pendingStop_ = false;
        return stop_;
    }
    return inner_.readByte();
}

ReadResult Utf8Streams::readByte() {
    for (;;) {
        const ReadResult first = nextByte();
        if (first.status != ReadStatus::byte || first.byte < 0x80) return first;
        const Lead lead = leadOf(first.byte);
        if (lead.length == 0) return first;

        char32_t character = first.byte & (0x7Fu >> lead.length);
        std::array<std::uint8_t, 4> taken{};
        std::size_t takenCount = 0;
        bool broken = false;
        for (int i = 1; i < lead.length; ++i) {
            const ReadResult next = nextByte();
            const std::uint8_t low = i == 1 ? lead.secondLow : std::uint8_t{0x80};
            const std::uint8_t high = i == 1 ? lead.secondHigh : std::uint8_t{0xBF};
            if (next.status != ReadStatus::byte) {
                pendingStop_ = true;
                stop_ = next;
                broken = true;
                break;
            }
            taken[takenCount++] = next.byte;
            if (next.byte < low || next.byte > high) {
                broken = true;
                break;
            }
            character = (character << 6) | (next.byte & 0x3Fu);
        }
        if (broken) {
            // The lead byte as it is; what followed it is read again, as it may start a character.
            // Bytes still pending from before go after the ones taken now.
            std::array<std::uint8_t, 4> rest{};
            std::size_t restCount = 0;
            for (std::size_t i = 0; i < takenCount; ++i) rest[restCount++] = taken[i];
            for (std::size_t i = pendingStart_; i < pendingEnd_; ++i) rest[restCount++] = pending_[i];
            pending_ = rest;
            pendingStart_ = 0;
            pendingEnd_ = restCount;
            return first;
        }
        if (const auto code = console::machine::codePage437Of(character)) return ReadResult{ReadStatus::byte, *code};
    }
}

void Utf8Streams::write(std::string_view bytes) {
    std::size_t plainStart = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<std::uint8_t>(bytes[i]);
        if (byte < 0x80) continue;
        if (i > plainStart) inner_.put(bytes.substr(plainStart, i - plainStart));
        inner_.put(upperHalfUtf8()[byte - 0x80u]);
        plainStart = i + 1;
    }
    if (plainStart < bytes.size()) inner_.put(bytes.substr(plainStart));
}

}  // namespace app
