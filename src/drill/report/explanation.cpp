// SPDX-License-Identifier: GPL-3.0-or-later
#include "drill/report/explanation.h"

#include <cmath>
#include <cstdio>
#include <initializer_list>

#include "console/failure/error_codes.h"
#include "console/machine/code_page_437.h"
#include "drill/right_answers.h"

namespace drill {

namespace {

using console::ParseOutcome;

// Writes the French sentences that explain a check, a refused line or a stop. explainCheck first
// counts the atoms on both sides for carbon, hydrogen and oxygen, then ends with a single verdict
// or goes on to reasons for the refused slots. Nothing is remembered between calls: what depends
// on an earlier check comes in through CheckFacts. Most functions append to the caller's text and
// end their lines with a newline, where linesOf later cuts it.
constexpr std::array<char, 4> letters = {'a', 'b', 'c', 'd'};
enum Slot : std::size_t { a = 0, b = 1, c = 2, d = 3 };

// The sentences are appended to one text, from views and numbers written in place: no temporary
// string, so the page's program stays small (every call that may throw past a string to destroy
// costs it a detour).
struct Number {
    // The longest texts have the form -1.234567E+308, 14 characters, so 24 leave room for the
    // terminator.
    explicit Number(double value) { std::snprintf(text, sizeof text, "%.7G", value); }
    // The view points into this object, so a temporary Number must be used within the expression
    // that makes it, as the calls to append and line do.
    operator std::string_view() const { return text; }
    char text[24];
};

void append(std::string& out, std::initializer_list<std::string_view> parts) {
    for (const std::string_view part : parts) out += part;
}
void line(std::string& out, std::initializer_list<std::string_view> parts) {
    append(out, parts);
    out += '\n';
}

// The finite test is needed because an infinity equals its own floor and would otherwise pass as
// whole.
bool isWhole(double value) { return std::isfinite(value) && value == std::floor(value); }
bool isPositiveWhole(double value) { return isWhole(value) && value >= 1; }

// A view of one character inside the array; no terminator follows it, so it must not be handed on
// as a C string.
std::string_view letter(std::size_t slot) { return {&letters[slot], 1}; }
std::string_view origin(const SlotAtCheck& value) {
    return value.origin == ValueOrigin::typed ? "tapé" : "équation d'avant";
}
// An empty slot may be open too, but it holds no value to call refused.
bool refusedValue(const SlotAtCheck& value) { return value.origin != ValueOrigin::none && value.refused; }

// "le c tapé", or the previous equation's when it was carried over.
std::string_view theValueOf(const CheckFacts& facts, std::size_t slot) {
    static constexpr std::array<std::string_view, 4> typed = {"le a tapé", "le b tapé", "le c tapé", "le d tapé"};
    static constexpr std::array<std::string_view, 4> carried = {"le a de l'équation d'avant", "le b de l'équation d'avant",
                                                                "le c de l'équation d'avant", "le d de l'équation d'avant"};
    // Callers use this for a slot that has a value; an empty one would be named as typed.
    return facts.slots[slot].origin == ValueOrigin::carried ? carried[slot] : typed[slot];
}

struct Term {
    std::size_t slot;
    int atoms;  // atoms of the element in one molecule
};

// One side of the arrow for one element: its terms, each coefficient as the check took it, its
// letter with the value and where it came from when refused, its letter alone when it has none;
// then the atoms they hold, when every coefficient is known. Returns those atoms, or -1.
double appendSide(std::string& out, const CheckFacts& facts, std::initializer_list<Term> terms) {
    double atoms = 0;
    bool known = true;
    bool decorated = false;
    // A lone coefficient of a one-atom molecule is already the atom count. An accepted 16
    // therefore stands without a total, while a refused one is written "c = 15 (tapé) : 15" so
    // that the count can still be read.
    const bool alone = terms.size() == 1 && terms.begin()->atoms == 1;
    bool first = true;
    for (const Term& term : terms) {
        const SlotAtCheck& value = facts.slots[term.slot];
        if (!first) out += " + ";
        first = false;
        if (value.origin == ValueOrigin::none) {
            out += letter(term.slot);
        } else if (!value.refused) {
            out += Number(value.value);
        } else if (alone) {
            append(out, {letter(term.slot), " = ", Number(value.value), " (", origin(value), ")"});
        } else {
            // Inside a sum or a product the refused value goes in brackets, so that no "=" is read twice.
            append(out, {"(", letter(term.slot), " = ", Number(value.value), ", ", origin(value), ")"});
        }
        if (term.atoms != 1) append(out, {" x ", Number(term.atoms)});
        decorated = decorated || refusedValue(value);
        known = known && value.origin != ValueOrigin::none;
        // An empty slot's value is added as well, but known is then false and the sum is not used.
        atoms += value.value * term.atoms;
    }
    if (!known) return -1;
    if (!alone || decorated) append(out, {alone ? " : " : " = ", Number(atoms)});
    return atoms;
}

void atomLine(std::string& out, std::string_view element, const CheckFacts& facts, std::initializer_list<Term> left,
              std::initializer_list<Term> right) {
    append(out, {element, " : à gauche "});
    const double leftAtoms = appendSide(out, facts, left);
    out += " ; à droite ";
    const double rightAtoms = appendSide(out, facts, right);
    // A side below zero, such as the -1 for a side with an empty slot, closes the line without a
    // verdict. Otherwise the two totals are compared exactly.
    line(out, {leftAtoms < 0 || rightAtoms < 0 ? "."
               : leftAtoms == rightAtoms       ? " ; autant des deux côtés."
                                               : " ; pas autant."});
}

// The reasons for a, c, d and b share this sentence, and give it before reasoning about balance,
// which would mean little for 0, -2 or 1.3.
void notAWholeNumber(std::string& out, const SlotAtCheck& value, std::size_t slot) {
    line(out, {letter(slot), " = ", Number(value.value),
               " n'est pas un nombre entier plus grand que 0 : un coefficient compte des molécules entières."});
}

void reasonForA(std::string& out, const CheckFacts& facts, const Coefficients& right) {
    const SlotAtCheck& typed = facts.slots[a];
    if (!isPositiveWhole(typed.value)) return notAWholeNumber(out, typed, a);
    // For C8H18 a single molecule gives 8 CO2 and 9 H2O, which hold 16 + 9 = 25 atoms O. That
    // would make b 12.5, so a has to be 2. The compound is written into the sentence to show which
    // molecule is meant.
    if (typed.value == 1 && right.a == 2) {
        append(out, {"a = 1 est refusé : avec un seul "});
        out += compoundText(facts.carbonCount, 2 * (facts.carbonCount + facts.familyOffset));
        line(out, {", les atomes O à placer à droite seraient en nombre impair, et b serait une moitié, pas un "
                   "nombre entier ; il faut alors doubler tous les coefficients, a compris."});
        return;
    }
    line(out, {"a est refusé : a doit être le plus petit nombre entier qui donne des nombres entiers pour b, c et d."});
}

void reasonForC(std::string& out, const CheckFacts& facts) {
    const SlotAtCheck& typed = facts.slots[c];
    if (!isPositiveWhole(typed.value)) return notAWholeNumber(out, typed, c);
    const SlotAtCheck& typedA = facts.slots[a];
    // With a = 1 refused for C8H18, c = 8 does balance the carbon shown above. Blaming c's own
    // count would contradict that line, so the sentence points to a instead.
    if (refusedValue(typedA) && typed.value == typedA.value * facts.carbonCount) {
        line(out, {"c est refusé : il suit ", theValueOf(facts, a),
                   ", qui est refusé ; c doit porter autant d'atomes C que la gauche avec le bon a."});
        return;
    }
    line(out, {"c est refusé : chaque CO2 porte un atome C, donc c doit porter autant d'atomes C qu'il y en a à gauche."});
}

void reasonForD(std::string& out, const CheckFacts& facts) {
    const SlotAtCheck& typed = facts.slots[d];
    if (!isPositiveWhole(typed.value)) return notAWholeNumber(out, typed, d);
    const SlotAtCheck& typedA = facts.slots[a];
    const int hydrogen = 2 * (facts.carbonCount + facts.familyOffset);
    // Catches hydrogen atoms counted singly: for C8H18 with a = 2, d = 36 is all the atoms H,
    // where 18 molecules H2O are wanted. An empty a is left out, as it gives nothing to compare
    // with.
    if (typedA.origin != ValueOrigin::none && typed.value == typedA.value * hydrogen) {
        line(out, {"d est refusé : chaque H2O porte 2 atomes H ; d compte les atomes H par paires, pas un par un."});
        return;
    }
    // The same case as for c: with a = 1 refused, d = 9 fits it, since 2 x 9 = 18. Doubling d
    // rather than halving the other side keeps the comparison in whole numbers.
    if (refusedValue(typedA) && 2 * typed.value == typedA.value * hydrogen) {
        line(out, {"d est refusé : il suit ", theValueOf(facts, a),
                   ", qui est refusé ; d doit porter autant d'atomes H que la gauche avec le bon a."});
        return;
    }
    line(out, {"d est refusé : chaque H2O porte 2 atomes H, donc d doit porter, par paires, autant d'atomes H qu'il "
               "y en a à gauche."});
}

void reasonForB(std::string& out, const CheckFacts& facts, const Coefficients& right) {
    const SlotAtCheck& typed = facts.slots[b];
    // Must come before the whole-number test, which would give 12.5 the general sentence. Twice
    // 12.5 is 25, a whole number, so the pupil is told to double everything; 12.3 fails here and
    // falls through.
    if (!isWhole(typed.value) && isWhole(2 * typed.value) && typed.value > 0) {
        line(out, {"b = ", Number(typed.value),
                   " est une moitié : un coefficient est un nombre entier ; pour en faire un nombre entier, il faut "
                   "doubler tous les coefficients, a compris."});
        return;
    }
    if (!isPositiveWhole(typed.value)) return notAWholeNumber(out, typed, b);
    const bool cRefused = facts.slots[c].refused;
    // For C8H18 b = 25 is right, but with c = 15 and d = 18 the right side holds 48 atoms O
    // against 50. The pupil is told that c is at fault, so that he does not change a good b.
    if (cRefused && typed.value == right.b) {
        line(out, {"b est refusé parce qu'il est vérifié avec ", theValueOf(facts, c),
                   ", qui est faux : même un bon b est refusé tant que c n'est pas corrigé."});
        return;
    }
    // Since 2b = 2c + d, with d right a change of one in c moves the fitting b by one. For C8H18
    // an old c of 15 fits b = 25 - 16 + 15 = 24; when c is corrected to 16, that 24 is refused,
    // and this says why.
    if (!cRefused && facts.cThatBFitted && typed.value == right.b - right.c + *facts.cThatBFitted) {
        line(out, {"b avait été accepté avec l'ancien c, qui était faux ; maintenant que c est juste, b est vérifié de "
                   "nouveau et il ne va plus : il est refusé."});
        return;
    }
    // The general case of a wrong c, reached after the two closer explanations have been ruled
    // out.
    if (cRefused) {
        line(out, {"b est refusé : il est vérifié avec ", theValueOf(facts, c),
                   " ; chaque O2 porte 2 atomes O, et b x 2 doit faire autant d'atomes O qu'à droite (c x 2 + d)."});
        return;
    }
    line(out, {"b est refusé : chaque O2 porte 2 atomes O, donc b x 2 doit faire autant d'atomes O qu'à droite (c x 2 + d)."});
}

// Values that balance every element with an a other than the smallest: all multiplied alike.
bool notTheSmallest(std::string& out, const CheckFacts& facts, const Coefficients& right) {
    for (const SlotAtCheck& value : facts.slots) {
        // Stops at an empty slot or a value that is not a positive whole number. On false nothing
        // has been appended, so the caller can go on to the separate reasons.
        if (value.origin == ValueOrigin::none || !isPositiveWhole(value.value)) return false;
    }
    const double va = facts.slots[a].value, vb = facts.slots[b].value, vc = facts.slots[c].value, vd = facts.slots[d].value;
    const int hydrogen = 2 * (facts.carbonCount + facts.familyOffset);
    // One condition per element: carbon, hydrogen, oxygen. For C8H18 the values a = 4, b = 50, c =
    // 32, d = 36 pass: 4 x 8 = 32, 4 x 18 = 2 x 36 and 100 = 64 + 36.
    const bool balanced = va * facts.carbonCount == vc && va * hydrogen == 2 * vd && 2 * vb == 2 * vc + vd;
    // With the right a, balanced values are the right ones, so there is nothing smaller to look
    // for.
    if (!balanced || va == right.a) return false;
    append(out, {"Ces valeurs équilibrent l'équation, mais ce ne sont pas les plus petits nombres entiers"});
    // In the example above, 4 / 2 gives 2, and the pupil is told to divide all four values by 2.
    const double factor = va / right.a;
    if (isWhole(factor)) {
        line(out, {" : elles sont toutes multipliées par ", Number(factor), ". Divisez-les toutes par ", Number(factor), "."});
    } else {
        line(out, {" : cherchez des coefficients plus petits, qui équilibrent aussi."});
    }
    return true;
}

}  // namespace

// The atom counts always come first, then the cases from the most general to the most particular:
// nothing typed, all right, balanced but too large, and last the refused slots one at a time.
void explainCheck(const CheckFacts& facts, std::string& out) {
    const int hydrogen = 2 * (facts.carbonCount + facts.familyOffset);
    const Coefficients right = rightCoefficients(facts.carbonCount, facts.familyOffset);
    bool carried = false;
    bool nothing = true;
    bool allRight = true;
    for (const SlotAtCheck& value : facts.slots) {
        carried = carried || value.origin == ValueOrigin::carried;
        nothing = nothing && value.origin == ValueOrigin::none;
        allRight = allRight && !value.refused;
    }
    // One carried value is enough for this heading. The "Elles" of the success sentence below
    // refers back to it, which is why both depend on the same flag.
    if (carried) line(out, {"Les réponses de l'équation d'avant sont vérifiées sur celle-ci :"});
    // The terms follow the molecules: a molecules with x atoms C against c CO2, a with 2(x + k)
    // atoms H against d H2O, and b O2 against the two O of each CO2 plus the one of each H2O.
    atomLine(out, "Carbone", facts, {{a, facts.carbonCount}}, {{c, 1}});
    atomLine(out, "Hydrogène", facts, {{a, hydrogen}}, {{d, 2}});
    atomLine(out, "Oxygène", facts, {{b, 2}}, {{c, 2}, {d, 1}});
    if (nothing) return line(out, {"Rien n'est encore tapé : les quatre coefficients sont à trouver."});
    if (allRight) {
        return line(out, {carried ? "Elles vont aussi pour celle-ci : tout est juste."
                                  : "Tout est juste : autant d'atomes de chaque sorte des deux côtés."});
    }
    // Has to precede the separate reasons: with multiplied values, a sentence per slot would speak
    // of missing atoms although the counts above are equal.
    if (notTheSmallest(out, facts, right)) return;
    // The reasons run a, c, d, b, the order in which the pupil types them, because those for c and
    // d may refer to a, and b's to c.
    if (facts.slots[a].refused) reasonForA(out, facts, right);
    if (facts.slots[c].refused) reasonForC(out, facts);
    if (facts.slots[d].refused) reasonForD(out, facts);
    if (facts.slots[b].refused) {
        reasonForB(out, facts, right);
    } else if (facts.slots[c].refused) {
        // Warns in advance of the case reasonForB explains later: with c = 15 and d = 18, b = 24
        // passes now but will not once c is 16.
        line(out, {"b va avec ", theValueOf(facts, c),
                   ", qui est refusé : b passe pour l'instant, mais il sera vérifié de nouveau quand c sera corrigé."});
    }
}

void appendInstructions(std::string& out) {
    // The adjacent literals join into one text, and just the written newlines end a line, so
    // linesOf makes four lines of it.
    out += "Équilibrez l'équation : il faut autant d'atomes de chaque sorte (C, H et O) à gauche et à droite de la "
           "flèche.\n"
           "a, b, c et d sont les plus petits nombres entiers possibles.\n"
           "On les tape dans l'ordre a, c, d, puis b : a d'abord, puis c pour le carbone, d pour l'hydrogène et b pour "
           "l'oxygène, qui vient en dernier.\n"
           "En haut à droite : le numéro de l'équation, puis le nombre de vérifications qui ont laissé un coefficient à "
           "trouver (la première vérification de chaque équation compte aussi).\n";
}

// The line comes in code page 437. An overflow or a type mismatch gets its own answer and returns;
// what is left is treated as not being a number, with one hint on how to write it.
void explainRefusedLine(std::string_view typed, ParseOutcome::Kind why, std::string& out) {
    constexpr std::string_view redo = "« Redo from start » veut dire « recommencez la ligne ».";
    const bool blank = typed.find_first_not_of(' ') == std::string_view::npos;
    const bool comma = typed.find(',') != std::string_view::npos;
    bool letterTyped = false;
    for (const char character : typed) {
        // Bytes from 0x80 up count as letters, because code page 437 keeps its accented ones there
        // (é is 0x82). Its other signs in that range are taken along.
        letterTyped = letterTyped || (character >= 'a' && character <= 'z') || (character >= 'A' && character <= 'Z') ||
                      static_cast<unsigned char>(character) >= 0x80;
    }
    // Tested before the quotation mark is opened, since a blank line has nothing to quote.
    if (blank && why == ParseOutcome::Kind::refused) {
        return append(out, {"La ligne vide est refusée : ", redo, "\nTapez un nombre, puis Entrée.\n"});
    }
    out += "« ";
    // The cut to 20 is made on code page bytes, before conversion, so it cannot split a UTF-8
    // sequence. A line of 21 characters shows its first 20 and "...".
    for (const char character : typed.substr(0, 20)) out += console::machine::utf8OfCodePage437(static_cast<std::uint8_t>(character));
    if (typed.size() > 20) out += "...";
    if (why == ParseOutcome::Kind::overflow) {
        return append(out, {" » est refusé : « Overflow » veut dire « nombre trop grand », et ", redo,
                            "\nUn coefficient est un petit nombre entier.\n"});
    }
    if (why == ParseOutcome::Kind::typeMismatch) {
        return append(out, {" » est refusé : « Type mismatch » veut dire que le nombre ne va pas avec le signe % ou & "
                            "qui le suit, et ", redo, "\nTapez le nombre seul, sans % ni & à la fin.\n"});
    }
    append(out, {" » n'est pas un nombre : ", redo, "\n"});
    // The comma is looked at before the letters, so a line with both gets the advice about the
    // decimal point.
    if (comma) {
        // The pupil's own number, with the point, when that makes it one.
        char withPoint[21] = {};
        // Limits the copy to the 20 characters withPoint holds beside its final zero. A longer
        // line leaves pointed unused and gets the general advice.
        const bool short_ = typed.size() <= 20;
        for (std::size_t i = 0; short_ && i < typed.size(); ++i) withPoint[i] = typed[i] == ',' ? '.' : typed[i];
        const std::string_view pointed(withPoint, short_ ? typed.size() : 0);
        // "12,5" becomes "12.5", which reads as a number and is offered back to the pupil. If the
        // changed line still gives no value, the general sentence follows instead.
        if (short_ && console::parseNumber(pointed).kind == ParseOutcome::Kind::value) {
            return line(out, {"Le séparateur décimal est le point : ", pointed});
        }
        return line(out, {"Pas de virgule dans un nombre : le séparateur décimal est le point."});
    }
    line(out, {letterTyped ? "Un coefficient s'écrit en chiffres, sans lettres."
                           : "Tapez un seul nombre, en chiffres, sans espace au milieu ni autre signe."});
}

// Returns views of literals, which stay valid for the whole run. They carry no newline;
// DrillReport adds it. A code not listed gets a sentence that names no cause.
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
    case deviceIoError: return "« Device I/O error » : la sortie ne peut plus être écrite ; le programme s'arrête.";
    default: return "Une erreur arrête le programme.";
    }
}

std::string_view explainStopKeyPrompt() {
    return "« Hit any key to return to system » : appuyez sur une touche pour quitter le programme.";
}

void appendCounters(std::string& out, std::string_view equationNumber, std::string_view checksLeftOpen) {
    // Appends without clearing or ending the line, so DrillReport empties its counters before each
    // call.
    append(out, {"Équation ", equationNumber, ", vérifications avec un coefficient à trouver : ", checksLeftOpen});
}

// Lines are views into text, which must outlive them unchanged. "x\ny\n" gives x and y with no
// empty line at the end, a last line without a newline is kept, and an empty text gives no lines.
std::vector<std::string_view> linesOf(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        lines.push_back(text.substr(0, end));
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

}  // namespace drill
