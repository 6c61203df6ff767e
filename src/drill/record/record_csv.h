// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

#include "drill/record/session_record.h"

namespace drill {

// The record as a spreadsheet opens it in columns, a French one too: UTF-8 with a byte-order
// mark, ";" between fields, quoting as RFC 4180 has it, CR LF after every line, one row per
// equation and no totals.

// The first line of every record file: the byte-order mark, the columns' names and CR LF.
inline constexpr std::string_view recordHeaderLine =
    "\xEF\xBB\xBF"
    "debut;version;interface;serie;niveau;eleve;equation;compose;x;y;a;b;c;d;"
    "refus_a;refus_b;refus_c;refus_d;essais;duree_s;resolu\r\n";

// The session's rows, one per equation (the unfinished one too), each ended by CR LF. The four
// coefficients a, b, c, d are the right ones, written once the equation is solved and empty until
// then.
std::string recordRows(const SessionRecord& record);
// One of them, for a caller that keeps the rows of the solved equations, which no longer change.
std::string recordRow(const SessionRecord& record, const EquationRecord& equation);

// A text as one field: bytes that are not UTF-8 become U+FFFD, a text that a spreadsheet would
// take for a formula (starting with = + - @, maybe after spaces, or with a tab, CR or LF) gets a
// leading ', and a text holding ; , a tab, " CR or LF is quoted with its quotes doubled.
std::string csvField(std::string_view text);

}  // namespace drill
