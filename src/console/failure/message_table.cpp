// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/failure/message_table.h"

#include <array>

namespace console {

namespace {

struct MessageRecord {
    std::uint16_t number;
    std::string_view text;
};

// The search takes the first record with a matching number, so numbers must stay unique, while
// their order is free: 103Eh stands after 1048h. The size must follow the list, as a spare record
// would answer number 0 with an empty text.
constexpr std::array<MessageRecord, 27> messageTable = {{
    {0x1005, "Illegal function call"},
    {0x1006, "Overflow"},
    {0x1007, "Out of memory"},
    {0x100B, "Division by zero"},
    {0x100D, "Type mismatch"},
    {0x1018, "Device timeout"},
    {0x1019, "Device fault"},
    {0x101B, "Out of paper"},
    {0x1039, "Device I/O error"},
    {0x1044, "Device unavailable"},
    {0x1046, "Permission denied"},
    {0x1047, "Disk not ready"},
    {0x1048, "Disk-media error"},
    {0x103E, "Input past end of file"},
    {0x10FF, "Unprintable error"},
    {0x8000, "Redo from start"},
    {0x8007, "Hit any key to return to system"},
    {0x8008, " in "},
    {0x800B, "module "},
    {0x800C, " at address "},
    {0x800D, "*Break*"},
    {0x9800, "Requires DOS 2.10 or later"},
    {0x9802, "Out of memory"},
    // Further records for errors nothing here raises.
    {0x1002, "Syntax error"},
    {0x1009, "Subscript out of range"},
    {0x1033, "Internal error"},
    {0x1035, "File not found"},
}};

}  // namespace

std::string_view messageText(std::uint16_t number) {
    for (const MessageRecord& record : messageTable) {
        if (record.number == number) return record.text;
    }
    // The recursion is one level deep because the table holds 10FFh; without that record an
    // unknown number would recurse without end.
    return messageText(messages::unprintableError);
}

std::string_view statementErrorMessage(std::uint16_t error) {
    // Error 11 gives 100Bh, "Division by zero"; error 255 gives 10FFh, the fallback text itself.
    return messageText(static_cast<std::uint16_t>(messages::statementErrorBase + error));
}

}  // namespace console
