#pragma once

#include <filesystem>

#include <gtest/gtest.h>

#include "tests/support/console_script.h"
#include "tests/support/program_pipe.h"
#include "tests/support/sandbox_home.h"
#include "tests/support/sandbox_server.h"

// The built program on a fresh home whose settings point at a sandbox of the
// test's own, for roads driven through the program's console.
class SandboxConsoleFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(std::filesystem::exists(programPath())) << "build the Vimbo target first: " << programPath();
        ASSERT_TRUE(server.started());
        ASSERT_TRUE(home.write("settings.json", server.settingsJSON()));
    }

    SandboxHome home;
    SandboxServer server;
};
