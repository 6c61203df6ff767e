// SPDX-License-Identifier: GPL-3.0-or-later
#include "drill/record/record_csv.h"

#include <cstdio>

#include "console/platform/utf8.h"

namespace drill {

using namespace console;

namespace {

// The text with every byte that starts no well-formed character as U+FFFD.
void appendWellFormedUtf8(std::string& out, std::string_view text) {
    while (!text.empty()) {
        const std::size_t length = platform::utf8CharacterLength(text);
        if (length == 0) {
            out += "\xEF\xBF\xBD";
            text.remove_prefix(1);
        } else {
            out.append(text.substr(0, length));
            text.remove_prefix(length);
        }
    }
}

// Whether a spreadsheet would take the text for a formula: it starts with = + - @, or with spaces
// before one of them, or with a tab or a line end, which spreadsheets pass over too.
bool looksLikeFormula(std::string_view text) {
    if (text.empty()) return false;
    if (std::string_view("\t\r\n").find(text.front()) != std::string_view::npos) return true;
    const std::size_t first = text.find_first_not_of(' ');
    return first != std::string_view::npos && std::string_view("=+-@").find(text[first]) != std::string_view::npos;
}

// Each row is built in one string, appended to: the page's program is smaller for it.
void appendField(std::string& out, std::string_view text) {
    std::string field;
    if (looksLikeFormula(text)) field += '\'';
    appendWellFormedUtf8(field, text);
    // Both separators a spreadsheet may guess, and the tab it also ticks, are quoted.
    if (field.find_first_of(";,\t\"\r\n") == std::string::npos) {
        out += field;
        return;
    }
    out += '"';
    for (const char c : field) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

// The number and the ";" after it.
void appendNumber(std::string& out, int n) {
    char text[16];
    const int length = std::snprintf(text, sizeof text, "%d;", n);
    out.append(text, static_cast<std::size_t>(length));
}

// The columns that are the same on every row of the session.
void appendSessionColumns(std::string& out, const SessionRecord& record) {
    const SessionSettings& settings = record.settings();
    const platform::LocalTime& t = record.start();
    char date[32];
    std::snprintf(date, sizeof date, "%04d-%02d-%02d %02d:%02d:%02d;", t.year, t.month, t.day, t.hour, t.minute, t.second);
    out += date;
    appendField(out, settings.version);
    out += ';';
    appendField(out, settings.frontEnd);
    out += ';';
    if (settings.series) {
        appendNumber(out, *settings.series);
    } else {
        out += ';';
    }
    appendNumber(out, settings.level);
    appendField(out, settings.pupil);
    out += ';';
}

void appendEquationColumns(std::string& out, const EquationRecord& e) {
    appendNumber(out, e.number);
    appendField(out, compoundText(e.carbonCount, e.hydrogenCount));
    out += ';';
    appendNumber(out, e.carbonCount);
    appendNumber(out, e.hydrogenCount);
    // The right coefficients only once the pupil has found them: a record shown while the
    // equation is on the screen must not give its answer away.
    if (e.solved) {
        for (const int n : {e.right.a, e.right.b, e.right.c, e.right.d}) appendNumber(out, n);
    } else {
        out += ";;;;";
    }
    for (const int n : e.refused) appendNumber(out, n);
    appendNumber(out, e.attempts);
    // Whole seconds elapsed, as a stopwatch shows them.
    appendNumber(out, static_cast<int>(e.duration.count() / 1000));
    out += e.solved ? "oui\r\n" : "non\r\n";
}

}  // namespace

std::string csvField(std::string_view text) {
    std::string field;
    appendField(field, text);
    return field;
}

std::string recordRow(const SessionRecord& record, const EquationRecord& equation) {
    std::string row;
    appendSessionColumns(row, record);
    appendEquationColumns(row, equation);
    return row;
}

std::string recordRows(const SessionRecord& record) {
    std::string session;
    appendSessionColumns(session, record);
    std::string rows;
    for (const EquationRecord& equation : record.equations()) {
        rows += session;
        appendEquationColumns(rows, equation);
    }
    return rows;
}

}  // namespace drill
