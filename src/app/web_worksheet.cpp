// SPDX-License-Identifier: GPL-3.0-or-later
// The teacher's worksheet, drawn by the program the pupils run: the page for preparing a session
// calls this export of the web build's module (without starting the program) for the equations of
// a series and level and their right coefficients. It lives in the app, which may see the drill,
// since a front end may not.
#include <emscripten/emscripten.h>

#include <string>

#include "drill/right_answers.h"
#include "drill/series.h"

namespace {

std::string worksheet;

}  // namespace

// One line per equation, "C3H8 1 5 3 4" (the compound, then a, b, c and d), for the first `count`
// equations of the series at the level; an empty text for settings the program's options refuse.
extern "C" EMSCRIPTEN_KEEPALIVE const char* combustionWorksheet(int series, int level, int count) {
    worksheet.clear();
    if (series < 1 || series > 65535 || level < 1 || level > 3 || count < 1 || count > 1000) return worksheet.c_str();
    for (const drill::DrawnCompound& compound :
         drill::seriesCompounds(static_cast<std::uint16_t>(series), static_cast<drill::Level>(level), count)) {
        const drill::Coefficients right = drill::rightCoefficients(compound.carbonCount, compound.familyOffset);
        worksheet += drill::compoundText(compound.carbonCount, 2 * (compound.carbonCount + compound.familyOffset));
        for (const int value : {right.a, right.b, right.c, right.d}) worksheet += ' ' + std::to_string(value);
        worksheet += '\n';
    }
    return worksheet.c_str();
}
