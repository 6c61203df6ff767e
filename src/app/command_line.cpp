#include "app/command_line.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace app {

namespace {

constexpr std::string_view seeHelp = " ; voir « combustion --help »";

CommandLine mistake(std::string text) {
    CommandLine commandLine;
    commandLine.request = Request::mistake;
    commandLine.mistake = "combustion: " + std::move(text) + std::string(seeHelp);
    return commandLine;
}

std::string quoted(std::string_view text) { return "« " + std::string(text) + " »"; }

}  // namespace

CommandLine parseCommandLine(std::span<const std::string_view> arguments) {
    CommandLine commandLine;
    bool optionsEnded = false;
    for (const std::string_view argument : arguments) {
        if (optionsEnded || argument.size() < 2 || argument.front() != '-') {
            return mistake("argument inattendu " + quoted(argument));
        }
        if (argument == "--") {
            optionsEnded = true;
        } else if (argument.starts_with("--")) {
            const std::string_view name = argument.substr(0, argument.find('='));
            const bool known = name == "--help" || name == "--version" || name == "--window" || name == "--utf8";
            if (!known) return mistake("option inconnue " + quoted(argument));
            if (name.size() != argument.size()) return mistake("l'option " + quoted(name) + " ne prend pas de valeur");
            if (name == "--help") commandLine.request = Request::help;
            if (name == "--version") commandLine.request = Request::version;
            if (name == "--window") commandLine.options.window = true;
            if (name == "--utf8") commandLine.options.utf8 = true;
        } else {
            // Grouped short options ("-hV") are read from the left; each of ours ends the reading.
            const char letter = argument[1];
            if (letter == 'h') commandLine.request = Request::help;
            else if (letter == 'V') commandLine.request = Request::version;
            else return mistake("option inconnue " + quoted(std::string("-") + letter));
        }
        if (commandLine.request != Request::play) return commandLine;
    }
    return commandLine;
}

std::vector<std::string_view> argumentsOf(int argc, char** argv) {
    std::vector<std::string_view> arguments;
    for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
    return arguments;
}

std::string usageText() {
    return "Utilisation : combustion [OPTION]...\n"
           "Exercice de chimie : équilibrer la combustion complète d'un hydrocarbure.\n"
           "\n"
           "  -h, --help     affiche cette aide et quitte\n"
           "  -V, --version  affiche la version et quitte\n"
           "      --window   joue dans une fenêtre\n"
           "      --utf8     mode script : l'entrée et la sortie en UTF-8 au lieu de\n"
           "                 la page de codes 437\n"
           "\n"
           "Sans option, le jeu s'affiche dans le terminal. Avec l'entrée et la sortie\n"
           "redirigées (mode script), combustion lit les touches sur l'entrée standard et\n"
           "écrit tout ce qu'il affiche sur la sortie standard.\n"
           "\n"
           "Page de manuel : man 6 combustion\n";
}

std::string versionText() { return "combustion " COMBUSTION_VERSION "\n"; }

int answerRequest(const CommandLine& commandLine) {
    if (commandLine.request == Request::mistake) {
        std::fprintf(stderr, "%s\n", commandLine.mistake.c_str());
        return 2;
    }
    const std::string text = commandLine.request == Request::help ? usageText() : versionText();
    if (std::fputs(text.c_str(), stdout) < 0 || std::fflush(stdout) != 0) {
        std::fprintf(stderr, "combustion: impossible d'écrire sur la sortie standard : %s\n", std::strerror(errno));
        return 1;
    }
    return 0;
}

}  // namespace app
