// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/keyboard/key_source.h"

#include <array>

#include "console/failure/error_codes.h"
#include "console/failure/failure.h"
#include "console/keyboard/key_codes.h"

namespace console {

namespace {

// One row serves both directions: codeOfScan goes from scan to code and scanOfCode goes back. The
// first match wins, so within a section neither a scan nor a code may appear twice.
struct TableEntry {
    std::uint8_t scan;
    std::uint8_t code;
};

// Keys get here by scan code alone, so scan 1Eh gives 'A' only when the BIOS pair has no character
// of its own. Keep the array size equal to the number of rows: a spare element would be a zero row
// that matches scan 0.
constexpr std::array<TableEntry, 45> namedSection = {{
    {0x3B, 0x20}, {0x3C, 0x21}, {0x3D, 0x22}, {0x3E, 0x23}, {0x3F, 0x24}, {0x40, 0x25}, {0x41, 0x26},
    {0x42, 0x27}, {0x43, 0x28}, {0x44, 0x29}, {0x85, 0x2A}, {0x86, 0x2B}, {0x87, 0x2C}, {0x88, 0x2D},
    {0x89, 0x2E}, {0x8A, 0x2F}, {0x8B, 0x30}, {0x8C, 0x31},
    {0x1E, 'A'}, {0x30, 'B'}, {0x2E, 'C'}, {0x20, 'D'}, {0x12, 'E'}, {0x21, 'F'}, {0x22, 'G'},
    {0x23, 'H'}, {0x17, 'I'}, {0x24, 'J'}, {0x25, 'K'}, {0x26, 'L'}, {0x32, 'M'}, {0x31, 'N'},
    {0x18, 'O'}, {0x19, 'P'}, {0x10, 'Q'}, {0x13, 'R'}, {0x1F, 'S'}, {0x14, 'T'}, {0x16, 'U'},
    {0x2F, 'V'}, {0x11, 'W'}, {0x2D, 'X'}, {0x15, 'Y'}, {0x2C, 'Z'},
    {character80Scan, character80NamedCode},
}};

// Codes 0Ch, 1Ah, 1Eh and 1Fh have no action in the line editor, which rings the bell for them;
// pollKeyBytes still delivers them by their scan codes.
constexpr std::array<TableEntry, 15> editSection = {{
    {0x73, 0x02}, {0x75, 0x05}, {0x74, 0x06}, {0x47, 0x0B}, {0x77, 0x0C}, {0x4F, 0x0E}, {characterFEScan, characterFEEditCode},
    {0x52, 0x12}, {0x76, 0x1A}, {0x4D, 0x1C}, {0x4B, 0x1D}, {0x48, 0x1E}, {0x50, 0x1F}, {0x53, 0x7F},
    {characterFFScan, characterFFEditCode},
}};

// These scans are kept as keys without a code. A scan found neither here, nor in the two sections,
// nor in the range of translateExtended is dropped.
constexpr std::array<std::uint8_t, 18> extendedSection = {0x03, 0x0F, 0x49, 0x51, 0x72, 0x78, 0x79, 0x7A, 0x7B,
                                                          0x7C, 0x7D, 0x7E, 0x7F, 0x80, 0x81, 0x82, 0x83, 0x84};

template <std::size_t N>
std::optional<std::uint8_t> codeOfScan(const std::array<TableEntry, N>& section, std::uint8_t scan) {
    for (const TableEntry& e : section) {
        if (e.scan == scan) return e.code;
    }
    return std::nullopt;
}

template <std::size_t N>
std::optional<std::uint8_t> scanOfCode(const std::array<TableEntry, N>& section, std::uint8_t code) {
    for (const TableEntry& e : section) {
        if (e.code == code) return e.scan;
    }
    return std::nullopt;
}

std::optional<KeyCode> lookUp(std::uint8_t scan) {
    if (const auto code = codeOfScan(namedSection, scan)) return KeyCode{KeyClass::named, *code, scan};
    if (const auto code = codeOfScan(editSection, scan)) return KeyCode{KeyClass::edit, *code, scan};
    for (const std::uint8_t s : extendedSection) {
        if (s == scan) return KeyCode{KeyClass::extended, 0, scan};
    }
    return std::nullopt;
}

std::optional<KeyCode> translateExtended(std::uint8_t scan) {
    // This whole run of scans is extended, so it is tested as a range instead of being listed in
    // extendedSection.
    if (scan >= 0x54 && scan <= 0x71) return KeyCode{KeyClass::extended, 0, scan};
    return lookUp(scan);
}

// The caller must pass at most two bytes, the size of PolledKey's array.
PolledKey bytes(std::initializer_list<std::uint8_t> list) {
    PolledKey key;
    for (const std::uint8_t b : list) key.bytes[key.length++] = static_cast<char>(b);
    return key;
}

}  // namespace

KeySource::KeySource(machine::Pc& machine) : machine_(machine) {
    const machine::BiosData& bios = machine.bios;
    // Model bytes up to FCh, and FEh, qualify; FDh and FFh do not, whatever the keyboard flags
    // say. Model FCh with flag bit 10h set selects the enhanced functions.
    const bool modelAllows = bios.modelByte <= 0xFC || bios.modelByte == 0xFE;
    enhancedKeyboard = modelAllows && (bios.keyboardFlags & 0x10) != 0;
}

std::optional<KeyCode> translateBiosKey(machine::BiosKey key, bool enhancedKeyboard) {
    const std::uint8_t al = key.character;
    const std::uint8_t ah = key.scan;
    // Tested before the plain zero-character case, where scan 0 would find no row and the break
    // would be lost.
    if (al == 0 && ah == 0) return KeyCode{KeyClass::edit, editCodes::breakKey, 0};
    if (al == 0) return translateExtended(ah);
    // On an enhanced keyboard E0h and F0h only mark a key known by its scan: E0h with scan 4Bh
    // becomes edit code 1Dh, left. Otherwise both are ordinary characters.
    if (enhancedKeyboard && (al == 0xE0 || al == 0xF0)) return translateExtended(ah);
    switch (al) {
        case 0xFD: return std::nullopt;
        // The pseudo scan replaces the key's own, so that the table can tell these three
        // characters from real keys.
        case 0x80: return lookUp(character80Scan);
        case 0xFE: return lookUp(characterFEScan);
        case 0xFF: return lookUp(characterFFScan);
        default: return KeyCode{KeyClass::character, al, ah};
    }
}

std::optional<std::uint8_t> tableScanOf(KeyClass keyClass, std::uint8_t code) {
    if (keyClass == KeyClass::named) return scanOfCode(namedSection, code);
    if (keyClass == KeyClass::edit) return scanOfCode(editSection, code);
    return std::nullopt;
}

bool KeySource::keyWaiting() {
    if (lookAhead) return true;
    if (!machine_.keyWaiting(enhancedKeyboard)) return false;
    // A key that translates to nothing has already been taken from the machine, so false can also
    // mean that one key was dropped and another is still behind it.
    lookAhead = translateBiosKey(machine_.takeKey(enhancedKeyboard), enhancedKeyboard);
    return lookAhead.has_value();
}

KeyCode KeySource::takeKey() {
    const KeyCode key = lookAhead.value_or(KeyCode{});
    lookAhead.reset();
    return key;
}

std::optional<std::string_view> KeySource::typedLineInInput(std::size_t longestLine) const {
    const std::span<const std::uint8_t> input = machine_.bufferedStandardInput();
    // One byte beyond the longest line leaves room for its Enter: with a limit of 3, "123" and CR
    // is found, while "1234" and CR is not.
    const std::size_t scanned = std::min(input.size(), longestLine + 1);
    for (std::size_t i = 0; i < scanned; ++i) {
        const std::uint8_t byte = input[i];
        if (byte >= 0x20) continue;
        // Any other control byte before the Enter means no plain line. Nothing has been consumed,
        // so the bytes can still be read one by one.
        if (byte != editCodes::accept) return std::nullopt;
        // The view points into the machine's input buffer. An Enter in first place gives an empty
        // line, which differs from no line.
        return std::string_view(reinterpret_cast<const char*>(input.data()), i);
    }
    return std::nullopt;
}

// The extra one is the Enter, which the view leaves out.
void KeySource::skipTypedLine(std::string_view line) { machine_.skipStandardInput(line.size() + 1); }

std::uint64_t KeySource::waitForKeyboard() { return machine_.waitBetweenPolls(); }

std::string KeySource::pollKey() { return std::string(pollKeyBytes().view()); }

PolledKey KeySource::pollKeyBytes() {
    machine::Pc& machine = machine_;
    // Redirected bytes bypass the look-ahead and the table, so even a zero byte comes back as a
    // text of one character.
    if (!machine.standardInputIsConsole()) {
        const platform::ReadResult read = machine.readStandardInput();
        if (read.status == platform::ReadStatus::error) raiseFailure(errors::deviceIoError, places::keyReadFailed);
        if (read.status == platform::ReadStatus::end) raiseEndOfInput();
        return bytes({read.byte});
    }
    // Goes round again only after a key that has no text; without a key it returns empty at once.
    for (;;) {
        if (!keyWaiting()) return {};
        const KeyCode key = takeKey();
        switch (key.keyClass) {
            case KeyClass::character:
                return bytes({key.code});
            case KeyClass::extended:
                return bytes({0x00, key.scan});
            case KeyClass::named:
            case KeyClass::edit:
                // These three must be caught before the table lookup, which would return their
                // pseudo scans as if they were real keys.
                if (key.keyClass == KeyClass::named && key.code == character80NamedCode) return bytes({0x80});
                if (key.keyClass == KeyClass::edit && key.code == characterFEEditCode) return bytes({0xFE});
                if (key.keyClass == KeyClass::edit && key.code == characterFFEditCode) return bytes({0xFF});
                // A table key becomes a zero byte and its scan, so left, edit code 1Dh, gives 00h
                // 4Bh.
                if (const auto scan = tableScanOf(key.keyClass, key.code)) return bytes({0x00, *scan});
                // Ctrl+Break has no entry: it is dropped here and never ends a wait.
                break;
        }
    }
}

}  // namespace console
