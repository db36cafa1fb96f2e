// The built program against a sandbox, as new users try the people screens:
// the first resident finds the fourth resident's friend request in "新朋友"
// of "朋友群", looks at the card and accepts, then opens a friend's card,
// calls and looks at its settings; the fourth resident, on a program of its
// own, finds the request accepted and the first resident's card.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "tests/sandbox/sandbox_console_fixture.h"

namespace {

using SandboxPeople = SandboxConsoleFixture;

TEST_F(SandboxPeople, AFriendRequestIsAcceptedAndBothSeeTheCard) {
    const std::string shot = home.file("card.png");
    const std::string first =
        firstRunLogIn("10001", "vimbo-1001") +
        "wait 2\n"
        "open 朋友群\n"
        "wait 2\n"
        "tap 新朋友\n"
        "wait 2\n"
        "screen\n"
        "tap 赵一鸣\n"
        "wait 2\n"
        "screen\n"
        "shot " + shot + "\n"
        "back\n"
        "wait 1\n"
        "screen\n"
        "tap b3\n"
        "wait 2\n"
        "screen\n"
        "back\n"
        "wait 1\n"
        "open card 10002\n"
        "wait 2\n"
        "screen\n"
        "tap 拨打电话\n"
        "wait 1\n"
        "tap b2\n"
        "wait 2\n"
        "screen\n"
        "quit\n";
    ProgramRun run;
    run.limitSeconds = 120;
    const auto output = runProgram(home, first, run);
    ASSERT_TRUE(output);
    const std::string& out = *output;
    auto screens = [&](int n) { return screenAt(out, n - 1); };

    const std::string list = screens(1);
    EXPECT_TRUE(contains(list, "(KQ_ApplyViewController)")) << out;
    EXPECT_TRUE(contains(list, "我是赵一鸣，刚搬到幸福路2号")) << list;
    EXPECT_TRUE(contains(list, "申请加入群组“邻里互助群”")) << list;
    const std::string card = screens(2);
    EXPECT_TRUE(contains(card, "(KQ_ChatInfoViewController)")) << card;
    EXPECT_TRUE(contains(card, "添加到通讯录")) << card;
    EXPECT_TRUE(contains(card, "Vimbo号: 10004")) << card;
    EXPECT_FALSE(contains(card, "more")) << card;
    ASSERT_TRUE(std::filesystem::exists(shot));
    EXPECT_GT(std::filesystem::file_size(shot), 1000u);
    EXPECT_TRUE(contains(screens(3), "[b3] button \"接受\"")) << screens(3);
    const std::string accepted = screens(4);
    EXPECT_TRUE(contains(accepted, "已添加")) << accepted;
    EXPECT_TRUE(contains(out, "operate=addfriend model.user1_account=10004&model.user2_account=10001")) << out;

    // A friend's card: message, call (the console shows the dial) and the
    // settings with the remark.
    const std::string friendCard = screens(5);
    EXPECT_TRUE(contains(friendCard, "(KQ_ChatInfoViewController)")) << friendCard;
    EXPECT_TRUE(contains(friendCard, "\"远哥\"")) << friendCard;
    EXPECT_TRUE(contains(friendCard, "发消息")) << friendCard;
    EXPECT_TRUE(contains(friendCard, "拨打电话")) << friendCard;
    EXPECT_TRUE(contains(after(out, "tap 拨打电话"), "tel:13800000002")) << after(out, "tap 拨打电话");
    const std::string settings = screens(6);
    EXPECT_TRUE(contains(settings, "(KQ_InfoSettingViewController)")) << settings;
    EXPECT_TRUE(contains(settings, "资料设置")) << settings;
    EXPECT_TRUE(contains(settings, "\"设置备注\" \"远哥\"")) << settings;

    // The fourth resident's own program.
    SandboxHome fourthHome;
    ASSERT_TRUE(fourthHome.write("settings.json", server.settingsJSON()));
    const std::string fourth =
        firstRunLogIn("10004", "vimbo-1004") +
        "wait 2\n"
        "open 新朋友\n"
        "wait 2\n"
        "screen\n"
        "tap 林晓\n"
        "wait 2\n"
        "screen\n"
        "quit\n";
    const auto fourthOutput = runProgram(fourthHome, fourth, run);
    ASSERT_TRUE(fourthOutput);
    const std::string& out4 = *fourthOutput;
    EXPECT_TRUE(contains(screenAt(out4, 0), "请求已同意")) << out4;
    const std::string firstCard = screenAt(out4, 1);
    EXPECT_TRUE(contains(firstCard, "(KQ_ChatInfoViewController)")) << out4;
    EXPECT_TRUE(contains(firstCard, "发消息")) << firstCard;
    EXPECT_TRUE(contains(firstCard, "Vimbo号: 10001")) << firstCard;
}

}  // namespace
