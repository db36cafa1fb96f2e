// The built program against a sandbox, as a new user tries reader news: the
// feed with its second page and its sorting, the post with all forty-five
// comments, a comment and a praise, my posts with a deletion, and the
// unread comments opening their post.
#include <filesystem>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "tests/sandbox/sandbox_console_fixture.h"

namespace {

using SandboxHotNews = SandboxConsoleFixture;

TEST_F(SandboxHotNews, ANewUserReadsPraisesCommentsAndDeletes) {
    const std::string shot = home.file("detail.png");
    const std::string script =
        firstRunLogIn("10001", "vimbo-1001") +
        "wait 1\n"
        "open 爆料\n"
        "wait 2\n"
        "screen\n"
        "scroll t1 0 5000\n"
        "wait 2\n"
        "screen\n"
        "tap 排序\n"
        "tap 按点评数排序\n"
        "wait 2\n"
        "screen\n"
        "select t1 0 0\n"
        "wait 3\n"
        "shot " + shot + "\n"
        "tap 评论\n"
        "type f1 小区门口已经清理干净\n"
        "return\n"
        "wait 0.3\n"
        "screen\n"
        "wait 3\n"
        "tap 点赞\n"
        "wait 0.3\n"
        "screen\n"
        "wait 3\n"
        "back\n"
        "wait 1\n"
        "screen\n"
        "open 我的爆料\n"
        "wait 2\n"
        "screen\n"
        "delete 第13条爆料\n"
        "wait 2\n"
        "screen\n"
        "open 未读评论\n"
        "wait 2\n"
        "screen\n"
        "select t1 0 0\n"
        "wait 3\n"
        "screen\n"
        "quit\n";
    ProgramRun run;
    run.limitSeconds = 120;
    const auto output = runProgram(home, script, run);
    ASSERT_TRUE(output);
    const std::string& out = *output;
    // The n-th "screen" command's outline (counted from 1).
    auto screens = [&](int n) { return screenAt(out, n - 1); };

    // The feed: newest first, then the second page and the order by comments.
    const std::string feed = screens(1);
    EXPECT_TRUE(contains(feed, "(KQ_HotNewsViewController)")) << out;
    EXPECT_TRUE(contains(feed, "澄岚路口积水")) << feed;
    EXPECT_TRUE(contains(out, "pageNo=2&pageSize=15")) << out;
    const std::string sorted = screens(3);
    EXPECT_TRUE(contains(sorted, "\"45\" (disabled)")) << sorted;
    EXPECT_TRUE(contains(out, "model.hot_news_order=2")) << out;

    // The post with every comment, then a comment and a praise.
    const std::string commented = screens(4);
    EXPECT_TRUE(contains(commented, "(KQ_HotNewsDetailsViewController)")) << out;
    EXPECT_TRUE(contains(commented, "评论成功")) << commented;
    EXPECT_TRUE(contains(out, "operate=hotNewsCommentList model.hot_news_user_id=1&model.sessionid=***&pageNo=3")) << out;
    EXPECT_TRUE(contains(screens(5), "点赞成功")) << screens(5);
    EXPECT_TRUE(contains(screens(5), "\"46\" \"1\"")) << screens(5);
    ASSERT_TRUE(std::filesystem::exists(shot));
    EXPECT_GT(std::filesystem::file_size(shot), 1000u);

    // Back in the feed, the row shows the new counts.
    const std::string back = screens(6);
    EXPECT_TRUE(contains(back, "\"46\" (disabled)")) << back;
    EXPECT_TRUE(contains(back, "\"1\"")) << back;

    // My posts, without badges; one deleted once the sandbox agreed.
    EXPECT_TRUE(contains(screens(7), "我的爆料")) << screens(7);
    EXPECT_TRUE(contains(out, "operate=hotNewsDelete")) << out;
    EXPECT_FALSE(contains(screens(8), "第13条爆料")) << screens(8);
    EXPECT_FALSE(contains(screens(8), "置顶")) << screens(8);

    // The unread comments, and the post one of them opens.
    EXPECT_TRUE(contains(screens(9), "这条很有用，谢谢分享")) << screens(9);
    const std::string opened = screens(10);
    EXPECT_TRUE(contains(opened, "爆料正文")) << opened;
    EXPECT_TRUE(contains(opened, "林晓看到的街头新鲜事")) << opened;
}

}  // namespace
