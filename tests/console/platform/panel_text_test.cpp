// SPDX-License-Identifier: GPL-3.0-or-later
// The panel's lines cut into rows at spaces, by characters rather than bytes.

#include "console/platform/panel_text.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace {

using console::platform::wrappedRows;

TEST(PanelText, LinesAreCutAtSpacesIntoRowsOfTheWidth) {
    struct Case {
        std::vector<std::string_view> lines;
        std::size_t width;
        std::vector<std::u32string> rows;
    };
    const Case cases[] = {
        {{"Carbone : à gauche"}, 40, {U"Carbone : à gauche"}},
        // é is one character of two bytes: the row of 9 characters holds it.
        {{"été chaud ici"}, 9, {U"été chaud", U"ici"}},
        {{"un deux trois"}, 7, {U"un deux", U"trois"}},
        {{"abcdefghij"}, 4, {U"abcd", U"efgh", U"ij"}},
        {{"", "a"}, 5, {U"", U"a"}},
        {{"a\xFF" "b"}, 5, {U"ab"}},
        {{"x"}, 0, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(wrappedRows(c.lines, c.width), c.rows) << c.lines.front();
}

}  // namespace
