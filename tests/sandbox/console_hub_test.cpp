// The personal hub of the built program against a sandbox, as a new user
// tries it: log in, take the whole city in the region chooser, "我的生活", the card, the notices, the community, the
// family, the housing-fund page and the QR-code page, and "我的办事".
#include <filesystem>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "tests/sandbox/sandbox_console_fixture.h"

namespace {

using SandboxConsole = SandboxConsoleFixture;

// One process plays the whole script, and the checks then read its single transcript. So the order
// of the taps matters twice: each tap needs the screen the one before it left, and the tap lines
// also mark where a check starts and ends reading.
TEST_F(SandboxConsole, TheHubShowsTheResidentsLife) {
    const auto output = runProgram(home,
                                   firstRunLogIn("10001", "vimbo-1001") +
                                   "tap 我的生活\n"
                                   "wait 2\n"
                                   "tap 我的通知\n"
                                   "wait 1\n"
                                   "tap 我的通知\n"
                                   "tap 展开小区\n"
                                   "wait 1\n"
                                   "tap 展开小区\n"
                                   "tap 我的家人\n"
                                   "wait 1\n"
                                   "tap 我的家人\n"
                                   "tap 我的查询\n"
                                   "tap 公积金查询\n"
                                   "wait 1\n"
                                   "back\n"
                                   "wait 1\n"
                                   "tap 二维码\n"
                                   "wait 1\n"
                                   "back\n"
                                   "wait 1\n"
                                   "tap 我的查询\n"
                                   "scroll t1 0 300\n"
                                   "tap 我的办事\n"
                                   "wait 2\n"
                                   "quit\n",
                                   {.options = "", .exitCode = 0, .limitSeconds = 90});
    // The run must have yielded output before the next line dereferences it, so this one is fatal
    // while the later checks only record failures.
    ASSERT_TRUE(output);
    const std::string& out = *output;
    // The program echoes its script lines, which lets two commands cut the card's part out of the
    // transcript. Renaming or reordering a tap means changing the matching slice here.
    const std::string card = between(out, "tap 我的生活", "tap 我的通知");
    EXPECT_TRUE(contains(card, "\"林晓\" \"Vimbo号：10001\"")) << card;
    EXPECT_TRUE(contains(after(out, "tap 我的通知"), "button \"未读5条\"")) << out;
    EXPECT_TRUE(contains(after(out, "tap 我的通知"), "button \"反馈1条\"")) << out;
    const std::string community = between(out, "tap 展开小区", "tap 我的家人");
    EXPECT_TRUE(contains(community, "\"我的小区\" \"阳光花园\"")) << community;
    EXPECT_TRUE(contains(community, "5 月 20 日 9:00-12:00 停水通知")) << community;
    const std::string family = between(out, "tap 我的家人", "tap 我的查询");
    EXPECT_TRUE(contains(family, "林小满") && contains(family, "林小禾")) << family;
    // The script goes back twice, once from this page and once from the QR code, so the starting
    // tap decides which stretch is read. A controller name elsewhere in the run does not satisfy
    // the check.
    EXPECT_TRUE(contains(between(out, "tap 公积金查询", "back"), "(WebModlesVC)")) << out;
    EXPECT_TRUE(contains(between(out, "tap 二维码", "back"), "(KQ_ECodeViewController)")) << out;
    // This is the last page before quitting, so there is no later tap to end the slice with.
    EXPECT_TRUE(contains(after(out, "tap 我的办事"), "screen (CompleteUserInfo)")) << out;
    EXPECT_TRUE(contains(after(out, "tap 我的办事"), "label \"完善办事资料\"")) << out;
    EXPECT_TRUE(contains(out, "Vimbo: stopped\n")) << out;
    // The identity number and the token never reach the output.
    EXPECT_FALSE(contains(out, "330106199001010")) << out;
}

}  // namespace
