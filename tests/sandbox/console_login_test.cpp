// The built program against a sandbox, driven through its standard input as
// a new user would: the sample resident's account and password, "登录", the
// logged-in frame.
#include <filesystem>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "tests/sandbox/sandbox_console_fixture.h"

namespace {

using SandboxConsole = SandboxConsoleFixture;

TEST_F(SandboxConsole, ASampleResidentLogsInAndAWrongPasswordShowsTheSandboxsMessage) {
    const auto output = runProgram(home,
                                   firstRunToLoginScreen() +
                                   "type f1 10001\n"
                                   "type f2 wrong-password\n"
                                   "tap 登录\n"
                                   "wait 1\n"
                                   "screen\n"
                                   "type f2 vimbo-1001\n"
                                   "tap 登录\n"
                                   "wait 2\n"
                                   // A new user without a region meets the region chooser
                                   // over the home page; back takes the whole city.
                                   "screen\n"
                                   "back\n"
                                   "wait 1\n"
                                   "screen\n"
                                   "quit\n",
                                   {.options = "", .exitCode = 0, .limitSeconds = 60});
    ASSERT_TRUE(output);
    const std::string& out = *output;
    for (const char* part : {"(KQ_MainGuideViewController)", "账号或密码错误", "(KQ_MainSlideViewController)",
                             "button \"主页\"", "Vimbo: stopped\n"})
        EXPECT_TRUE(contains(out, part)) << part << "\n---\n" << out;
    // The refusal comes before the logged-in frame.
    EXPECT_LT(out.find("账号或密码错误"), out.find("(KQ_MainSlideViewController)")) << out;
    // The password appears only where the script's own line is echoed.
    size_t shown = 0;
    for (auto at = out.find("vimbo-1001"); at != std::string::npos; at = out.find("vimbo-1001", at + 1)) ++shown;
    EXPECT_EQ(shown, 1u) << out;
}

}  // namespace
