// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtest/gtest.h>

#include "console/numbers/random_source.h"
#include "drill/quiz/quiz_state.h"
#include "support/compound_draws.h"
#include "support/headless_session.h"

namespace test_support {

// The quiz's screen mode and a quiz state as the driver has it when its first equation starts;
// draw() puts a chosen compound on the screen.
class EquationFixture : public ::testing::Test {
protected:
    void SetUp() override {
        session.enterQuizMode();
        state.equationNumber = console::Single::fromFloat(1);
        state.failedAttempts = console::Single::fromFloat(1);
    }
    void draw(int x, int k) {
        session.random().randomState = stateDrawing(x, k);
        drill::startEquation(session.drill, state);
    }

    HeadlessSession session;
    drill::QuizState state = drill::makeQuizState();
};

}  // namespace test_support
