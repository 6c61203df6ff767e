// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// An independent model of a scripted session: what a pupil types into a redirected standard input,
// and the transcript the program must write to a redirected standard output for it. It knows the
// quiz's screens, the random draws and the output rules, and none of the program's code.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "support/compound_draws.h"

namespace scripted_quiz {

// The program's random source, from its fixed start state or a class's series'.
class RandomSource {
public:
    explicit RandomSource(std::uint32_t state = 0x050000) : state_(state) {}
    std::uint32_t next() {
        state_ = test_support::nextRandomState(state_);
        return state_;
    }
    // floor(value * n) for the value state / 2^24 of the next draw, in exact integer arithmetic.
    int nextScaled(int n) { return static_cast<int>((static_cast<std::uint64_t>(next()) * static_cast<unsigned>(n)) >> 24); }

private:
    std::uint32_t state_;
};

// The draws of the session: the random source's first state (a series starts at n x 256 + 128)
// and the level (1: x up to 5, alkanes only; 2: x up to 10; 3: x up to 30).
struct Draws {
    std::uint32_t startState = 0x050000;
    int level = 3;
};

using test_support::Coefficients;

// Standard output as the redirected program writes it: bytes, CR LF line ends, and a column that
// counts the bytes since the last line end, from 1; a text longer than the room left (41 - column)
// starts after a line end, and nothing wraps.
class Transcript {
public:
    void text(const std::string& bytes) {
        out_ += bytes;
        column_ += static_cast<int>(bytes.size());
    }
    void lineEnd() {
        out_ += "\r\n";
        column_ = 1;
    }
    void printInline(const std::string& bytes) {
        const int room = column_ > 41 ? 0 : 41 - column_;
        if (column_ != 1 && (static_cast<int>(bytes.size()) > room || bytes.size() >= 256)) lineEnd();
        text(bytes);
    }
    void printLine(const std::string& bytes) {
        printInline(bytes);
        lineEnd();
    }
    // A whole number that is not negative: its sign position, its digits and one space.
    void printNumberLine(int n) {
        std::string text = " ";
        text += std::to_string(n);
        text += ' ';
        printLine(text);
    }

    const std::string& bytes() const { return out_; }

private:
    std::string out_;
    int column_ = 1;
};

// What the pupil is asked, and what it needs to answer.
struct Question {
    int equation = 1;  // from 1
    int attempt = 1;   // from 1 within the equation
    char slot = 'a';
    Coefficients right;
};

// The lines the pupil types for one question, each ended by Enter. Every line but the last is one
// that the entry refuses with "Redo from start"; the last is a whole number, digits only.
using Pupil = std::function<std::vector<std::string>(const Question&)>;

inline int rightValue(const Coefficients& right, char slot) {
    switch (slot) {
        case 'a': return right.a;
        case 'b': return right.b;
        case 'c': return right.c;
        default: return right.d;
    }
}

inline std::vector<std::string> rightAnswer(const Question& q) { return {std::to_string(rightValue(q.right, q.slot))}; }

struct Session {
    std::string input;
    std::string transcript;
    std::vector<std::string> compounds;  // "C4H10", ... as chemists write them, in order
};

inline constexpr char keyForWaits = 'x';

// A session that solves `equations` equations, the input ending in the key wait after the last.
inline Session scriptedSession(int equations, const Pupil& pupil, const Draws& draws = {}) {
    Session session;
    Transcript out;
    RandomSource random(draws.startState);
    std::string& input = session.input;

    // With redirected input the first poll of a key wait reads a byte, which ends the wait: one
    // byte and one draw per wait.
    auto keyWait = [&] {
        input += keyForWaits;
        random.next();
    };

    out.printLine("Combustion");
    out.printLine("(complete)");
    out.printLine("    des  ");
    out.printLine("Flamivolbures");
    out.printInline("         Appuyez sur une touche         ");
    keyWait();

    struct Slot {
        char letter;
        std::string prompt;
        std::string shown;
        int entered = 0;
        bool open() const { return shown == std::string(1, letter) + " "; }
    };
    // Kept in drawing order a, b, c, d; never reset between equations.
    Slot slots[4] = {{'a', "a= ", "", 0}, {'b', "b=", "", 0}, {'c', "c=", "", 0}, {'d', "d=", "", 0}};
    auto drawSlots = [&] {
        for (const Slot& slot : slots) out.printLine(slot.shown);
    };
    const std::string entryBlank(23, ' ');

    int equationNumber = 1;
    int failed = 1;
    for (int equation = 1; equation <= equations; ++equation) {
        --failed;
        out.printLine("Equilibrez l'\x82quation bilan suivante");
        out.printInline("Nota: a, b, c, et d doivent \x88tre entierset les plus petits possibles");
        const int x = random.nextScaled(draws.level == 1 ? 5 : draws.level == 2 ? 10 : 30) + 1;
        out.printNumberLine(equationNumber);
        int k = random.nextScaled(3) - 1;
        if (x == 1 || draws.level == 1) k = 1;
        session.compounds.push_back((x == 1 ? std::string("C") : "C" + std::to_string(x)) + "H" + std::to_string(2 * (x + k)));
        const Coefficients right = test_support::balancedCoefficients(x, 2 * (x + k));
        out.printLine("  C   H   +   O  ->   C O   +   H");
        out.printLine("O");
        out.printNumberLine(x);
        out.printNumberLine(2 * (x + k));
        for (int i = 0; i < 3; ++i) out.printLine("2");
        drawSlots();

        for (int attempt = 1;; ++attempt) {
            out.printNumberLine(failed);
            for (const int index : {0, 2, 3, 1}) {
                out.printLine(entryBlank);
                Slot& slot = slots[index];
                if (!slot.open()) continue;
                const std::vector<std::string> lines = pupil({equation, attempt, slot.letter, right});
                for (std::size_t i = 0; i < lines.size(); ++i) {
                    out.text(slot.prompt + "? ");
                    input += lines[i] + "\r";
                    out.text(lines[i]);  // the accepted line, copied at Enter
                    out.lineEnd();
                    if (i + 1 < lines.size()) {
                        out.lineEnd();
                        out.text("Redo from start");
                        out.lineEnd();
                    }
                }
                slot.entered = std::stoi(lines.back());
                slot.shown = std::to_string(slot.entered).substr(0, 2);
                drawSlots();
            }
            out.printLine(entryBlank);
            // Slot b is checked against the c entered, with the oxygen of the right d.
            const int expected[4] = {right.a, slots[2].entered + right.d / 2, right.c, right.d};
            bool solved = true;
            for (int i = 0; i < 4; ++i) {
                if (slots[i].entered != expected[i]) slots[i].shown = std::string(1, slots[i].letter) + " ";
                solved = solved && !slots[i].open();
            }
            drawSlots();
            ++failed;
            if (solved) break;
        }
        ++equationNumber;
        out.printLine("BRAVO !");
        out.printLine("       Appuyez sur une touche" + std::string(48, ' '));
        if (equation < equations) keyWait();
    }
    session.transcript = out.bytes();
    return session;
}

}  // namespace scripted_quiz
