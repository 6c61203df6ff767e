// SPDX-License-Identifier: GPL-3.0-or-later
#include "drill/report/explanation.h"

#include <cmath>
#include <cstdio>

#include "console/failure/error_codes.h"
#include "console/machine/code_page_437.h"
#include "drill/right_answers.h"

namespace drill {

namespace {

using console::ParseOutcome;

constexpr std::array<char, 4> letters = {'a', 'b', 'c', 'd'};
enum Slot : std::size_t { a = 0, b = 1, c = 2, d = 3 };

std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.7G", value);
    return text;
}

bool isWhole(double value) { return std::isfinite(value) && value == std::floor(value); }
bool isPositiveWhole(double value) { return isWhole(value) && value >= 1; }

std::string letter(std::size_t slot) { return std::string(1, letters[slot]); }

// The slot as a line names it: its value when the check took it, its letter and the value with
// where it came from when refused, its letter alone when it has none.
std::string named(const SlotAtCheck& value, std::size_t slot) {
    if (value.origin == ValueOrigin::none) return letter(slot);
    if (!value.refused) return number(value.value);
    return letter(slot) + " = " + number(value.value) +
           (value.origin == ValueOrigin::typed ? " (tapé)" : " (équation d'avant)");
}

// "le c tapé", or the previous equation's when it was carried over.
std::string theValueOf(const CheckFacts& facts, std::size_t slot) {
    return "le " + letter(slot) + (facts.slots[slot].origin == ValueOrigin::carried ? " de l'équation d'avant" : " tapé");
}

struct Term {
    std::size_t slot;
    int atoms;  // atoms of the element in one molecule
};

// One side of the arrow for one element: its terms and, when every coefficient is known, the
// atoms they hold.
struct Side {
    std::string text;
    std::optional<double> atoms;
};

Side sideOf(const CheckFacts& facts, std::initializer_list<Term> terms) {
    Side side;
    double atoms = 0;
    bool known = true;
    bool decorated = false;
    const bool alone = terms.size() == 1 && terms.begin()->atoms == 1;
    for (const Term& term : terms) {
        const SlotAtCheck& value = facts.slots[term.slot];
        std::string coefficient = named(value, term.slot);
        const bool refusedValue = value.origin != ValueOrigin::none && value.refused;
        decorated = decorated || refusedValue;
        if (!side.text.empty()) side.text += " + ";
        // Inside a sum or a product the refused value goes in brackets, so that no "=" is read twice.
        if (refusedValue && !alone) {
            coefficient = "(" + letter(term.slot) + " = " + number(value.value) +
                          (value.origin == ValueOrigin::typed ? ", tapé)" : ", équation d'avant)");
        }
        side.text += coefficient;
        if (term.atoms != 1) side.text += " x " + std::to_string(term.atoms);
        known = known && value.origin != ValueOrigin::none;
        atoms += value.value * term.atoms;
    }
    if (!known) return side;
    side.atoms = atoms;
    if (alone) {
        if (decorated) side.text += " : " + number(atoms);
    } else {
        side.text += " = " + number(atoms);
    }
    return side;
}

std::string atomLine(std::string_view element, const Side& left, const Side& right) {
    std::string line = std::string(element) + " : à gauche " + left.text + " ; à droite " + right.text;
    if (left.atoms && right.atoms) line += *left.atoms == *right.atoms ? " ; autant des deux côtés." : " ; pas autant.";
    else line += ".";
    return line;
}

std::string notAWholeNumber(const SlotAtCheck& value, std::size_t slot) {
    return letter(slot) + " = " + number(value.value) +
           " n'est pas un nombre entier plus grand que 0 : un coefficient compte des molécules entières.";
}

std::string reasonForA(const CheckFacts& facts, const Coefficients& right) {
    const SlotAtCheck& typed = facts.slots[a];
    if (!isPositiveWhole(typed.value)) return notAWholeNumber(typed, a);
    if (typed.value == 1 && right.a == 2) {
        return "a = 1 est refusé : avec un seul " + compoundText(facts.carbonCount, 2 * (facts.carbonCount + facts.familyOffset)) +
               ", les atomes O à placer à droite seraient en nombre impair, et b serait une moitié, pas un nombre "
               "entier ; il faut alors doubler tous les coefficients, a compris.";
    }
    return "a est refusé : a doit être le plus petit nombre entier qui donne des nombres entiers pour b, c et d.";
}

std::string reasonForC(const CheckFacts& facts) {
    const SlotAtCheck& typed = facts.slots[c];
    if (!isPositiveWhole(typed.value)) return notAWholeNumber(typed, c);
    const SlotAtCheck& typedA = facts.slots[a];
    if (typedA.refused && typedA.origin != ValueOrigin::none && typed.value == typedA.value * facts.carbonCount) {
        return "c est refusé : il suit " + theValueOf(facts, a) + ", qui est refusé ; c doit porter autant d'atomes C que la gauche "
               "avec le bon a.";
    }
    return "c est refusé : chaque CO2 porte un atome C, donc c doit porter autant d'atomes C qu'il y en a à gauche.";
}

std::string reasonForD(const CheckFacts& facts) {
    const SlotAtCheck& typed = facts.slots[d];
    if (!isPositiveWhole(typed.value)) return notAWholeNumber(typed, d);
    const SlotAtCheck& typedA = facts.slots[a];
    const int hydrogen = 2 * (facts.carbonCount + facts.familyOffset);
    if (typedA.origin != ValueOrigin::none && typed.value == typedA.value * hydrogen) {
        return "d est refusé : chaque H2O porte 2 atomes H ; d compte les atomes H par paires, pas un par un.";
    }
    if (typedA.refused && typedA.origin != ValueOrigin::none && 2 * typed.value == typedA.value * hydrogen) {
        return "d est refusé : il suit " + theValueOf(facts, a) + ", qui est refusé ; d doit porter autant d'atomes H que la gauche "
               "avec le bon a.";
    }
    return "d est refusé : chaque H2O porte 2 atomes H, donc d doit porter, par paires, autant d'atomes H qu'il y "
           "en a à gauche.";
}

std::string reasonForB(const CheckFacts& facts, const Coefficients& right) {
    const SlotAtCheck& typed = facts.slots[b];
    const auto bFor = [&](double cValue) { return right.b - right.c + cValue; };
    if (!isWhole(typed.value) && isWhole(2 * typed.value) && typed.value > 0) {
        return "b = " + number(typed.value) +
               " est une moitié : un coefficient est un nombre entier ; pour en faire un nombre entier, il faut "
               "doubler tous les coefficients, a compris.";
    }
    if (!isPositiveWhole(typed.value)) return notAWholeNumber(typed, b);
    const bool cRefused = facts.slots[c].refused;
    if (cRefused && typed.value == right.b) {
        return "b est refusé parce qu'il est vérifié avec " + theValueOf(facts, c) + ", qui est faux : même un bon b est refusé tant "
               "que c n'est pas corrigé.";
    }
    if (!cRefused && facts.cThatBFitted && typed.value == bFor(*facts.cThatBFitted)) {
        return "b avait été accepté avec l'ancien c, qui était faux ; maintenant que c est juste, b est vérifié de "
               "nouveau et il ne va plus : il est refusé.";
    }
    if (cRefused) {
        return "b est refusé : il est vérifié avec " + theValueOf(facts, c) + " ; chaque O2 porte 2 atomes O, et b x 2 doit faire "
               "autant d'atomes O qu'à droite (c x 2 + d).";
    }
    return "b est refusé : chaque O2 porte 2 atomes O, donc b x 2 doit faire autant d'atomes O qu'à droite (c x 2 + d).";
}

// Values that balance every element with an a other than the smallest: all multiplied alike.
std::optional<std::string> notTheSmallest(const CheckFacts& facts, const Coefficients& right) {
    for (const SlotAtCheck& value : facts.slots) {
        if (value.origin == ValueOrigin::none || !isPositiveWhole(value.value)) return std::nullopt;
    }
    const double va = facts.slots[a].value, vb = facts.slots[b].value, vc = facts.slots[c].value, vd = facts.slots[d].value;
    const int hydrogen = 2 * (facts.carbonCount + facts.familyOffset);
    const bool balanced = va * facts.carbonCount == vc && va * hydrogen == 2 * vd && 2 * vb == 2 * vc + vd;
    if (!balanced || va == right.a) return std::nullopt;
    std::string line = "Ces valeurs équilibrent l'équation, mais ce ne sont pas les plus petits nombres entiers";
    const double factor = va / right.a;
    if (isWhole(factor)) {
        line += " : elles sont toutes multipliées par " + number(factor) + ". Divisez-les toutes par " + number(factor) + ".";
    } else {
        line += " : cherchez des coefficients plus petits, qui équilibrent aussi.";
    }
    return line;
}

}  // namespace

std::vector<std::string> explainCheck(const CheckFacts& facts) {
    const int hydrogen = 2 * (facts.carbonCount + facts.familyOffset);
    const Coefficients right = rightCoefficients(facts.carbonCount, facts.familyOffset);
    std::vector<std::string> lines;
    bool carried = false;
    bool nothing = true;
    bool allRight = true;
    for (const SlotAtCheck& value : facts.slots) {
        carried = carried || value.origin == ValueOrigin::carried;
        nothing = nothing && value.origin == ValueOrigin::none;
        allRight = allRight && !value.refused;
    }
    if (carried) lines.emplace_back("Les réponses de l'équation d'avant sont vérifiées sur celle-ci :");
    lines.push_back(atomLine("Carbone", sideOf(facts, {{a, facts.carbonCount}}), sideOf(facts, {{c, 1}})));
    lines.push_back(atomLine("Hydrogène", sideOf(facts, {{a, hydrogen}}), sideOf(facts, {{d, 2}})));
    lines.push_back(atomLine("Oxygène", sideOf(facts, {{b, 2}}), sideOf(facts, {{c, 2}, {d, 1}})));
    if (nothing) {
        lines.emplace_back("Rien n'est encore tapé : les quatre coefficients sont à trouver.");
        return lines;
    }
    if (allRight) {
        lines.emplace_back(carried ? "Elles vont aussi pour celle-ci : tout est juste."
                                   : "Tout est juste : autant d'atomes de chaque sorte des deux côtés.");
        return lines;
    }
    if (const auto line = notTheSmallest(facts, right)) {
        lines.push_back(*line);
        return lines;
    }
    if (facts.slots[a].refused) lines.push_back(reasonForA(facts, right));
    if (facts.slots[c].refused) lines.push_back(reasonForC(facts));
    if (facts.slots[d].refused) lines.push_back(reasonForD(facts));
    if (facts.slots[b].refused) {
        lines.push_back(reasonForB(facts, right));
    } else if (facts.slots[c].refused) {
        lines.push_back("b va avec " + theValueOf(facts, c) + ", qui est refusé : b passe pour l'instant, mais il sera vérifié de "
                           "nouveau quand c sera corrigé.");
    }
    return lines;
}

std::vector<std::string> instructionLines() {
    return {
        "Équilibrez l'équation : il faut autant d'atomes de chaque sorte (C, H et O) à gauche et à droite de la flèche.",
        "a, b, c et d sont les plus petits nombres entiers possibles.",
        "On les tape dans l'ordre a, c, d, puis b : a d'abord, puis c pour le carbone, d pour l'hydrogène et b pour "
        "l'oxygène, qui vient en dernier.",
        "En haut à droite : le numéro de l'équation, puis le nombre de vérifications qui ont laissé un coefficient à "
        "trouver (la première vérification de chaque équation compte aussi).",
    };
}

std::vector<std::string> explainRefusedLine(std::string_view typed, ParseOutcome::Kind why) {
    const std::string_view redo = "« Redo from start » veut dire « recommencez la ligne »";
    std::string shown = console::machine::utf8OfCodePage437Text(std::string(typed.substr(0, 20)));
    if (typed.size() > 20) shown += "...";
    const bool blank = typed.find_first_not_of(' ') == std::string_view::npos;
    std::vector<std::string> lines;
    switch (why) {
    case ParseOutcome::Kind::overflow:
        lines.push_back("« " + shown + " » est refusé : « Overflow » veut dire « nombre trop grand », et " +
                        std::string(redo) + ".");
        lines.emplace_back("Un coefficient est un petit nombre entier.");
        return lines;
    case ParseOutcome::Kind::typeMismatch:
        lines.push_back("« " + shown + " » est refusé : « Type mismatch » veut dire que le nombre ne va pas avec "
                        "le signe % ou & qui le suit, et " + std::string(redo) + ".");
        lines.emplace_back("Tapez le nombre seul, sans % ni & à la fin.");
        return lines;
    default:
        break;
    }
    if (blank) {
        lines.push_back("La ligne vide est refusée : " + std::string(redo) + ".");
        lines.emplace_back("Tapez un nombre, puis Entrée.");
        return lines;
    }
    lines.push_back("« " + shown + " » n'est pas un nombre : " + std::string(redo) + ".");
    if (typed.find(',') != std::string_view::npos) {
        std::string withPoint(typed);
        for (char& character : withPoint) {
            if (character == ',') character = '.';
        }
        if (withPoint.size() <= 20 && console::parseNumber(withPoint).kind == ParseOutcome::Kind::value) {
            lines.push_back("Le séparateur décimal est le point : " + withPoint);
        } else {
            lines.emplace_back("Pas de virgule dans un nombre : le séparateur décimal est le point.");
        }
        return lines;
    }
    for (const char character : typed) {
        const bool letterTyped = (character >= 'a' && character <= 'z') || (character >= 'A' && character <= 'Z') ||
                                 static_cast<unsigned char>(character) >= 0x80;
        if (letterTyped) {
            lines.emplace_back("Un coefficient s'écrit en chiffres, sans lettres.");
            return lines;
        }
    }
    lines.emplace_back("Tapez un seul nombre, en chiffres, sans espace au milieu ni autre signe.");
    return lines;
}

std::string_view explainStop(std::uint16_t code) {
    using namespace console::errors;
    switch (code) {
    case breakError: return "« *Break* » : le programme est arrêté (Ctrl+Pause ou Ctrl+C).";
    case inputPastEndOfFile:
        return "« Input past end of file » : l'entrée s'est terminée au milieu d'une ligne ; le programme s'arrête.";
    case illegalFunctionCall: return "« Illegal function call » : une erreur du programme ; il s'arrête.";
    case overflow: return "« Overflow » : un nombre est devenu trop grand ; le programme s'arrête.";
    case outOfMemory: return "« Out of memory » : la mémoire manque ; le programme s'arrête.";
    case divisionByZero: return "« Division by zero » : une division par zéro ; le programme s'arrête.";
    case typeMismatch: return "« Type mismatch » : une erreur du programme ; il s'arrête.";
    case deviceIoError:
        return "« Device I/O error » : la sortie ne peut plus être écrite ; le programme s'arrête.";
    default: return "Une erreur arrête le programme.";
    }
}

std::string_view explainStopKeyPrompt() {
    return "« Hit any key to return to system » : appuyez sur une touche pour quitter le programme.";
}

std::string countersText(std::string_view equationNumber, std::string_view checksLeftOpen) {
    return "Équation " + std::string(equationNumber) + ", vérifications avec un coefficient à trouver : " +
           std::string(checksLeftOpen);
}

}  // namespace drill
