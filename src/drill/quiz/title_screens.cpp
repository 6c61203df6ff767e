// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/screen/display_mode.h"
#include "drill/quiz/quiz_state.h"

namespace drill {

using namespace console;

void showTitle(Drill& drill) {
    TextScreen& screen = drill.console.screen;
    setScreenMode(screen, 1);
    screen.clearScreen();
    setColor(screen, 15, 0);
    screen.locate(5, 15);
    screen.printLine("Combustion");
    screen.locate(8, 15);
    screen.printLine("(complete)");
    screen.locate(11, 15);
    screen.printLine("    des  ");
    screen.locate(13, 14);
    screen.printLine("Flamivolbures");
    screen.locate(23, 1);
    screen.printInline("         Appuyez sur une touche         ");
    drill.report.titleShown();
    waitForAnyKey(drill);
}

void showCongratulation(Drill& drill) {
    TextScreen& screen = drill.console.screen;
    screen.locate(18, 10);
    screen.printLine("BRAVO !");
    screen.locate(22, 1);
    // 77 characters: the prompt on row 22 and blanks over the rest of the note on row 23.
    screen.printLine("       Appuyez sur une touche                                                ");
    waitForAnyKey(drill);
}

// One draw per keyboard test; a wait between two tests draws for every test that a busy wait
// would have made in its time, so the equations still depend on how long the pupil takes. In a
// class's series the wait draws once, as the scripted mode's waits do, however long it lasts.
void waitForAnyKey(Drill& drill) {
    Console& console = drill.console;
    drill.report.waitingForAnyKey(true);
    if (drill.draws.oneDrawPerWait) {
        while (console.keys.pollKeyBytes().empty()) console.keys.waitForKeyboard();
        console.random.nextRandom();
    } else {
        for (;;) {
            const PolledKey key = console.keys.pollKeyBytes();
            console.random.nextRandom();
            if (!key.empty()) break;
            console.random.skipRandom(console.keys.waitForKeyboard());
        }
    }
    drill.report.waitingForAnyKey(false);
}

}  // namespace drill
