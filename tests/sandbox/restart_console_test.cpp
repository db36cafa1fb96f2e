// The everyday road across restarts: a resident logs in and quits, the
// sandbox stops and starts again on the same data, and the next start of
// the program is in the logged-in frame without a login.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/console_script.h"
#include "tests/support/program_pipe.h"
#include "tests/support/sandbox_home.h"
#include "tests/support/sandbox_server.h"

namespace {

TEST(SandboxRestartConsole, AResidentStaysSignedInAcrossARestartOfTheProgramAndTheSandbox) {
    SandboxHome home;
    const std::string data = home.file("sandbox");
    auto server = std::make_unique<SandboxServer>(data);
    ASSERT_TRUE(server->started());
    const auto ports = server->ports();
    ASSERT_TRUE(home.write("settings.json", server->settingsJSON()));

    const auto first = runProgram(home, firstRunLogIn("10001", "vimbo-1001") + "screen\nquit\n",
                                  {.options = "", .exitCode = 0, .limitSeconds = 60});
    ASSERT_TRUE(first);
    ASSERT_TRUE(contains(screenAt(*first, 0), "(KQ_MainSlideViewController)")) << *first;

    server.reset();
    server = std::make_unique<SandboxServer>(data, false, ports);
    ASSERT_TRUE(server->started());

    // The console's hub commands reach the sandbox's server with the token
    // that the settings carry.
    const auto second = runProgram(home, "wait 2\nscreen\nhub online 10001\nquit\n",
                                   {.options = "", .exitCode = 0, .limitSeconds = 60});
    ASSERT_TRUE(second);
    const std::string frame = screenAt(*second, 0);
    EXPECT_TRUE(contains(frame, "(KQ_MainSlideViewController)")) << *second;
    EXPECT_FALSE(contains(frame, "(KQ_MainGuideViewController)")) << *second;
    EXPECT_FALSE(contains(*second, "重新连接失败")) << *second;
    EXPECT_TRUE(contains(*second, "hub: yes")) << *second;
    EXPECT_FALSE(contains(*second, server->sandbox().adminToken())) << *second;
}

}  // namespace
