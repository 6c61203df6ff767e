// SPDX-License-Identifier: GPL-3.0-or-later
#include "drill/json_text.h"

#include <cstdio>

namespace drill {

// Builds the object by appending to one string: each public method opens its member with a comma
// if needed, the escaped name and a colon, then appends the value and returns the object for
// chaining. Names are not compared, so a repeated name is written twice.
void JsonObject::openMember(std::string_view name) {
    // The string starts as "{", so a size above 1 means a member already stands before this one.
    if (json_.size() > 1) json_ += ',';
    appendText(name);
    json_ += ':';
}

void JsonObject::appendText(std::string_view value) {
    json_ += '"';
    for (const char c : value) {
        // Unsigned, so that UTF-8 bytes from 0x80 up never compare as negative and pass through
        // unescaped.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            json_ += '\\';
            json_ += c;
        } else if (byte < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(byte));
            json_ += escaped;
        } else {
            json_ += c;
        }
    }
    json_ += '"';
}

void JsonObject::appendTextOrNull(std::string_view value) {
    if (value.empty()) {
        json_ += "null";
    } else {
        appendText(value);
    }
}

JsonObject& JsonObject::number(std::string_view name, long long value) {
    openMember(name);
    json_ += std::to_string(value);
    return *this;
}

JsonObject& JsonObject::boolean(std::string_view name, bool value) {
    openMember(name);
    json_ += value ? "true" : "false";
    return *this;
}

JsonObject& JsonObject::text(std::string_view name, std::string_view value) {
    openMember(name);
    appendText(value);
    return *this;
}

JsonObject& JsonObject::textOrNull(std::string_view name, std::string_view value) {
    openMember(name);
    appendTextOrNull(value);
    return *this;
}

}  // namespace drill
