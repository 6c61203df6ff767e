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

// Each row is built in one string, appended to: the page's program is smaller for it.
void appendField(std::string& out, std::string_view text) {
    std::string field;
    if (!text.empty() && std::string_view("=+-@").find(text.front()) != std::string_view::npos) field += '\'';
    appendWellFormedUtf8(field, text);
    if (field.find_first_of(";\"\r\n") == std::string::npos) {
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
    for (const int n : {e.carbonCount, e.hydrogenCount, e.right.a, e.right.b, e.right.c, e.right.d}) appendNumber(out, n);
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
