// SPDX-License-Identifier: GPL-3.0-or-later
// The command line: the table of what each argument list asks for, and the built program's answers.

#include "app/command_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "support/child_process.h"

namespace {

using app::Request;

// Rows go straight through parseCommandLine, without starting the program. A refused row is judged
// by the text of its line, another row by its request and its three flags. Flags read before the
// deciding argument count too: --utf8 --version --bogus must give version with utf8 already set.
TEST(CommandLine, EachArgumentListAsksForOneThing) {
    struct Case {
        std::vector<std::string_view> arguments;
        Request request;
        bool window = false;
        bool utf8 = false;
        std::string mistake = "";  // the quoted argument the line names
        bool explanations = true;
    };
    // Members left out at the end of a row take the defaults above, so a row states just what
    // differs from a plain start. Letters behind one dash are read from the left like separate
    // arguments: -hV gives help and -Vh gives version. After a bare -- even --help is an ordinary
    // argument, and is refused as one.
    const Case cases[] = {
        {{}, Request::play},
        {{"--window"}, Request::play, true},
        {{"--utf8"}, Request::play, false, true},
        {{"--utf8", "--window", "--utf8"}, Request::play, true, true},
        {{"--"}, Request::play},
        {{"--sans-explications"}, Request::play, false, false, "", false},
        {{"--sans-explications=1"}, Request::mistake, false, false, "« --sans-explications » ne prend pas de valeur"},
        {{"-h"}, Request::help},
        {{"--help"}, Request::help},
        {{"-V"}, Request::version},
        {{"--version"}, Request::version},
        {{"-hV"}, Request::help},
        {{"-Vh"}, Request::version},
        // The first request or mistake from the left decides, as getopt reads them.
        {{"--utf8", "--version", "--bogus"}, Request::version, false, true},
        {{"--bogus", "--help"}, Request::mistake, false, false, "« --bogus »"},
        {{"--help", "--bogus"}, Request::help},
        {{"-x"}, Request::mistake, false, false, "« -x »"},
        {{"-xh"}, Request::mistake, false, false, "« -x »"},
        {{"-v"}, Request::mistake, false, false, "« -v »"},
        {{"--Help"}, Request::mistake, false, false, "« --Help »"},
        {{"--vers"}, Request::mistake, false, false, "« --vers »"},
        {{"--bogus=1"}, Request::mistake, false, false, "« --bogus=1 »"},
        {{"--window=yes"}, Request::mistake, false, false, "« --window » ne prend pas de valeur"},
        {{"game"}, Request::mistake, false, false, "« game »"},
        {{"-"}, Request::mistake, false, false, "« - »"},
        {{""}, Request::mistake, false, false, "«  »"},
        {{"--", "--help"}, Request::mistake, false, false, "« --help »"},
        {{"--window", "extra"}, Request::mistake, false, false, "« extra »"},
        // What the line shows of an argument can neither break it nor reach the terminal.
        {{"--x\n\x1B[2J"}, Request::mistake, false, false, "« --x\\n\\e[2J »"},
        {{"a\tb\r\x7F\x01"}, Request::mistake, false, false, "« a\\tb\\r\\x7F\\x01 »"},
        {{"--\xC2\x9B" "31m"}, Request::mistake, false, false, "« --\\xC2\\x9B31m »"},
        {{"--caf\xC3\xA9"}, Request::mistake, false, false, "« --café »"},
        {{"--\xFF\xC3(\xED\xA0\x80"}, Request::mistake, false, false, "« --\\xFF\\xC3(\\xED\\xA0\\x80 »"},
        {{"-\x1B"}, Request::mistake, false, false, "« -\\e »"},
    };
    for (const Case& c : cases) {
        std::string name;
        // The brackets keep an empty argument visible in a failure's trace: no argument at all
        // gives an empty label, one empty argument gives [].
        for (const auto argument : c.arguments) name += "[" + std::string(argument) + "]";
        SCOPED_TRACE(name);
        const app::CommandLine got = app::parseCommandLine(c.arguments);
        EXPECT_EQ(got.request, c.request);
        if (c.request == Request::mistake) {
            // This is a search within the line, and an empty text is found in any string, so a
            // refused row has to give its own text for the check to mean something.
            EXPECT_NE(got.mistake.find(c.mistake), std::string::npos) << got.mistake;
            EXPECT_TRUE(got.mistake.starts_with("combustion: ")) << got.mistake;
            EXPECT_TRUE(got.mistake.ends_with("« combustion --help »")) << got.mistake;
            // The mistake is one line even when the argument holds a line feed: the one in --x\n
            // must come out as a backslash and an n.
            EXPECT_EQ(got.mistake.find('\n'), std::string::npos) << got.mistake;
        } else {
            // Compared for help and version rows as well as for play, since the options are filled
            // in as the arguments are read. On a refused row they are not looked at.
            EXPECT_EQ(got.options.window, c.window);
            EXPECT_EQ(got.options.utf8, c.utf8);
            EXPECT_EQ(got.options.explanations, c.explanations);
        }
    }
}

// Covers the options that take a value, in both spellings, --serie 1 and --serie=65535. A row
// without a mistake text must be accepted as play, and then four options are compared, so the ones
// it leaves out are checked to have stayed unset.
TEST(CommandLine, TheTeachersOptionsTakeTheirValues) {
    using drill::Level;
    struct Case {
        std::vector<std::string_view> arguments;
        // An absent optional means that the option was not given, which differs from an empty
        // value: --eleve= must give an empty name, not none. For --bilan the empty value is
        // refused instead.
        std::optional<std::string> recordPath;
        std::optional<std::string> pupil;
        std::optional<std::uint16_t> series;
        Level level = Level::full;
        // Also decides how the row is judged: empty means accepted, any text means refused.
        std::string mistake = "";  // what the line says, when the arguments are refused
    };
    // The long arguments are named variables because the rows hold string views of them. A
    // temporary string would be gone before the loop parses the row.
    const std::string hundred(100, 'e');
    std::string hundredAccents;
    // The limit counts characters, not bytes: é takes two bytes in UTF-8, so this name has 200
    // bytes and 100 characters and is still accepted.
    for (int i = 0; i < 100; ++i) hundredAccents += "é";
    // One character past the limit: 100 letters and one é make 101 characters in 102 bytes.
    const std::string hundredAndOne = hundred + "é";
    const std::string huge = "--eleve=" + std::string(2000000, 'x');
    // The edges of each range stand beside the first values outside it: 1 and 65535 are taken for
    // --serie, 0 and 65536 refused. Leading zeros do not make a number octal, so 0042 is 42, and
    // signs, blanks and trailing letters are refused. When an option is repeated, the last value
    // holds: --niveau 1 --niveau 2 gives upToTen.
    const Case cases[] = {
        {{"--bilan", "classe.csv"}, "classe.csv"},
        {{"--bilan=classe.csv"}, "classe.csv"},
        {{"--bilan=a=b.csv"}, "a=b.csv"},
        // The next argument is the value, whatever it looks like, as getopt takes it.
        {{"--eleve", "--window"}, std::nullopt, "--window"},
        {{"--eleve=Zoé Martin"}, std::nullopt, "Zoé Martin"},
        {{"--eleve="}, std::nullopt, ""},
        {{"--eleve", hundred}, std::nullopt, std::string(hundred)},
        {{"--eleve", hundredAccents}, std::nullopt, std::string(hundredAccents)},
        {{"--serie", "1"}, std::nullopt, std::nullopt, 1},
        {{"--serie=65535"}, std::nullopt, std::nullopt, 65535},
        {{"--serie", "0042"}, std::nullopt, std::nullopt, 42},
        {{"--niveau", "1"}, std::nullopt, std::nullopt, std::nullopt, Level::alkanes},
        {{"--niveau=2"}, std::nullopt, std::nullopt, std::nullopt, Level::upToTen},
        {{"--niveau", "3"}, std::nullopt, std::nullopt, std::nullopt, Level::full},
        {{"--niveau", "1", "--niveau", "2"}, std::nullopt, std::nullopt, std::nullopt, Level::upToTen},
        {{"--bilan", "b.csv", "--eleve", "Léa", "--serie", "7", "--niveau", "1", "--utf8"}, "b.csv", "Léa", 7,
         Level::alkanes},
        {{"--bilan"}, {}, {}, {}, Level::full, "l'option « --bilan » demande une valeur"},
        {{"--bilan="}, {}, {}, {}, Level::full, "l'option « --bilan » demande un nom de fichier"},
        {{"--eleve"}, {}, {}, {}, Level::full, "l'option « --eleve » demande une valeur"},
        {{"--eleve", hundredAndOne}, {}, {}, {}, Level::full, "le nom de l'élève de l'option « --eleve » a plus de 100 caractères : il doit en avoir 100 au plus"},
        {{huge}, {}, {}, {}, Level::full, "a plus de 100 caractères"},
        {{"--serie"}, {}, {}, {}, Level::full, "l'option « --serie » demande une valeur"},
        {{"--niveau"}, {}, {}, {}, Level::full, "l'option « --niveau » demande une valeur"},
        {{"--serie", "0"}, {}, {}, {}, Level::full, "valeur incorrecte « 0 » pour l'option « --serie »"},
        {{"--serie", "65536"}, {}, {}, {}, Level::full, "« 65536 »"},
        {{"--serie=99999999999999999999"}, {}, {}, {}, Level::full, "« 99999999999999999999 »"},
        {{"--serie", "-3"}, {}, {}, {}, Level::full, "« -3 »"},
        {{"--serie", "+3"}, {}, {}, {}, Level::full, "« +3 »"},
        {{"--serie", " 3"}, {}, {}, {}, Level::full, "«  3 »"},
        {{"--serie", "3x"}, {}, {}, {}, Level::full, "« 3x »"},
        {{"--serie="}, {}, {}, {}, Level::full, "«  » pour l'option « --serie »"},
        {{"--niveau", "0"}, {}, {}, {}, Level::full, "valeur incorrecte « 0 » pour l'option « --niveau » (1, 2 ou 3)"},
        {{"--niveau", "4"}, {}, {}, {}, Level::full, "« 4 »"},
        {{"--niveau", "deux"}, {}, {}, {}, Level::full, "« deux »"},
        {{"--niveau=1.5"}, {}, {}, {}, Level::full, "« 1.5 »"},
        {{"--niveau", "2\n"}, {}, {}, {}, Level::full, "« 2\\n »"},
        {{"--bilans=x"}, {}, {}, {}, Level::full, "option inconnue « --bilans=x »"},
        {{"--reprise", "3"}, {}, {}, {}, Level::full, "l'option « --reprise » reprend une série : elle demande aussi « --serie »"},
        {{"--serie", "4", "--reprise", "-1"}, {}, {}, {}, Level::full, "valeur incorrecte « -1 » pour l'option « --reprise » (un nombre de 0 à 65535)"},
        {{"--serie", "4", "--reprise=65536"}, {}, {}, {}, Level::full, "« 65536 »"},
    };
    for (const Case& c : cases) {
        std::string name;
        for (const auto argument : c.arguments) name += "[" + std::string(argument) + "]";
        SCOPED_TRACE(name);
        const app::CommandLine got = app::parseCommandLine(c.arguments);
        if (!c.mistake.empty()) {
            // An assertion that ends the test, because the texts checked next belong to a refusal.
            ASSERT_EQ(got.request, Request::mistake);
            EXPECT_NE(got.mistake.find(c.mistake), std::string::npos) << got.mistake;
            EXPECT_TRUE(got.mistake.starts_with("combustion: ")) << got.mistake;
            EXPECT_EQ(got.mistake.find('\n'), std::string::npos) << got.mistake;
            // The options of a refused command line are left unchecked.
            continue;
        }
        // Prints the parser's own line on failure, which tells why a row meant to be accepted was
        // refused.
        ASSERT_EQ(got.request, Request::play) << got.mistake;
        EXPECT_EQ(got.options.recordPath, c.recordPath);
        EXPECT_EQ(got.options.pupil, c.pupil);
        EXPECT_EQ(got.options.series, c.series);
        EXPECT_EQ(got.options.level, c.level);
    }
}

TEST(CommandLine, ASeriesIsTakenUpAgainAfterItsFirstEquations) {
    // --reprise stands before the --serie it depends on, so whether a series was given can be
    // judged only once the whole list has been read. Alone, --reprise 3 is refused in the table
    // above.
    const std::vector<std::string_view> arguments = {"--reprise=7", "--serie", "4"};
    const app::CommandLine got = app::parseCommandLine(arguments);
    ASSERT_EQ(got.request, Request::play) << got.mistake;
    EXPECT_EQ(got.options.equationsBefore, 7u);
    // Zero is a valid count here, although --serie refuses it. The temporary vector lives until
    // the end of the full expression, long enough for the views to be parsed and the number read.
    EXPECT_EQ(app::parseCommandLine(std::vector<std::string_view>{"--serie", "4", "--reprise", "0"}).options.equationsBefore, 0u);
}

// Runs the built executable, to check what the parser's tests cannot: the exit status and which of
// the two output streams carries the answer. Help and version go to standard output with status 0,
// a mistake to standard error with status 2.
TEST(CommandLine, TheProgramAnswersHelpVersionAndMistakesWithoutStarting) {
    enum class Output { help, version, nothing };
    struct Case {
        std::vector<std::string> arguments;
        int status;
        Output output;
        bool oneLineOnError;
    };
    const Case cases[] = {
        {{"--help"}, 0, Output::help, false},
        {{"-h", "--bogus"}, 0, Output::help, false},
        {{"--version"}, 0, Output::version, false},
        {{"-V"}, 0, Output::version, false},
        {{"--bogus"}, 2, Output::nothing, true},
        {{"--utf8", "stray"}, 2, Output::nothing, true},
        {{"--serie", "70000"}, 2, Output::nothing, true},
        {{"--niveau", "9"}, 2, Output::nothing, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.front());
        child_process::Options options;
        options.arguments = c.arguments;
        // A pupil's key: a program that started would write its title.
        options.input = "x";
        // The mistake line is still searched for its UTF-8 quotation marks, although the locale is
        // C.
        options.environment = {"PATH=/usr/bin:/bin", "LC_ALL=C"};
        const child_process::Result result = child_process::run(COMBUSTION_EXECUTABLE, options);
        // The exit status is compared only for a child that ended by exiting.
        ASSERT_TRUE(result.exited);
        EXPECT_EQ(result.exitStatus, c.status);
        switch (c.output) {
            case Output::help:
                EXPECT_TRUE(result.output.starts_with("Utilisation : combustion [OPTION]...\n")) << result.output;
                // An option added to the program has to be added to this list too, or its absence
                // from the help goes unnoticed.
                for (const char* option :
                     {"--help", "--version", "--window", "--utf8", "--bilan", "--eleve", "--serie", "--reprise", "--niveau",
                      "--sans-explications"}) {
                    EXPECT_NE(result.output.find(option), std::string::npos) << option;
                }
                break;
            case Output::version:
                // The version, then the licence and where the source is.
                EXPECT_TRUE(result.output.starts_with("combustion " COMBUSTION_VERSION "\n")) << result.output;
                EXPECT_NE(result.output.find("GPL-3.0-or-later"), std::string::npos) << result.output;
                // The version macro has to be a string literal: it is joined to its neighbours at
                // compile time into one archive name.
                EXPECT_NE(result.output.find("combustion-" COMBUSTION_VERSION "-source.tar.gz"), std::string::npos)
                    << result.output;
                break;
            case Output::nothing:
                EXPECT_EQ(result.output, "");
                break;
        }
        if (c.oneLineOnError) {
            EXPECT_EQ(std::count(result.error.begin(), result.error.end(), '\n'), 1) << result.error;
            // The search takes the row's last argument, so a refused row must end with the one at
            // fault: for --serie 70000 the line has to quote 70000, not the option.
            EXPECT_NE(result.error.find("« " + c.arguments.back() + " »"), std::string::npos) << result.error;
        } else {
            EXPECT_EQ(result.error, "");
        }
    }
}

}  // namespace
