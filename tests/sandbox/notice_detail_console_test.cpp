// The built program against a sandbox, as a new user tries the notice
// detail: the sample notice with its text, voice clip (played on its
// waveform) and picture (the overlay), who read it (the third resident
// under the first one's remark), a contact card from there, a reply; the message centre with its four kinds leading to the
// notices home and the unread comments; the second resident's empty
// message centre; the announcements page.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "tests/sandbox/sandbox_console_fixture.h"

namespace {

using SandboxNoticeDetailConsole = SandboxConsoleFixture;

TEST_F(SandboxNoticeDetailConsole, ANewUserReadsANoticeRepliesAndVisitsTheMessageCentre) {
    const std::string shot = home.file("notice-detail.png");
    // The whole session is written beforehand and run in one go; the checks come afterwards from
    // the printed output. The numbers beside the "screen" lines are their order in that output, so
    // a screen added in the middle shifts every later number used below.
    const std::string script =
        firstRunLogIn("10001", "vimbo-1001") +
        "wait 1\n"
        "open 我的通知\n"
        "wait 2\n"
        "tap 本周六早上\n"
        "wait 3\n"
        "screen\n"                      // 1: the detail
        "shot " + shot + "\n"
        "tap play\n"
        "wait 2\n"
        "screen\n"                      // 2: the progress moved
        "tap 通知图片\n"
        "wait 1\n"
        "screen\n"                      // 3: the overlay
        "tap 大图\n"
        "wait 1\n"
        "screen\n"                      // 4: gone
        "tap 通知送达情况\n"
        "wait 2\n"
        "screen\n"                      // 5: the receivers
        "tap 陈老师的头像\n"
        "wait 2\n"
        "screen\n"                      // 6: the card
        "back\n"
        "wait 1\n"
        "back\n"
        "wait 1\n"
        "type f1 我也去，带上水\n"
        "tap 回复\n"
        "wait 0.3\n"
        "screen\n"                      // 7: the toast
        "wait 3\n"
        "scroll t1 0 100000\n"
        "wait 1\n"
        "screen\n"                      // 8: the reply last
        "back\n"
        "wait 1\n"
        "back\n"
        "wait 1\n"
        "tap 通知\n"
        "wait 2\n"
        "screen\n"                      // 9: the message centre
        "select t1 0 2\n"
        "wait 2\n"
        "screen\n"                      // 10: the notices home
        "back\n"
        "wait 2\n"
        "select t1 0 3\n"
        "wait 2\n"
        "screen\n"                      // 11: the unread comments
        "back\n"
        "wait 1\n"
        "open Vimbo公告\n"
        "wait 2\n"
        "screen\n"                      // 12: the announcements
        "quit\n";
    ProgramRun run;
    // The waits written out in the script alone add up to about 33 seconds, so the limit leaves
    // ample room for the steps between them.
    run.limitSeconds = 150;
    const auto output = runProgram(home, script, run);
    ASSERT_TRUE(output);
    const std::string& out = *output;
    // Lets the checks use the script's numbers from 1, while screenAt counts from 0: screens(5) is
    // screenAt(out, 4).
    auto screens = [&](int n) { return screenAt(out, n - 1); };

    const std::string detail = screens(1);
    // The check of the page's name prints the full output when it fails, since a wrong page
    // usually goes back to an earlier step; the checks of its content print that one screen.
    EXPECT_TRUE(contains(detail, "(KQ_NotificationDetailsViewController)")) << out;
    EXPECT_TRUE(contains(detail, "label \"详情\"")) << detail;
    EXPECT_TRUE(contains(detail, "本周六早上 8 点在小区东门集合")) << detail;
    // Taken before "tap play", so the clip stands at its start.
    EXPECT_TRUE(contains(detail, "waveform 0.0 of 3.0 s")) << detail;
    EXPECT_TRUE(contains(detail, "button \"通知图片\"")) << detail;
    EXPECT_TRUE(contains(detail, "\"周远\"")) << detail;
    EXPECT_TRUE(contains(detail, "共有45条回复")) << detail;
    ASSERT_TRUE(std::filesystem::exists(shot));
    // The picture itself is not compared; the size just rules out an empty or nearly empty file.
    EXPECT_GT(std::filesystem::file_size(shot), 5000u);

    // The script waits 2 after the tap on a clip of 3.0 seconds, so it is still playing and the
    // button has turned to "pause". A wait longer than the clip would break both checks.
    EXPECT_TRUE(contains(screens(2), "waveform 2.0 of 3.0 s (playing)")) << screens(2);
    EXPECT_TRUE(contains(screens(2), "button \"pause\"")) << screens(2);
    EXPECT_TRUE(contains(screens(3), "view ui::View \"大图\"")) << screens(3);
    // The tap on the overlay closes it, so its name must no longer appear anywhere on the screen.
    EXPECT_FALSE(contains(screens(4), "\"大图\"")) << screens(4);

    const std::string receivers = screens(5);
    EXPECT_TRUE(contains(receivers, "(KQ_ReadInfoViewController)")) << out;
    EXPECT_TRUE(contains(receivers, "label \"未读(1)\"")) << receivers;
    EXPECT_TRUE(contains(receivers, "label \"已读(1)\"")) << receivers;
    // The third resident under the first one's remark for him.
    EXPECT_TRUE(contains(receivers, "control ui::Control \"陈老师的头像\"")) << receivers;
    EXPECT_TRUE(contains(receivers, "control ui::Control \"林晓的头像\"")) << receivers;
    // Opened by tapping the avatar named after the remark. The script then needs two steps back,
    // from the card and from the receivers, before it can type the reply on the detail page.
    EXPECT_TRUE(contains(screens(6), "(KQ_ChatInfoViewController)")) << screens(6);

    // This screen is taken 0.3 after the tap to catch the toast; the wait of 3 comes afterwards,
    // before the list is scrolled.
    EXPECT_TRUE(contains(screens(7), "回复成功")) << screens(7);
    // The toast alone would not prove that anything was sent; the request in the output does.
    EXPECT_TRUE(contains(out, "operate=savepraise")) << out;
    // The scroll distance of 100000 is far more than the list needs and brings it to its end. The
    // new reply is there together with number 45, the last one before it.
    const std::string replies = screens(8);
    EXPECT_TRUE(contains(replies, "我也去，带上水")) << replies;
    EXPECT_TRUE(contains(replies, "第45条回复")) << replies;

    const std::string centre = screens(9);
    EXPECT_TRUE(contains(centre, "(KQ_UpdateMineStateViewController)")) << out;
    EXPECT_TRUE(contains(centre, "label \"消息\"")) << centre;
    // Each row starts with its section and row, so "0.2" and "0.3" are the ones the script opens
    // with "select t1 0 2" and "select t1 0 3". The next two checks depend on this order.
    for (const char* row : {"0.0 \"您有新的社保消息！\"", "0.1 \"您的水费不足，请及时缴费.\"", "0.2 \"您有新的通知消息\"",
                            "0.3 \"您的爆料有新回复。\""})
        EXPECT_TRUE(contains(centre, row)) << row << "\n" << centre;
    EXPECT_TRUE(contains(screens(10), "(KQ_NotificationMainListViewController)")) << screens(10);
    EXPECT_TRUE(contains(screens(11), "(KQ_HotNewsUnreadCommentViewController)")) << screens(11);
    EXPECT_TRUE(contains(screens(11), "label \"未读评论\"")) << screens(11);
    EXPECT_TRUE(contains(screens(12), "(KQ_VMNoticeViewController)")) << screens(12);
    // The address is checked in two pieces, its start and its path, which leaves the host and port
    // between them open.
    EXPECT_TRUE(contains(screens(12), "web view \"Vimbo公告\" http")) << screens(12);
    EXPECT_TRUE(contains(screens(12), "/web/vmgg/vmgg.html")) << screens(12);
    // Shows that the run got through to "quit" and ended by itself, not at the time limit.
    EXPECT_TRUE(contains(out, "Vimbo: stopped\n")) << out;
}

TEST_F(SandboxNoticeDetailConsole, TheSecondResidentHasNoMessages) {
    // Two screens: the empty message centre, then the page its button leads to. The button's tap
    // also proves that the empty page offers a way back.
    const std::string script = firstRunLogIn("10002", "vimbo-1002") +
                               "wait 1\n"
                               "tap 通知\n"
                               "wait 2\n"
                               "screen\n"
                               "tap 返回首页\n"
                               "wait 1\n"
                               "screen\n"
                               "quit\n";
    ProgramRun run;
    run.limitSeconds = 90;
    const auto output = runProgram(home, script, run);
    ASSERT_TRUE(output);
    const std::string& out = *output;
    // No helper here, so the screens are counted from 0: this is the first one and the last check
    // reads the second.
    const std::string empty = screenAt(out, 0);
    EXPECT_TRUE(contains(empty, "(KQ_UpdateMineStateViewController)")) << out;
    EXPECT_TRUE(contains(empty, "您还没有需要处理的消息噢~~")) << empty;
    EXPECT_TRUE(contains(empty, "button \"返回首页\"")) << empty;
    EXPECT_TRUE(contains(screenAt(out, 1), "(KQ_MainSlideViewController)")) << screenAt(out, 1);
}

}  // namespace
