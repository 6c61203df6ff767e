#include "console/record/record_csv.h"

#include <cstdio>

namespace console {

namespace {

// The length of the well-formed UTF-8 character at the start of `text`, or 0 (overlong forms,
// surrogates and values past 10FFFFh are not well formed).
std::size_t utf8CharacterLength(std::string_view text) {
    const auto byteAt = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byteAt(0);
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) length = 2;
    else if (lead == 0xE0) length = 3, low = 0xA0;
    else if (lead == 0xED) length = 3, high = 0x9F;
    else if (lead >= 0xE1 && lead <= 0xEF) length = 3;
    else if (lead == 0xF0) length = 4, low = 0x90;
    else if (lead >= 0xF1 && lead <= 0xF3) length = 4;
    else if (lead == 0xF4) length = 4, high = 0x8F;
    if (length == 0 || text.size() < length) return 0;
    if (byteAt(1) < low || byteAt(1) > high) return 0;
    for (std::size_t i = 2; i < length; ++i) {
        if (byteAt(i) < 0x80 || byteAt(i) > 0xBF) return 0;
    }
    return length;
}

// The text with every byte that starts no well-formed character as U+FFFD.
void appendWellFormedUtf8(std::string& out, std::string_view text) {
    while (!text.empty()) {
        const std::size_t length = utf8CharacterLength(text);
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
    // The apostrophe goes in before the quoting test, so it ends up inside the quotes: =1;2 is
    // written "'=1;2". The empty test must come first, because front() needs at least one
    // character.
    if (!text.empty() && std::string_view("=+-@").find(text.front()) != std::string_view::npos) field += '\'';
    appendWellFormedUtf8(field, text);
    // A text with none of these four characters goes out bare. Otherwise a"b;c becomes "a""b;c",
    // so neither the quote nor the separator ends the field early.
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
    // The longest int, -2147483648, takes 11 characters; with the ";" and the final zero that is
    // 13, so nothing is cut and the returned length is what was written.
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
    // A missing series still writes its ";", so that the columns after it stay under their names.
    if (settings.series) {
        appendNumber(out, *settings.series);
    } else {
        out += ';';
    }
    appendNumber(out, settings.level);
    appendField(out, settings.pupil);
    out += ';';
}

// The fields must stay in the order of recordHeaderLine, from "equation" to "resolu". The last one
// ends the row with CR LF in place of a ";".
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

// The session's columns are formatted once and copied in front of each equation. The result is the
// same text as recordRow's rows joined in order, and empty when no equation was shown.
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

}  // namespace console
