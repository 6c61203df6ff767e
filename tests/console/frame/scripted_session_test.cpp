// SPDX-License-Identifier: GPL-3.0-or-later
// The built program as a filter: standard input and output both pipes.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/scripted_quiz.h"

namespace {

using scripted_quiz::Question;

// NO87 is left out on purpose, since its text would be written before the title and shift the
// transcripts.
const std::vector<std::string> plainEnvironment = {"PATH=/usr/bin:/bin", "LC_ALL=C"};

// Runs the program once over the whole input and reports a hang or a death by signal itself, so
// the callers need only compare output, error text and exit status.
child_process::Result runCombustion(const std::string& input, std::vector<std::string> environment = plainEnvironment,
                                    bool closeOutputAtOnce = false) {
    child_process::Options options;
    options.input = input;
    options.environment = std::move(environment);
    options.closeOutputAtOnce = closeOutputAtOnce;
    const child_process::Result result = child_process::run(COMBUSTION_EXECUTABLE, options);
    // These are EXPECTs because the function returns a value, which rules out fatal assertions;
    // the caller still gets the result.
    EXPECT_FALSE(result.timedOut) << "combustion did not stop";
    EXPECT_TRUE(result.exited) << "combustion ended by signal " << result.signal;
    return result;
}

// The transcript up to the end of the first prompt of the first equation ("a= ? "), where the
// pupil is first asked to type.
std::string transcriptToFirstPrompt() {
    // The expected text comes from the model of the quiz, not from a run of the program, so the
    // two are independent.
    const std::string transcript = scripted_quiz::scriptedSession(1, scripted_quiz::rightAnswer).transcript;
    const std::string prompt = "a= ? ";
    return transcript.substr(0, transcript.find(prompt) + prompt.size());
}

std::string titleTranscript() {
    const std::string transcript = scripted_quiz::scriptedSession(1, scripted_quiz::rightAnswer).transcript;
    const std::string titleEnd = "         Appuyez sur une touche         ";
    // The cut falls right behind the prompt's trailing blanks, where the program waits for the
    // title's key.
    return transcript.substr(0, transcript.find(titleEnd) + titleEnd.size());
}

TEST(ScriptedSession, ThreeEquationsWithAWrongAnswerAndARefusedLineGiveTheExpectedTranscript) {
    // First equation: c one too many, then b refused once ("2,5") before its right value.
    const scripted_quiz::Pupil pupil = [](const Question& q) -> std::vector<std::string> {
        // The first attempt asks nothing, so the pupil's first answers belong to attempt 2. One
        // wrong c costs two slots: for C17H34 the right values are 2, 51, 34 and 34, but with c =
        // 35 the check wants b = 52 and refuses the 51 typed. Attempt 3 then asks c and b again.
        const int right = scripted_quiz::rightValue(q.right, q.slot);
        if (q.equation == 1 && q.attempt == 2 && q.slot == 'c') return {std::to_string(right + 1)};
        if (q.equation == 1 && q.attempt == 3 && q.slot == 'b') return {"2,5", std::to_string(right)};
        return {std::to_string(right)};
    };
    const scripted_quiz::Session session = scripted_quiz::scriptedSession(3, pupil);
    // Guards the test's purpose: if the model stopped producing a refused line, the comparison
    // below could still pass without covering it.
    ASSERT_NE(session.transcript.find("b=? 2,5\r\n\r\nRedo from start\r\nb=? "), std::string::npos)
        << "the model's session has its refused line";

    const child_process::Result first = runCombustion(session.input);
    EXPECT_EQ(first.output, session.transcript);
    EXPECT_EQ(first.error, "");
    EXPECT_EQ(first.exitStatus, 0);

    // A second run can match only if the compounds drawn do not depend on the time or on anything
    // else that changes between runs.
    const child_process::Result second = runCombustion(session.input);
    EXPECT_EQ(second.output, first.output) << "the same input gives the same output";
}

// A driver that sends each answer only once it has read the question, through two pipes: the
// program must write out what it has before it waits for input.
TEST(ScriptedSession, ADriverThatAnswersQuestionByQuestionPlaysAWholeEquation) {
    const scripted_quiz::Pupil pupil = [](const Question& q) -> std::vector<std::string> {
        const int right = scripted_quiz::rightValue(q.right, q.slot);
        if (q.attempt == 2 && q.slot == 'c') return {"2,5", std::to_string(right + 1)};
        return {std::to_string(right)};
    };
    const scripted_quiz::Session session = scripted_quiz::scriptedSession(1, pupil);
    // Where the program waits for input: after the title's prompt, after each entry's "? ", and at
    // the end, on the BRAVO screen. The input is the title's key, then one line per entry.
    const std::string titlePrompt = "         Appuyez sur une touche         ";
    // Each entry is an offset into the transcript just behind a prompt, so the text before it is
    // all that the program may have written when it waits there.
    std::vector<std::size_t> waits = {session.transcript.find(titlePrompt) + titlePrompt.size()};
    for (std::size_t at = session.transcript.find("? "); at != std::string::npos; at = session.transcript.find("? ", at + 2)) {
        waits.push_back(at + 2);
    }
    std::vector<std::string> answers = {session.input.substr(0, 1)};
    // Cuts the rest of the input behind each carriage return and keeps that character with its
    // answer. The cut relies on every entry ending in one; only the title's key, taken before the
    // loop, has none.
    for (std::size_t from = 1; from < session.input.size();) {
        const std::size_t end = session.input.find('\r', from) + 1;
        answers.push_back(session.input.substr(from, end - from));
        from = end;
    }
    // The two lists are built from different texts, the transcript and the input, and are then
    // walked with one index, so they have to match in length.
    ASSERT_EQ(answers.size(), waits.size());
    ASSERT_EQ(answers.size(), 8u) << "title; a, c refused then wrong, d, b; c and b again";

    child_process::Options options;
    options.environment = plainEnvironment;
    child_process::Conversation conversation(COMBUSTION_EXECUTABLE, options);
    ASSERT_TRUE(conversation.started());
    for (std::size_t i = 0; i < waits.size(); ++i) {
        const std::string question = session.transcript.substr(0, waits[i]);
        // The last five characters only tell when to look, as several prompts share them. The next
        // check compares everything written so far, so missing or extra text shows up at the
        // question where it occurs.
        ASSERT_TRUE(conversation.readUntil(question.substr(question.size() - 5), std::chrono::seconds(10)))
            << "question " << i << " never came; the program wrote:\n" << conversation.output();
        ASSERT_EQ(conversation.output(), question) << "question " << i;
        ASSERT_TRUE(conversation.send(answers[i]));
    }
    // No answer follows the last one, so the program has to reach this screen by itself before the
    // conversation is finished.
    ASSERT_TRUE(conversation.readUntil("BRAVO !\r\n", std::chrono::seconds(10))) << conversation.output();
    const child_process::Result result = conversation.finish(std::chrono::seconds(10));
    EXPECT_EQ(result.output, session.transcript);
    EXPECT_EQ(result.error, "");
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.exitStatus, 0) << "the input ended at the key wait after BRAVO";
}

TEST(ScriptedSession, HowTheInputEndsDecidesTheStop) {
    const std::string toPrompt = transcriptToFirstPrompt();
    const std::string key(1, scripted_quiz::keyForWaits);
    struct Case {
        const char* name;
        std::string input;
        std::string expectedOutput;  // the report's address is matched as XXXX:XXXX
        int status;
    };
    // Typed characters are not echoed: "12" is missing from both expected outputs, and the "99"
    // after the break byte is missing too. Running out of input is a normal stop at a key wait but
    // an error inside an entry, hence status 0 and status 1.
    const Case cases[] = {
        {"end in the title's key wait", "", titleTranscript(), 0},
        {"end inside an entry", key + "12",
         toPrompt + "\r\nInput past end of file in module COMBUSTN at address XXXX:XXXX\r\n", 1},
        {"break byte in an entry", key + "12\x03" "99\r", toPrompt + "*Break*", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const child_process::Result result = runCombustion(c.input);
        // Only an address at the end of the output is masked; the outputs without one are compared
        // as they are.
        EXPECT_EQ(std::regex_replace(result.output, std::regex("[0-9A-F]{4}:[0-9A-F]{4}\r\n$"), "XXXX:XXXX\r\n"),
                  c.expectedOutput);
        EXPECT_EQ(result.error, "");
        EXPECT_EQ(result.exitStatus, c.status);
    }
}

TEST(ScriptedSession, No87EchoesItsTextBeforeAnythingElse) {
    struct Case {
        // An empty optional leaves the variable unset, a case kept apart from setting it to an
        // empty text.
        std::optional<std::string> no87;
        std::string echo;
    };
    // Leading blanks are dropped and trailing ones kept, so "  B c " is echoed as "B c " and a
    // line end. When nothing is left after that, not even the line end is written.
    const Case cases[] = {
        {"A", "A\r\n"},
        {"  B c ", "B c \r\n"},
        {"", ""},
        {"   ", ""},
        {std::nullopt, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.no87 ? "NO87=\"" + *c.no87 + "\"" : "NO87 unset");
        std::vector<std::string> environment = plainEnvironment;
        if (c.no87) environment.push_back("NO87=" + *c.no87);
        // With no input the program stops at the title's key wait, so the output is just the echo
        // and the title.
        const child_process::Result result = runCombustion("", environment);
        EXPECT_EQ(result.output, c.echo + titleTranscript());
        EXPECT_EQ(result.exitStatus, 0);
    }
}

TEST(ScriptedSession, ClosedOutputStopsWithStatusOneAndOneLineOnStandardError) {
    struct Case {
        const char* name;
        int equations;
    };
    // The first fails at the flush of the stop, the second in the middle of the run.
    const Case cases[] = {{"short session", 1}, {"session longer than the output buffer", 2000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the model's input is used; with the output closed there is no transcript to
        // compare.
        const std::string input = scripted_quiz::scriptedSession(c.equations, scripted_quiz::rightAnswer).input;
        const child_process::Result result = runCombustion(input, plainEnvironment, true);
        // A write to a closed pipe raises SIGPIPE, which by default kills the process. The run has
        // to exit with status 1 instead, and runCombustion reports an end by signal as a failure.
        EXPECT_EQ(result.exitStatus, 1);
        // One line feed in all, and that at the very end, means exactly one complete line.
        EXPECT_EQ(std::count(result.error.begin(), result.error.end(), '\n'), 1) << result.error;
        EXPECT_TRUE(result.error.ends_with("\n")) << result.error;
    }
}

TEST(ScriptedSession, StandardStreamsLeftNonBlockingBehaveAsBlockingOnes) {
    // Input arrives late and output is read late, so the program meets an empty input pipe and a
    // full output pipe.
    const scripted_quiz::Session session = scripted_quiz::scriptedSession(2000, scripted_quiz::rightAnswer);
    child_process::Options options;
    options.input = session.input;
    options.environment = plainEnvironment;
    // On a non-blocking pipe, reading while it is empty or writing while it is full fails with
    // EAGAIN. The program must wait and try again, not take this for the end of input or for a
    // lost output.
    options.nonBlockingChildEnds = true;
    options.startDelay = std::chrono::milliseconds(100);
    const child_process::Result result = child_process::run(COMBUSTION_EXECUTABLE, options);
    ASSERT_TRUE(result.exited);
    EXPECT_EQ(result.error, "");
    EXPECT_EQ(result.exitStatus, 0);
    // Compared inside EXPECT_TRUE so that a failure prints the short message instead of both long
    // transcripts.
    EXPECT_TRUE(result.output == session.transcript) << "the transcript of 2000 equations differs";
}

}  // namespace
