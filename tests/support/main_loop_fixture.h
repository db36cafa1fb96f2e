#pragma once

#include <functional>

#include <gtest/gtest.h>

#include "platform/runtime/clock.h"
#include "platform/runtime/run_loop.h"

// Runs each test on the main run loop with a fresh virtual clock, so that
// delays and timers move only when the test says so. Whatever a test leaves
// queued runs idle in TearDown and is then dropped.
class MainLoopTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    platform::RunLoop& loop() { return platform::RunLoop::main(); }
    platform::VirtualClock& clock() { return *clock_; }
    platform::TimeInterval now() const { return clock_->now(); }

    size_t runUntilIdle();
    void advance(platform::TimeInterval seconds);
    // Real time: for work that crosses threads (servers, workers).
    bool runUntil(const std::function<bool()>& condition, platform::TimeInterval realLimit = 5.0);

    // Where the virtual clock starts.
    static constexpr platform::TimeInterval kStart = 1'700'000'000.0;

private:
    platform::VirtualClock* clock_ = nullptr;
};
