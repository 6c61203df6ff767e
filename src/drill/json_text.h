// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace drill {

// A JSON object written a member at a time, for the moments the drill names to a front end:
// `JsonObject().number("number", 3).text("value", "12").done()` is {"number":3,"value":"12"}.
class JsonObject {
public:
    JsonObject& number(std::string_view name, long long value);
    JsonObject& boolean(std::string_view name, bool value);
    // A UTF-8 text, escaped as JSON needs.
    JsonObject& text(std::string_view name, std::string_view value);
    // A text, or null when it is empty.
    JsonObject& textOrNull(std::string_view name, std::string_view value);
    // An array of texts, each null when it is empty.
    template <typename Texts>
    JsonObject& textsOrNull(std::string_view name, const Texts& values) {
        openMember(name);
        json_ += '[';
        bool first = true;
        for (const auto& value : values) {
            if (!first) json_ += ',';
            first = false;
            appendTextOrNull(value);
        }
        json_ += ']';
        return *this;
    }
    std::string done() const { return json_ + '}'; }

private:
    void openMember(std::string_view name);
    void appendText(std::string_view value);
    void appendTextOrNull(std::string_view value);

    std::string json_ = "{";
};

}  // namespace drill
