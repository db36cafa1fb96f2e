// The built program against a sandbox, as a new user tries the home page:
// log in, the weather, the region and the newest post; the side menu's
// twelve services, a web module, praise and a comment, and the hall.
#include <filesystem>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "tests/sandbox/sandbox_console_fixture.h"

namespace {

using SandboxHomePage = SandboxConsoleFixture;

TEST_F(SandboxHomePage, ANewUserTriesTheHomePage) {
    const auto output = runProgram(home,
                                   firstRunLogIn("10001", "vimbo-1001") +
                                   "wait 1\n"
                                   "screen\n"
                                   "tap 点赞\n"
                                   "wait 0.5\n"
                                   "screen\n"
                                   "wait 2\n"
                                   "tap 评论\n"
                                   "type f1 小心路滑\n"
                                   "return\n"
                                   "wait 0.5\n"
                                   "screen\n"
                                   "wait 2\n"
                                   "tap 城市服务\n"
                                   "wait 1\n"
                                   "screen\n"
                                   "tap 同城购\n"
                                   "wait 1\n"
                                   "screen\n"
                                   "back\n"
                                   "wait 1\n"
                                   "tap 城市服务\n"
                                   "wait 1\n"
                                   "tap 政务厅\n"
                                   "wait 1\n"
                                   "screen\n"
                                   "quit\n",
                                   {.options = "", .exitCode = 0, .limitSeconds = 90});
    ASSERT_TRUE(output);
    const std::string& out = *output;

    // The home page: the sandbox's temperature, the region, the newest post.
    const std::string home0 = out.substr(out.find("(KQ_MainSlideViewController)"));
    for (const char* part : {"label \"12°\"", "label \"维萨市\"", "label \"周远\"", "澄岚路口积水"})
        EXPECT_TRUE(contains(home0, part)) << part << "\n---\n" << out;
    EXPECT_TRUE(contains(out, "点赞成功")) << out;
    EXPECT_TRUE(contains(out, "评论成功")) << out;
    // The side menu lists the twelve services.
    for (const char* item : {"朋友群", "政务厅", "Daxley", "Pommet", "我的E天", "哎呦Vimbo", "同城购", "云支付",
                             "Quenmar", "爱旅游", "Vimbo城管", "查询"})
        EXPECT_TRUE(contains(out, std::string("\"") + item + "\"")) << item << "\n---\n" << out;
    EXPECT_TRUE(contains(out, "(WebModlesVC)")) << out;
    EXPECT_TRUE(contains(out, "(KQ_ZWTMainViewController)")) << out;
    EXPECT_TRUE(contains(out, "Vimbo: stopped\n")) << out;
}

}  // namespace
