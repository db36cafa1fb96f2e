// The built program against a sandbox, as a new user tries the residential
// community: the houses and their default switch, the communities near the
// device, a search, binding a house with the code the owner's SMS carried
// (read from the sandbox's log, where that SMS lands), the community's
// notices with their pages, a call to a service phone and the neighbours.
#include <filesystem>
#include <optional>
#include <regex>
#include <string>

#include <gtest/gtest.h>

#include "platform/log/log.h"
#include "platform/log/memory_log_sink.h"
#include "tests/sandbox/sandbox_console_fixture.h"
#include "tests/support/program_session.h"

namespace {

using SandboxCommunity = SandboxConsoleFixture;

// The application code the sandbox logged for the house. The sandbox logs it
// before it answers, so once the program shows the answer it is there.
std::optional<std::string> loggedCode(const platform::MemoryLogSink& log) {
    static const std::regex kCode("house application code ([0-9]{6})");
    const std::string text = log.text();
    std::smatch match;
    if (!std::regex_search(text, match, kCode)) return std::nullopt;
    return match[1].str();
}

void sendLines(ProgramSession& session, const std::string& script) {
    std::size_t at = 0;
    while (at < script.size()) {
        const auto end = script.find('\n', at);
        session.send(script.substr(at, end - at));
        at = end == std::string::npos ? script.size() : end + 1;
    }
}

TEST_F(SandboxCommunity, ANewUserBindsAHouseReadsNoticesCallsAndMeetsTheNeighbours) {
    auto log = std::make_shared<platform::MemoryLogSink>();
    auto guard = platform::installLogSink(log);
    const std::string noticeShot = home.file("notice.png");
    const std::string neighbourShot = home.file("neighbours.png");
    ProgramSession session(home);
    ASSERT_TRUE(session.started());

    sendLines(session, firstRunLogIn("10001", "vimbo-1001") +
                           "tap 我的生活\n"
                           "wait 2\n"
                           "open 我的小区\n"
                           "wait 2\n"
                           "screen\n"
                           "select t1 0 2\n"
                           "wait 2\n"
                           "screen\n"
                           "select t1 0 1\n"
                           "wait 2\n"
                           "location 30.2741 120.1551\n"
                           "wait 2\n"
                           "screen\n"
                           "type f1 翠苑\n"
                           "wait 2\n"
                           "select t2 0 0\n"
                           "wait 1\n"
                           "screen\n"
                           "tap 选择幢\n"
                           "wait 1\n"
                           "screen\n"
                           "select t2 0 0\n"
                           "wait 1\n"
                           "tap 选择单元\n"
                           "wait 1\n"
                           "select t2 0 0\n"
                           "wait 1\n"
                           "tap 选择室\n"
                           "wait 1\n"
                           "select t2 0 0\n"
                           "wait 1\n"
                           "tap 申请开通\n"
                           "wait 2\n"
                           "screen\n");
    ASSERT_TRUE(session.waitFor("申请码已发送，请联系尾号为", 0, 90)) << session.output();
    const auto code = loggedCode(*log);
    ASSERT_TRUE(code) << log->text();

    sendLines(session, "type f4 " + *code + "\n"
                       "scroll t1 0 200\n"
                       "tap 提交\n"
                       "wait 0.2\n"
                       "screen\n"
                       "wait 2\n"
                       "scroll t1 0 -200\n"
                       "wait 2\n"
                       "screen\n"
                       "back\n"
                       "wait 2\n"
                       "open 小区通知\n"
                       "wait 2\n"
                       "screen\n"
                       "scroll t1 0 5000\n"
                       "wait 2\n"
                       "select t1 0 0\n"
                       "wait 2\n"
                       "screen\n"
                       "shot " + noticeShot + "\n"
                       "back\n"
                       "wait 1\n"
                       "open 便民中心\n"
                       "wait 2\n"
                       "screen\n"
                       "tap b4\n"
                       "wait 1\n"
                       "back\n"
                       "wait 1\n"
                       "open 我的邻居\n"
                       "wait 1\n"
                       "screen\n"
                       "shot " + neighbourShot + "\n"
                       "quit");
    ASSERT_EQ(session.finish(60), 0) << session.output();
    const std::string out = session.output();
    auto screens = [&](int n) { return screenAt(out, n - 1); };

    // Two houses, the first one on; a tap on the other swaps the switches.
    const std::string houses = screens(1);
    EXPECT_TRUE(contains(houses, "(KQ_CommunityListViewController)")) << out;
    EXPECT_TRUE(contains(houses, "0.1 \"阳光花园\" \"3幢1单元301室\"\n        [i1] image \"开\"")) << houses;
    EXPECT_TRUE(contains(houses, "0.2 \"翠苑一区\" \"2幢2单元202室\"\n        [i2] image \"关\"")) << houses;
    EXPECT_FALSE(contains(houses, "0.3")) << houses;
    const std::string swapped = screens(2);
    EXPECT_TRUE(contains(swapped, "\"3幢1单元301室\"\n        [i2] image \"关\"")) << swapped;
    EXPECT_TRUE(contains(swapped, "\"2幢2单元202室\"\n        [i1] image \"开\"")) << swapped;

    // Near the first community, it is listed first.
    EXPECT_TRUE(contains(screens(3), "1.1 \"阳光花园\" \"0m\" \"文三路 88 号\" >")) << screens(3);

    // The search result opens "选择房间", whose boxes open "请选择".
    EXPECT_TRUE(contains(screens(4), "screen (KQ_BindCommunityViewController)")) << out;
    EXPECT_TRUE(contains(screens(4), "label \"选择房间\"")) << screens(4);
    EXPECT_TRUE(contains(screens(4), "0.0 \"翠苑一区\"")) << screens(4);
    EXPECT_TRUE(contains(screens(5), "label \"请选择\"")) << screens(5);
    const std::string asked = screens(6);
    EXPECT_TRUE(contains(asked, "[f3] field \"101\"")) << asked;
    EXPECT_TRUE(std::regex_search(asked, std::regex("button \"5[0-9] s\" \\(disabled\\)"))) << asked;

    // Bound with the logged code; back on the list there are three houses.
    const std::string bound = between(out, "tap 提交", "scroll t1 0 -200");
    EXPECT_TRUE(contains(bound, "房屋绑定成功")) << bound;
    const std::string three = screens(8);
    EXPECT_TRUE(contains(three, "(KQ_CommunityListViewController)")) << out;
    EXPECT_TRUE(contains(three, "0.3 \"翠苑一区\" \"1幢1单元101室\"")) << three;

    // Ten notices, the next page when pulled up, and a notice's page.
    const std::string notices = screens(9);
    EXPECT_TRUE(contains(notices, "(KQ_CommunityNoticeViewController)")) << out;
    EXPECT_TRUE(contains(notices, "\"5 月 20 日 9:00-12:00 停水通知\"")) << notices;
    EXPECT_TRUE(contains(out, "operate=noticeList model.sessionId=***&model.community_id=1&model.notice_type_id=1&pageNo=2&pageSize=10")) << out;
    const std::string page = screens(10);
    EXPECT_TRUE(contains(page, "(KQ_WebViewController)")) << page;
    EXPECT_TRUE(contains(page, "label \"通知详情\"")) << page;
    EXPECT_TRUE(contains(page, "web view \"5 月 20 日 9:00-12:00 停水通知\"")) << page;
    EXPECT_GT(std::filesystem::file_size(noticeShot), 0u);

    // The third service's call button dials its number without the blank.
    EXPECT_TRUE(contains(screens(11), "0.2 \"门卫值班室\" \"0571-8888 1234\"")) << screens(11);
    EXPECT_TRUE(contains(out, "opened URL tel:0571-88881234\n")) << out;

    // The neighbours' picture.
    EXPECT_TRUE(contains(screens(12), "screen (KQ_LJViewController)")) << screens(12);
    EXPECT_TRUE(contains(screens(12), "label \"我的邻居\"")) << screens(12);
    EXPECT_GT(std::filesystem::file_size(neighbourShot), 1000u);
    // The typed code never reached the program's log.
    EXPECT_FALSE(contains(out, "model.code=" + *code)) << out;
    EXPECT_TRUE(contains(out, "Vimbo: stopped\n")) << out;
}

}  // namespace
