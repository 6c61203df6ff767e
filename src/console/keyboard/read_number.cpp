// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/keyboard/read_number.h"

#include <algorithm>
#include <array>
#include <optional>

#include "console/failure/error_codes.h"
#include "console/failure/message_table.h"
#include "console/keyboard/key_codes.h"
#include "console/keyboard/line_editor.h"
#include "console/numbers/parse_number.h"
#include "console/platform/copy_short.h"

namespace console {

namespace {

constexpr std::string_view question = "? ";

// The prompt and "? ", in one write when the prompt is short, as the quiz's are.
void writePrompt(TextScreen& screen, std::string_view prompt) {
    std::array<char, 16> text;
    if (prompt.size() > text.size() - question.size()) {
        screen.writeText(prompt);
        screen.writeText(question);
        return;
    }
    std::copy(prompt.begin(), prompt.end(), text.begin());
    std::copy(question.begin(), question.end(), text.begin() + static_cast<std::ptrdiff_t>(prompt.size()));
    // The bound, which always holds, tells the compiler the copy is short.
    screen.writeText({text.data(), std::min(prompt.size() + question.size(), text.size())});
}

// Unseen, with the output redirected and the input's buffer already holding the whole line, typed
// characters and then Enter, the editor would put them in the line in order, echo nothing and
// take the line: the line is then read from the buffer as it stands. A line the entry line cannot
// hold would lose a group to the bell: the editor takes it.
std::optional<std::string_view> typedLineInBuffer(const TextScreen& screen, const KeySource& keys) {
    if (screen.displayShown || !screen.transcript.outputRedirected) return std::nullopt;
    return keys.typedLineInInput(EntryLine::maximumLength);
}

// What the prompt, the editor and the line end write for a line read in one go: one write when it
// is short.
void writeTypedLine(TextScreen& screen, std::string_view prompt, std::string_view typed) {
    // The quiz's prompts and answers are a few bytes: the line and its CR LF in sixteen.
    constexpr std::size_t longestPrompt = 6;
    constexpr std::size_t longestTyped = 6;
    std::array<char, 16> text{};
    static_assert(longestPrompt + question.size() + longestTyped + 2 == text.size(),
                  "the prompt, \"? \", the typed line and CR LF fill the buffer");
    const std::size_t n = prompt.size() + question.size() + typed.size();
    if (prompt.size() > longestPrompt || typed.size() > longestTyped) {
        writePrompt(screen, prompt);
        screen.writeText(typed);
        screen.newLine();
        return;
    }
    // A few bytes each: short moves, with no call.
    char* to = text.data();
    if (!prompt.empty()) platform::copyShort(to, prompt.data(), prompt.size());
    to += prompt.size();
    to[0] = question[0];
    to[1] = question[1];
    to += question.size();
    if (!typed.empty()) platform::copyShort(to, typed.data(), typed.size());
    screen.writeLineFromBuffer(text, n);
}


// The error of an overflow or a type mismatch, then "Redo from start", under the line; the
// listener told.
[[gnu::noinline, gnu::cold]] void refuseLine(TextScreen& screen, ParseOutcome::Kind why, std::string_view typed,
                                            EntryListener* listener) {
    if (why != ParseOutcome::Kind::refused) {
        screen.newLine();
        screen.writeText(statementErrorMessage(why == ParseOutcome::Kind::overflow ? errors::overflow : errors::typeMismatch));
    }
    screen.newLine();
    screen.writeText(messageText(messages::redoFromStart));
    screen.newLine();
    if (listener != nullptr) listener->lineRefused(typed, why);
}

// The prompt, the line as the editor takes it, and what it holds, refused here when it is not a
// number. Out of line, so that the line read in one go keeps a small frame.
[[gnu::noinline]] ParseOutcome editedNumber(TextScreen& screen, KeySource& keys, std::string_view prompt,
                                            EntryListener* listener) {
    writePrompt(screen, prompt);
    EntryLine line;
    editLine(screen, keys, line);
    screen.newLine();
    const ParseOutcome outcome = parseNumber(line.text.view());
    if (outcome.kind != ParseOutcome::Kind::value) refuseLine(screen, outcome.kind, line.text.view(), listener);
    return outcome;
}

}  // namespace

Single readNumber(TextScreen& screen, KeySource& keys, std::string_view prompt, EntryListener* listener) {
    for (;;) {
        ParseOutcome outcome;
        if (const std::optional<std::string_view> typed = typedLineInBuffer(screen, keys)) {
            writeTypedLine(screen, prompt, *typed);
            outcome = parseNumber(*typed);
            // Refused before the line leaves the buffer, which it is read from.
            if (outcome.kind != ParseOutcome::Kind::value) refuseLine(screen, outcome.kind, *typed, listener);
            keys.skipTypedLine(*typed);
        } else {
            outcome = editedNumber(screen, keys, prompt, listener);
        }
        if (outcome.kind == ParseOutcome::Kind::value) return outcome.value;
    }
}

}  // namespace console
