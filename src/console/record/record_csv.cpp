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

std::string wellFormedUtf8(std::string_view text) {
    std::string result;
    while (!text.empty()) {
        const std::size_t length = utf8CharacterLength(text);
        if (length == 0) {
            result += "\xEF\xBF\xBD";
            text.remove_prefix(1);
        } else {
            result += text.substr(0, length);
            text.remove_prefix(length);
        }
    }
    return result;
}

std::string dateText(const platform::LocalTime& t) {
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
    return text;
}

}  // namespace

std::string csvField(std::string_view text) {
    std::string field = wellFormedUtf8(text);
    if (!field.empty() && std::string_view("=+-@").find(field.front()) != std::string_view::npos) field.insert(0, "'");
    if (field.find_first_of(";\"\r\n") == std::string::npos) return field;
    std::string quoted = "\"";
    for (const char c : field) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

namespace {

// The columns that are the same on every row of the session.
std::string sessionColumns(const SessionRecord& record) {
    const SessionSettings& settings = record.settings();
    return csvField(dateText(record.start())) + ';' + csvField(settings.version) + ';' + csvField(settings.frontEnd) +
           ';' + (settings.series ? std::to_string(*settings.series) : std::string()) + ';' +
           std::to_string(settings.level) + ';' + csvField(settings.pupil) + ';';
}

std::string equationColumns(const EquationRecord& e) {
    std::string row = std::to_string(e.number) + ';' + csvField(compoundText(e.carbonCount, e.hydrogenCount)) + ';';
    for (const int n : {e.carbonCount, e.hydrogenCount, e.right.a, e.right.b, e.right.c, e.right.d}) {
        row += std::to_string(n) + ';';
    }
    for (const int n : e.refused) row += std::to_string(n) + ';';
    row += std::to_string(e.attempts) + ';';
    // Whole seconds elapsed, as a stopwatch shows them.
    row += std::to_string(e.duration.count() / 1000) + ';';
    row += e.solved ? "oui\r\n" : "non\r\n";
    return row;
}

}  // namespace

std::string recordRow(const SessionRecord& record, const EquationRecord& equation) {
    return sessionColumns(record) + equationColumns(equation);
}

std::string recordRows(const SessionRecord& record) {
    const std::string session = sessionColumns(record);
    std::string rows;
    for (const EquationRecord& equation : record.equations()) rows += session + equationColumns(equation);
    return rows;
}

}  // namespace console
