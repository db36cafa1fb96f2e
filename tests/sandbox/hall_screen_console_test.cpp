// The built program against a sandbox, as a new user tries the hall: log
// in, "城市服务" → "政务厅": the instruction overlay; tapped away, the hall
// of the stored region with its four entries and the desk's greeting; a
// question typed and sent, and the desk's answer; the evaluation page and
// back; affair tracking (the applicant-data form for a resident without
// data); another region chosen with the region button, its name on the bar.
#include <filesystem>
#include <span>
#include <string>

#include <gtest/gtest.h>

#include "platform/image/png_codec.h"
#include "platform/store/atomic_file.h"
#include "tests/sandbox/sandbox_console_fixture.h"

namespace {

using SandboxHallScreenConsole = SandboxConsoleFixture;

TEST_F(SandboxHallScreenConsole, ANewUserAsksTheHallRatesItAndChangesTheRegion) {
    const std::string shot = home.file("hall.png");
    const auto output = runProgram(home,
                                   firstRunLogIn("10001", "vimbo-1001") +
                                       "wait 2\n"
                                       "tap 城市服务\n"
                                       "wait 1\n"
                                       "tap 政务厅\n"
                                       "wait 2\n"
                                       "screen\n"
                                       "tap WZX\n"
                                       "wait 1\n"
                                       "screen\n"
                                       "type f1 请问低保怎么申请？\n"
                                       "return f1\n"
                                       "wait 3\n"
                                       "tap t1\n"
                                       "wait 1\n"
                                       "screen\n"
                                       "shot " + shot + "\n"
                                       "tap 评价\n"
                                       "wait 2\n"
                                       "screen\n"
                                       "back\n"
                                       "wait 1\n"
                                       "tap 办事追踪\n"
                                       "wait 2\n"
                                       "screen\n"
                                       "back\n"
                                       "wait 1\n"
                                       "tap 维萨市\n"
                                       "wait 1\n"
                                       "tap 澄岚区\n"
                                       "wait 2\n"
                                       "screen\n"
                                       "quit\n",
                                   {.options = "", .exitCode = 0, .limitSeconds = 120});
    ASSERT_TRUE(output);
    const std::string& out = *output;
    int n = 0;
    // The overlay over the hall, bar included.
    const std::string covered = screenAt(out, n++);
    EXPECT_TRUE(contains(covered, "screen (KQ_ZWTMainViewController)")) << out;
    EXPECT_TRUE(contains(covered, "view ui::View \"WZX\"")) << covered;
    // Tapped away: "政务厅", the region, the four entries, the greeting.
    const std::string hall = screenAt(out, n++);
    EXPECT_FALSE(contains(hall, "\"WZX\"")) << hall;
    for (const char* part : {"label \"政务厅\"", "button \"维萨市\"", "label \"政务要闻\"", "label \"政务查询\"",
                             "label \"网上办事\"", "label \"办事追踪\"", "\"欢迎来到维萨市政务厅！", "button \"评价\""})
        EXPECT_TRUE(contains(hall, part)) << part << "\n---\n" << hall;
    // Sent, and the desk's answer.
    const std::string answered = screenAt(out, n++);
    EXPECT_TRUE(contains(answered, "\"请问低保怎么申请？\"")) << answered;
    EXPECT_TRUE(contains(answered, "\"维萨市政务厅：最低生活保障")) << answered;
    // The evaluation page on the web server, for the city's desk and region.
    const std::string page = screenAt(out, n++);
    EXPECT_TRUE(contains(page, "screen (WebModlesVC)")) << page;
    EXPECT_TRUE(contains(page, "label \"评价\"")) << page;
    EXPECT_TRUE(contains(page, "web view \"服务评价\"")) << page;
    EXPECT_TRUE(contains(page, "/www/web/gov/evaluate.html?depUserAccount=20150700&fGuid=&")) << page;
    // Affair tracking: a resident without applicant data gets the form.
    const std::string tracking = screenAt(out, n++);
    EXPECT_TRUE(contains(tracking, "screen (CompleteUserInfo)")) << tracking;
    EXPECT_TRUE(contains(tracking, "label \"完善办事资料\"")) << tracking;
    // Another region: its name on the bar, the same chat.
    const std::string region = screenAt(out, n++);
    EXPECT_TRUE(contains(region, "screen (KQ_ZWTMainViewController)")) << region;
    EXPECT_TRUE(contains(region, "button \"澄岚区\"")) << region;
    EXPECT_TRUE(contains(region, "\"维萨市政务厅：最低生活保障")) << region;

    // The screenshot of the hall with the answer.
    auto png = platform::readFile(shot);
    ASSERT_TRUE(png);
    auto picture = platform::decodePNG(
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(png->data()), png->size()));
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width, 640);
}

}  // namespace
