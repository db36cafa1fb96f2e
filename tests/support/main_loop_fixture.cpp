/*
 * Puts the shared main run loop under virtual time for a test, and gives it back empty and on the
 * system clock.
 */
#include "tests/support/main_loop_fixture.h"

void MainLoopTest::SetUp() {
    loop().reset();  // nothing from an earlier test leaks in
    clock_ = &loop().useVirtualClock(kStart);
}

void MainLoopTest::TearDown() {
    // Leftover work runs before the reset, while virtual time still applies.
    loop().runUntilIdle();
    loop().reset();
    loop().useSystemClock();
}

size_t MainLoopTest::runUntilIdle() { return loop().runUntilIdle(); }

void MainLoopTest::advance(platform::TimeInterval seconds) { loop().advance(seconds); }

bool MainLoopTest::runUntil(const std::function<bool()>& condition, platform::TimeInterval realLimit) {
    return loop().runUntil(condition, realLimit);
}
