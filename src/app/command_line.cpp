// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/command_line.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "console/platform/utf8.h"

namespace app {

namespace {

// Turns the program's arguments into a CommandLine, which holds either a request other than play,
// with its message where there is one, or the options of a session. parseCommandLine reads the
// views made by argumentsOf from left to right and stops at the first mistake or at a request for
// help or the version. answerRequest prints the outcome of such a request and gives the exit
// status. For a session, sessionSettings combines the options with the front end's name. Nothing
// is shared between these steps but the values handed on.
constexpr std::string_view seeHelp = " ; voir « combustion --help »";

// Starts from a new CommandLine, so the options read before the mistake are dropped rather than
// half applied.
CommandLine mistake(std::string text) {
    CommandLine commandLine;
    commandLine.request = Request::mistake;
    commandLine.mistake = "combustion: " + std::move(text) + std::string(seeHelp);
    return commandLine;
}

// The messages echo arguments only through here, so that printableText has treated whatever was
// typed before it reaches the terminal.
std::string quoted(std::string_view text) { return "« " + console::platform::printableText(text) + " »"; }

CommandLine badValue(std::string_view option, std::string_view value, std::string_view expected) {
    return mistake("valeur incorrecte " + quoted(value) + " pour l'option " + quoted(option) + " (" +
                   std::string(expected) + ")");
}

// Decimal digits alone, of a value not above `limit`.
std::optional<unsigned> wholeNumber(std::string_view text, unsigned limit) {
    // Without this test an empty text would skip the loop and count as 0, which --reprise accepts.
    if (text.empty()) return std::nullopt;
    unsigned value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<unsigned>(c - '0');
        // Tested at each digit, not at the end: value never exceeds limit before the next
        // multiplication, so a very long row of digits is refused early instead of wrapping round.
        // With limit 65535, "65536" goes from 6553 to 65536 and is refused; "007" gives 7.
        if (value > limit) return std::nullopt;
    }
    return value;
}

// Whether a UTF-8 text has more than `limit` characters; a byte that starts none counts as one.
bool longerThan(std::string_view text, std::size_t limit) {
    for (std::size_t count = 0; !text.empty(); ++count) {
        // Reached only while text is left, so exactly limit characters pass and one more is too
        // long. Nothing beyond that point is read.
        if (count == limit) return true;
        const std::size_t length = console::platform::utf8CharacterLength(text);
        // A length of 0 must still remove one byte, or the loop would stay on the same byte until
        // count reached the limit.
        text.remove_prefix(length == 0 ? 1 : length);
    }
    return false;
}

}  // namespace

// An option given twice keeps its last value. What must outlive the arguments is copied into
// strings, so the result doesn't depend on the views.
CommandLine parseCommandLine(std::span<const std::string_view> arguments) {
    CommandLine commandLine;
    Options& options = commandLine.options;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        // The size is tested before front() and before argument[1] below, which need one and two
        // characters. An empty argument and a lone "-" are therefore refused here, as is anything
        // after "--", since the program takes no operands.
        if (optionsEnded || argument.size() < 2 || argument.front() != '-') {
            return mistake("argument inattendu " + quoted(argument));
        }
        if (argument == "--") {
            optionsEnded = true;
        } else if (argument.starts_with("--")) {
            const std::size_t equals = argument.find('=');
            // Without "=", equals is npos and the name is the whole argument. "--serie=5" has it
            // at 7, giving the name "--serie" and the value "5".
            const std::string_view name = argument.substr(0, equals);
            const bool flag = name == "--help" || name == "--version" || name == "--window" || name == "--utf8" ||
                              name == "--sans-explications";
            const bool valued =
                name == "--bilan" || name == "--eleve" || name == "--serie" || name == "--niveau" || name == "--reprise";
            if (!flag && !valued) return mistake("option inconnue " + quoted(argument));
            // The presence of "=" is what counts: "--utf8=" is refused too, though its value is
            // empty.
            if (flag && equals != std::string_view::npos) {
                return mistake("l'option " + quoted(name) + " ne prend pas de valeur");
            }
            if (name == "--help") commandLine.request = Request::help;
            if (name == "--version") commandLine.request = Request::version;
            if (name == "--window") options.window = true;
            if (name == "--utf8") options.utf8 = true;
            if (name == "--sans-explications") options.explanations = false;
            if (valued) {
                // The value after "=", or else the next argument, whatever it looks like.
                std::string_view value;
                if (equals != std::string_view::npos) {
                    // Only the first "=" separates: "--bilan=a=b.csv" names the file "a=b.csv".
                    value = argument.substr(equals + 1);
                } else if (i + 1 < arguments.size()) {
                    // Moving i on keeps the loop from reading the value again as an argument. In
                    // "--serie --utf8" the second word is taken as the number, and refused.
                    value = arguments[++i];
                } else {
                    return mistake("l'option " + quoted(name) + " demande une valeur");
                }
                if (name == "--bilan") {
                    if (value.empty()) return mistake("l'option " + quoted(name) + " demande un nom de fichier");
                    options.recordPath = std::string(value);
                } else if (name == "--eleve") {
                    // The name alone is not shown: it may be as long as the system lets it be.
                    static_assert(drill::maximumPupilName == 100, "the refusal names the limit");
                    if (longerThan(value, drill::maximumPupilName)) {
                        return mistake("le nom de l'élève de l'option " + quoted(name) +
                                       " a plus de 100 caractères : il doit en avoir 100 au plus");
                    }
                    options.pupil = std::string(value);
                } else if (name == "--serie") {
                    const auto series = wholeNumber(value, 65535);
                    // wholeNumber sets only the upper bound, so 0 is excluded here. The same bound
                    // lets the value fit 16 bits unchanged.
                    if (!series || *series == 0) return badValue(name, value, "un nombre de 1 à 65535");
                    options.series = static_cast<std::uint16_t>(*series);
                } else if (name == "--reprise") {
                    const auto before = wholeNumber(value, 65535);
                    // Unlike a series number, 0 is valid here: no equation has been done before.
                    if (!before) return badValue(name, value, "un nombre de 0 à 65535");
                    options.equationsBefore = *before;
                } else {
                    const auto level = wholeNumber(value, 3);
                    if (!level || *level == 0) return badValue(name, value, "1, 2 ou 3");
                    options.level = static_cast<drill::Level>(*level);
                }
            }
        } else {
            // Grouped short options ("-hV") are read from the left; each of ours ends the reading.
            const char letter = argument[1];
            if (letter == 'h') commandLine.request = Request::help;
            else if (letter == 'V') commandLine.request = Request::version;
            else return mistake("option inconnue " + quoted(std::string("-") + letter));
        }
        // Arguments after a request for help or the version are not examined: "--help --foo" shows
        // the help, while "--foo --help" is a mistake.
        if (commandLine.request != Request::play) return commandLine;
    }
    // Checked after the loop because the two options may come in either order. "--reprise 0" needs
    // no series.
    if (options.equationsBefore > 0 && !options.series) {
        return mistake("l'option « --reprise » reprend une série : elle demande aussi « --serie »");
    }
    return commandLine;
}

// Skips the program's name. The views point into argv, which must outlive them.
std::vector<std::string_view> argumentsOf(int argc, char** argv) {
    std::vector<std::string_view> arguments;
    for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
    return arguments;
}

// The limits in this text are written by hand: a change to those in parseCommandLine must be
// repeated here.
std::string usageText() {
    return "Utilisation : combustion [OPTION]...\n"
           "Exercice de chimie : équilibrer la combustion complète d'un hydrocarbure.\n"
           "\n"
           "  -h, --help           affiche cette aide et quitte\n"
           "  -V, --version        affiche la version et la licence, et quitte\n"
           "      --window         joue dans une fenêtre\n"
           "      --utf8           mode script : l'entrée et la sortie en UTF-8 au lieu de\n"
           "                       la page de codes 437\n"
           "\n"
           "Pour l'enseignant :\n"
           "      --bilan FICHIER  ajoute le bilan de la séance au fichier CSV FICHIER,\n"
           "                       une ligne par équation (le fichier est créé s'il\n"
           "                       manque) ; un fichier par élève : deux programmes\n"
           "                       ouverts en même temps sur un même fichier y mêlent\n"
           "                       leurs lignes\n"
           "      --eleve NOM      le nom de l'élève (100 caractères au plus), inscrit\n"
           "                       dans le bilan\n"
           "      --serie N        la série N (de 1 à 65535) : les mêmes équations, dans\n"
           "                       le même ordre, pour tous ceux qui ont le même N\n"
           "      --reprise N      avec --serie : reprend la série après ses N premières\n"
           "                       équations, résolues lors d'une séance précédente\n"
           "      --niveau 1|2|3   1 : les alcanes, de CH4 à C5H12 ; 2 : les trois\n"
           "                       familles, jusqu'à 10 carbones ; 3 (par défaut) : les\n"
           "                       trois familles, jusqu'à 30 carbones\n"
           "      --sans-explications\n"
           "                       pour une évaluation : pas d'explications à côté de\n"
           "                       l'écran\n"
           "\n"
           "Sans option, le jeu s'affiche dans le terminal. Avec l'entrée et la sortie\n"
           "redirigées (mode script), combustion lit les touches sur l'entrée standard et\n"
           "écrit tout ce qu'il affiche sur la sortie standard.\n"
           "\n"
           "Page de manuel : man 6 combustion\n";
}

std::string versionText() {
    // The version is joined to its neighbours as adjacent literals, so the macro must expand to a
    // string literal.
    return "combustion " COMBUSTION_VERSION "\n"
           "Licence : GNU GPL version 3 ou ultérieure (GPL-3.0-or-later)\n"
           "<https://www.gnu.org/licenses/gpl-3.0.html>.\n"
           "C'est un logiciel libre : vous pouvez le modifier et le redistribuer.\n"
           "Il n'a aucune garantie, dans la mesure permise par la loi.\n"
           "Code source : « apt-get source combustion » là où le paquet vient d'un dépôt,\n"
           "ou l'archive combustion-" COMBUSTION_VERSION "-source.tar.gz qui accompagne la page web.\n";
}

std::string_view versionNumber() { return COMBUSTION_VERSION; }

// Call it only when the request is not play: whatever is neither a mistake nor help prints the
// version. The result serves as exit status: 0 when written, 1 when the output failed, 2 for a
// mistake.
int answerRequest(const CommandLine& commandLine) {
    if (commandLine.request == Request::mistake) {
        std::fprintf(stderr, "%s\n", commandLine.mistake.c_str());
        return 2;
    }
    const std::string text = commandLine.request == Request::help ? usageText() : versionText();
    // The flush matters because stdout is buffered: a full disk may show only when the bytes are
    // really written.
    if (std::fputs(text.c_str(), stdout) < 0 || std::fflush(stdout) != 0) {
        std::fprintf(stderr, "combustion: impossible d'écrire sur la sortie standard : %s\n", std::strerror(errno));
        return 1;
    }
    return 0;
}

// A front end without a recordName is entered under its name, and a pupil not given becomes an
// empty text, the same as "--eleve=".
drill::SessionSettings sessionSettings(const Options& options, const console::platform::FrontEnd& frontEnd) {
    return {
        .version = std::string(versionNumber()),
        .frontEnd = std::string(frontEnd.recordName.empty() ? frontEnd.name : frontEnd.recordName),
        .series = options.series,
        .level = static_cast<int>(options.level),
        .pupil = options.pupil.value_or(""),
        .equationsBefore = options.equationsBefore,
    };
}

}  // namespace app
