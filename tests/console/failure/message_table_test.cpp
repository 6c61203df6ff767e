// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/failure/message_table.h"

#include <gtest/gtest.h>

#include "console/failure/error_codes.h"

namespace {

using namespace console;

TEST(MessageTable, LooksUpNumbersExactlyAndFallsBackToUnprintableError) {
    struct Case {
        std::uint16_t number;
        const char* text;
    };
    const Case cases[] = {
        {0x103E, "Input past end of file"},
        {0x8007, "Hit any key to return to system"},
        {0x9802, "Out of memory"},
        // No record: a statement error's bare number, a neighbour of a record, the end marker.
        {0x003E, "Unprintable error"},
        {0x8001, "Unprintable error"},
        {0xFFFF, "Unprintable error"},
    };
    for (const Case& c : cases) EXPECT_EQ(messageText(c.number), c.text) << std::hex << c.number;
    EXPECT_EQ(statementErrorMessage(errors::typeMismatch), "Type mismatch") << "statement error n is 1000h + n";
    EXPECT_EQ(statementErrorMessage(255), "Unprintable error");
}

}  // namespace
