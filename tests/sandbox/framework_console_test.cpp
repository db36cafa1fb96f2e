// The built program against a sandbox, as a new user meets the traffic
// framework: the home page registers the resident with the framework API
// server and keeps the city, a first position and the bar colour; after a
// log-out the next resident becomes the framework user.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "sandbox/core/database.h"
#include "tests/sandbox/console_steps.h"
#include "tests/sandbox/sandbox_console_fixture.h"

namespace {

using SandboxFrameworkConsole = SandboxConsoleFixture;

// Asks `defaults KEY` until it prints `value` (the registration runs on a
// thread of its own); the last answer.
std::string defaultsUntil(ProgramSession& program, const std::string& key, const std::string& value) {
    const std::string wanted = key + ": " + value + "\n";
    std::size_t from = program.output().size();
    for (int asked = 0; asked < 80; ++asked) {
        program.send("defaults " + key);
        if (program.waitFor(wanted, from, 0.25)) return wanted;
    }
    const std::string seen = program.output().substr(from);
    ADD_FAILURE() << wanted << "\n---\n" << seen;
    return seen;
}

TEST_F(SandboxFrameworkConsole, TheHomePageMakesTheResidentTheFrameworkUser) {
    ProgramSession program(home);
    ASSERT_TRUE(program.started());
    consoleLogIn(program, "10004", "vimbo-1004");
    defaultsUntil(program, "zkUserLoginState", "true");
    defaultsUntil(program, "zkUserCurrentAccountForvimbo", "13800000004");
    defaultsUntil(program, "zkCityLastCityCode", "0571");
    defaultsUntil(program, "zkSharedNaviBackGroundColor", "47c9bc");
    defaultsUntil(program, "zkUserLoginStates", "true");
    const std::size_t from = program.output().size();
    program.send("defaults zkCityPoint_gpsLast");
    ASSERT_TRUE(program.waitFor("我的位置", from, 10)) << program.output().substr(from);
    // The built-in password never shows: it is no stored value at all.
    program.send("defaults zkUserCurrentPasswdForvimbo");
    ASSERT_TRUE(program.waitFor("zkUserCurrentPasswdForvimbo: (none)", from, 10));

    consoleStep(program, {"open 设置", "wait 1", "screen"}, "(KQ_SettingViewController)");
    consoleStep(program, {"tap 退出登录", "wait 3", "screen"}, "(KQ_MainGuideViewController)");
    consoleStep(program, {"type f1 10001", "type f2 vimbo-1001", "tap 登录", "wait 2", "screen"},
                "(KQ_MainSlideViewController)");
    defaultsUntil(program, "zkUserCurrentAccountForvimbo", "13800000001");
    defaultsUntil(program, "zkUserLoginState", "true");
    EXPECT_EQ(program.finish(), 0);
    // The sandbox made the new resident's framework account at its first call.
    auto rows = server.sandbox().database().query("SELECT utype FROM fw_users WHERE username = '13800000004'");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0], "3");
}

}  // namespace
