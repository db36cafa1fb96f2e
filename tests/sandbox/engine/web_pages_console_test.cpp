// The built program against a sandbox with pages in the browser engine, as a
// new user tries the web modules: log in, "我的E天" drawn with its picture and
// buttons, a link to the next page and back, a message typed and sent, a
// bridge call of a button; then the hall's evaluation page: a rating
// chosen and submitted, and the server's answer on the page.
#include <span>
#include <string>

#include <gtest/gtest.h>

#include "platform/image/png_codec.h"
#include "platform/store/atomic_file.h"
#include "tests/sandbox/sandbox_console_fixture.h"

namespace {

using SandboxWebPagesConsole = SandboxConsoleFixture;

TEST_F(SandboxWebPagesConsole, ANewUserUsesAModulePageAndRatesTheHall) {
    const std::string shot = home.file("eday.png");
    const auto output = runProgram(home,
                                   firstRunLogIn("10001", "vimbo-1001") +
                                       "wait 2\n"
                                       "open 我的E天\n"
                                       "wait 2\n"
                                       "screen\n"
                                       "shot " + shot + "\n"
                                       "web tap 今日活动\n"
                                       "screen\n"
                                       "back\n"
                                       "screen\n"
                                       "web type 留言 你好，E天\n"
                                       "web tap 提交\n"
                                       "web eval document.querySelector('.answer').textContent\n"
                                       "back\n"
                                       "web tap 复制客服电话\n"
                                       "screen\n"
                                       "web eval location.href='ruvopay://h5quit?order=1'\n"
                                       "web eval location.protocol\n"
                                       "web tap 关闭\n"
                                       "wait 1\n"
                                       "tap 城市服务\n"
                                       "wait 1\n"
                                       "tap 政务厅\n"
                                       "wait 2\n"
                                       "tap WZX\n"
                                       "wait 1\n"
                                       "tap 评价\n"
                                       "wait 2\n"
                                       "web tap 满意\n"
                                       "web tap 提交评价\n"
                                       "web eval document.querySelector('.answer').textContent\n"
                                       "quit\n",
                                   {.options = "", .exitCode = 0, .limitSeconds = 180});
    ASSERT_TRUE(output);
    const std::string& out = *output;
    int n = 0;
    const std::string module = screenAt(out, n++);
    for (const char* part : {"screen (WebModlesVC)", "web view \"我的E天\"", "link \"今日活动\"", "link \"我的积分\"",
                             "field \"留言\" \"\"", "button \"提交\"", "button \"复制客服电话\""})
        EXPECT_TRUE(contains(module, part)) << part << "\n---\n" << module;
    const std::string next = screenAt(out, n++);
    EXPECT_TRUE(contains(next, "web view \"今日活动\"")) << next;
    EXPECT_TRUE(contains(next, "/web/myEday/detail.html?item=activity")) << next;
    const std::string back = screenAt(out, n++);
    EXPECT_TRUE(contains(back, "web view \"我的E天\"")) << back;
    EXPECT_TRUE(contains(out, "typed into input \"")) << out;
    EXPECT_TRUE(contains(out, "= 已收到您的留言：你好，E天")) << out;
    // The button's bridge call: the container copied the number.
    const std::string copied = screenAt(out, n++);
    EXPECT_TRUE(contains(copied, "toast \"已复制\"")) << copied;
    // The application's own scheme never became a page.
    EXPECT_TRUE(contains(out, "= http:")) << out;
    EXPECT_TRUE(contains(out, "= 感谢您的评价：满意")) << out;
    EXPECT_FALSE(contains(out, "AddressSanitizer")) << out;

    // The page as the browser draws it: the module's picture is in the shot.
    auto png = platform::readFile(shot);
    ASSERT_TRUE(png);
    auto picture = platform::decodePNG(
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(png->data()), png->size()));
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width, 640);
}

}  // namespace
