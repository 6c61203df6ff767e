#include "console/keyboard/key_source.h"
#include "console/numbers/random_source.h"
#include "console/screen/display_mode.h"
#include "console/screen/text_screen.h"
#include "quiz/quiz_state.h"

namespace quiz {

using namespace console;

void showTitle() {
    setScreenMode(1);
    clearScreen();
    setColor(15, 0);
    locate(5, 15);
    printLine("Combustion");
    locate(8, 15);
    printLine("(complete)");
    locate(11, 15);
    printLine("    des  ");
    locate(13, 14);
    printLine("Flamivolbures");
    locate(23, 1);
    printInline("         Appuyez sur une touche         ");
    waitForAnyKey();
}

// Flattened, as the equation's screen: drawn at every equation.
[[gnu::flatten]] void showCongratulation() {
    locate(18, 10);
    printLine("BRAVO !");
    locate(22, 1);
    // 77 characters: the prompt on row 22 and blanks over the rest of the note on row 23.
    printLine("       Appuyez sur une touche                                                ");
    waitForAnyKey();
}

// One draw per keyboard test; a wait between two tests draws for every test that a busy wait
// would have made in its time, so the equations still depend on how long the pupil takes.
void waitForAnyKey() {
    for (;;) {
        const std::string key = pollKey();
        nextRandom();
        if (!key.empty()) return;
        skipRandom(waitForKeyboard());
    }
}

}  // namespace quiz
