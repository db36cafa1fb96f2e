// The built program against a sandbox, as a new user posts news and reads
// headlines: the feed's new-post button, a text, two pictures from the
// album, the current position with its address, another point chosen on
// the map, the post heading the feed with both pictures; then the headline
// list, its next page and one headline's detail with its body page.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "platform/ui/image.h"
#include "tests/sandbox/sandbox_console_fixture.h"

namespace {

using SandboxNewsPosting = SandboxConsoleFixture;

std::string pngOf(ui::Color colour) {
    auto data = ui::Image::fromColor(colour, {60, 80})->pngData().value_or(platform::Bytes{});
    return std::string(data.begin(), data.end());
}

TEST_F(SandboxNewsPosting, ANewUserPostsWithPicturesAndAPlaceThenReadsAHeadline) {
    ASSERT_TRUE(home.write("first.png", pngOf(ui::Color::rgb(230, 90, 60))));
    ASSERT_TRUE(home.write("second.png", pngOf(ui::Color::rgb(60, 140, 230))));
    const std::string shot = home.file("headline.png");
    const std::string script =
        firstRunLogIn("10001", "vimbo-1001") +
        "wait 1\n"
        "open 爆料\n"
        "wait 2\n"
        "tap 发布爆料\n"
        "wait 1\n"
        "screen\n"
        "type f1 澄岚路口积水已经退了，大家可以正常通行\n"
        "tap 图片1\n"
        "alert 从相册中选取\n"
        "pick " + home.file("first.png") + "\n"
        "tap 图片2\n"
        "alert 从相册中选取\n"
        "pick " + home.file("second.png") + "\n"
        "geocode 30.6700 104.0900 雁栖区体育中心\n"
        "location 30.6700 104.0900\n"
        "wait 1\n"
        "screen\n"
        "tap 雁栖区体育中心\n"
        "wait 1\n"
        "screen\n"
        "map 30.6650 104.0700\n"
        "wait 1\n"
        "screen\n"
        "tap 确定\n"
        "wait 1\n"
        "screen\n"
        "tap 完成\n"
        "wait 3\n"
        "screen\n"
        "open 头条\n"
        "wait 2\n"
        "screen\n"
        "scroll t1 0 5000\n"
        "wait 2\n"
        "select t1 0 0\n"
        "wait 3\n"
        "shot " + shot + "\n"
        "screen\n"
        "quit\n";
    ProgramRun run;
    run.limitSeconds = 120;
    const auto output = runProgram(home, script, run);
    ASSERT_TRUE(output);
    const std::string& out = *output;
    auto screens = [&](int n) { return screenAt(out, n - 1); };

    const std::string composer = screens(1);
    EXPECT_TRUE(contains(composer, "(KQ_AddNewHotNewsViewController)")) << out;
    EXPECT_TRUE(contains(composer, "新增爆料")) << composer;
    EXPECT_TRUE(contains(composer, "请输入爆料内容(不少于10个字)")) << composer;
    // Two pictures held, the current position named.
    const std::string located = screens(2);
    EXPECT_TRUE(contains(located, "button \"雁栖区体育中心\"")) << located;
    EXPECT_TRUE(contains(located, "删除图片2")) << located;
    EXPECT_FALSE(contains(located, "删除图片3")) << located;
    // The picker, then the point the map was dragged to, from the city's table.
    EXPECT_TRUE(contains(screens(3), "选择位置")) << screens(3);
    EXPECT_TRUE(contains(screens(4), "label \"澄岚区北门菜市场\"")) << screens(4);
    EXPECT_TRUE(contains(screens(5), "button \"澄岚区北门菜市场\"")) << screens(5);
    // The post went out with both uploaded paths and the chosen place, and
    // heads the feed with its two pictures.
    EXPECT_TRUE(contains(out, "operate=hotNewsSave")) << out;
    EXPECT_TRUE(contains(out, "model.hot_news_lat=30.665000")) << out;
    EXPECT_TRUE(contains(out, "model.hot_news_lng=104.070000")) << out;
    const std::string feed = screens(6);
    EXPECT_TRUE(contains(feed, "(KQ_HotNewsViewController)")) << out;
    const auto first = feed.find("0.0 \"林晓\" \"澄岚路口积水已经退了，大家可以正常通行\"");
    ASSERT_NE(first, std::string::npos) << feed;
    const std::string firstRow = feed.substr(first, feed.find("0.1 ", first) - first);
    EXPECT_TRUE(contains(firstRow, "图片1")) << firstRow;
    EXPECT_TRUE(contains(firstRow, "图片2")) << firstRow;
    // The headlines, their second page, and one headline's detail.
    const std::string headlines = screens(7);
    EXPECT_TRUE(contains(headlines, "(KQ_HeadLinesViewController)")) << out;
    EXPECT_TRUE(contains(headlines, "澄岚头条第25期")) << headlines;
    EXPECT_TRUE(contains(out, "operate=headlineList model.sessionId=***&model.headline_city_code=&pageNo=2")) << out;
    const std::string detail = screens(8);
    EXPECT_TRUE(contains(detail, "(KQ_HeadLinesDetailsViewController)")) << out;
    EXPECT_TRUE(contains(detail, "赶集正文")) << detail;
    EXPECT_TRUE(contains(detail, "澄岚头条第25期：城市新闻速递")) << detail;
    EXPECT_TRUE(contains(detail, "/city/headline/")) << detail;
    // The view raised its count.
    EXPECT_TRUE(contains(detail, "\"125\"")) << detail;
    ASSERT_TRUE(std::filesystem::exists(shot));
    EXPECT_GT(std::filesystem::file_size(shot), 1000u);
}

}  // namespace
