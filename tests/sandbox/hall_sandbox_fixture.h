#pragma once

#include <optional>

#include "app/hall/hall_exchange.h"
#include "app/hall/hall_operations.h"
#include "tests/sandbox/sandbox_fixture.h"

// A sandbox test whose user defaults hold the hall's region and user type,
// with one hall operation at a time sent through the application's exchange.
class HallSandboxTest : public SandboxTest {
protected:
    void SetUp() override {
        SandboxTest::SetUp();
        platform::UserDefaults::standard().setString("pos", "380702");
        platform::UserDefaults::standard().setString("type", "type");
    }
    // Sends the operation without the exchange's own messages and waits for
    // its outcome (an empty one, with a test failure, when none came).
    HallOutcome exchange(const HallOperation& operation, const HallFields& fields = {}) {
        std::optional<HallOutcome> got;
        HallExchange::Options options;
        options.quiet = true;
        HallExchange::send(operation, fields, 0, options, [&](const HallOutcome& o) { got = o; });
        EXPECT_TRUE(runUntil([&] { return got.has_value(); }, 10.0));
        return got.value_or(HallOutcome{});
    }
};
