// The built program against a sandbox, as a new user tries the friends
// screens: the first resident opens "通讯录" (friends under their remarks'
// initials), then finds the fourth resident by phone number and sends a
// friend request.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "platform/messaging/hub.h"
#include "platform/store/atomic_file.h"
#include "sandbox/core/database.h"
#include "sandbox/city/phone_book_sample.h"
#include "tests/sandbox/sandbox_console_fixture.h"

namespace {

using SandboxFriendsConsole = SandboxConsoleFixture;

TEST_F(SandboxFriendsConsole, TheFriendsListAndAFriendRequestByPhoneNumber) {
    const std::string shot = home.file("friends.png");
    const std::string script =
        firstRunLogIn("10001", "vimbo-1001") +
        "wait 2\n"
        "open 通讯录\n"
        "wait 2\n"
        "screen\n"
        "shot " + shot + "\n"
        "back\n"
        "wait 1\n"
        "open 添加好友\n"
        "wait 1\n"
        "type f1 13800000004\n"
        "tap 搜索\n"
        "wait 2\n"
        "screen\n"
        "tap 赵一鸣\n"
        "wait 1\n"
        "screen\n"
        "quit\n";
    ProgramRun run;
    run.limitSeconds = 120;
    const auto output = runProgram(home, script, run);
    ASSERT_TRUE(output);
    const std::string& out = *output;
    auto screens = [&](int n) { return screenAt(out, n - 1); };

    const std::string list = screens(1);
    EXPECT_TRUE(contains(list, "(KQ_ContactsViewController)")) << out;
    EXPECT_TRUE(contains(list, "\"远哥\"")) << list;
    EXPECT_TRUE(contains(list, "\"陈老师\"")) << list;
    ASSERT_TRUE(std::filesystem::exists(shot));
    EXPECT_GT(std::filesystem::file_size(shot), 1000u);

    const std::string found = screens(2);
    EXPECT_TRUE(contains(found, "(KQ_AddFriendViewController)")) << found;
    EXPECT_TRUE(contains(found, "赵一鸣")) << found;
    EXPECT_TRUE(contains(out, "operate=getuserinfobyaccount model.user_account=13800000004")) << out;
    EXPECT_TRUE(contains(after(out, "tap 赵一鸣"), "好友请求已发送")) << after(out, "tap 赵一鸣");
}

// Two residents on two programs: the first one's friends (the friend the
// remark download lacked under "#", fetched by a pull), a remark, a friend
// request by number, the phone book's friends with an invitation, and a
// text forwarded to two friends, which the second one then finds.
class SandboxFriendsRoad : public SandboxConsoleFixture {
protected:
    void SetUp() override {
        SandboxConsoleFixture::SetUp();
        ASSERT_TRUE(homeB.write("settings.json", server.settingsJSON()));
        ASSERT_TRUE(home.write("Library/AddressBook/people.json", sandbox::city::samplePhoneBook().toJSON(true)));
    }
    SandboxHome homeB;
};

TEST_F(SandboxFriendsRoad, FriendsRemarksAddressBookAndAForwardingOnTwoPrograms) {
    const std::string shot = home.file("address-book.png");
    const size_t waitingFor10004 = server.sandbox().hub()->pendingCount("10004");
    const std::string script =
        firstRunLogIn("10001", "vimbo-1001") +
        "wait 3\n"
        "open 通讯录\n"
        "wait 2\n"
        "screen\n"
        "scroll t1 0 -200\n"
        "wait 2\n"
        "back\n"
        "wait 1\n"
        "open 通讯录\n"
        "wait 2\n"
        "screen\n"
        "tap 远哥\n"
        "wait 2\n"
        "tap b2\n"
        "wait 1\n"
        "tap 设置备注\n"
        "wait 1\n"
        "type f1 周哥\n"
        "tap 保存\n"
        "wait 2\n"
        "screen\n"
        "back\n"
        "back\n"
        "back\n"
        "wait 1\n"
        "open 添加好友\n"
        "wait 1\n"
        "type f1 13800000004\n"
        "tap 搜索\n"
        "wait 2\n"
        "tap 赵一鸣\n"
        "wait 1\n"
        "back\n"
        "wait 1\n"
        "open 新朋友\n"
        "wait 2\n"
        "tap 添加手机联系人\n"
        "wait 2\n"
        "screen\n"
        "shot " + shot + "\n"
        "tap b4\n"
        "wait 1\n"
        "back\n"
        "back\n"
        "wait 1\n"
        "open chat 10000\n"
        "wait 2\n"
        "type f1 明天一起骑车\n"
        "return f1\n"
        "wait 2\n"
        "press 明天一起骑车\n"
        "menu 转发\n"
        "wait 1\n"
        "tap 陈老师\n"
        "tap 周哥\n"
        "tap 确定\n"
        "wait 2\n"
        "screen\n"
        "quit\n";
    const auto output = runProgram(home, script, {.options = "", .exitCode = 0, .limitSeconds = 180});
    ASSERT_TRUE(output);
    const std::string& out = *output;

    // The friend the remark download lacked: its account under "#", then,
    // after the pull, its name at the next showing.
    EXPECT_TRUE(contains(screenAt(out, 0), "section 26 \"#\"\n      26.0 \"10000\"")) << screenAt(out, 0);
    EXPECT_TRUE(contains(screenAt(out, 1), "section 26 \"#\"\n      26.0 \"\U0001F31F\U0001F319\"")) << screenAt(out, 1);
    EXPECT_TRUE(contains(screenAt(out, 1), "\"远哥\"")) << screenAt(out, 1);
    // The remark, shown and held by the sandbox.
    EXPECT_TRUE(contains(screenAt(out, 2), "\"设置备注\" \"周哥\"")) << screenAt(out, 2);
    EXPECT_EQ(server.sandbox().database().scalar(
                  "SELECT f.remark FROM friends f JOIN residents o ON o.id = f.owner_id JOIN residents r ON r.id = "
                  "f.friend_id WHERE o.account = '10001' AND r.account = '10002'"),
              "周哥");
    // The friend request by number waits for the fourth resident.
    EXPECT_TRUE(contains(after(out, "tap 赵一鸣"), "好友请求已发送")) << after(out, "tap 赵一鸣");
    EXPECT_GT(server.sandbox().hub()->pendingCount("10004"), waitingFor10004);
    // The phone book: a friend, a resident to add, strangers to invite; the
    // invitation goes for the row's own number.
    const std::string book = screenAt(out, 3);
    EXPECT_TRUE(contains(book, "(SectionsViewControllerFriends)")) << book;
    EXPECT_TRUE(contains(book, "\"周远\" \"13800000002\"\n        [b6] button \"已添加\"")) << book;
    EXPECT_TRUE(contains(book, "\"陈默\" \"13800000003\"\n        [b2] button \"已添加\"")) << book;
    EXPECT_TRUE(contains(book, "\"赵一鸣\" \"13800000004\"\n        [b5] button \"添加\"")) << book;
    EXPECT_TRUE(contains(book, "\"Tom+Jerry\" \"+8613900000009\"\n        [b3] button \"邀请\"")) << book;
    EXPECT_TRUE(contains(book, "\"王阿姨\" \"13900000008\"\n        [b4] button \"邀请\"")) << book;
    EXPECT_TRUE(contains(after(out, "tap b4"), "邀请已发出")) << after(out, "tap b4");
    ASSERT_TRUE(std::filesystem::exists(shot));
    EXPECT_GT(std::filesystem::file_size(shot), 1000u);
    // Forwarded to two friends.
    EXPECT_TRUE(contains(after(out, "tap 确定"), "转发成功")) << after(out, "tap 确定");
    EXPECT_FALSE(contains(out, "SectionsViewControllerFriends is not built yet")) << out;

    // The second resident finds the forwarded text from the first.
    const auto second = runProgram(homeB,
                                   firstRunLogIn("10002", "vimbo-1002") +
                                       "wait 3\n"
                                       "open chat 10001\n"
                                       "wait 2\n"
                                       "screen\n"
                                       "quit\n",
                                   {.options = "", .exitCode = 0, .limitSeconds = 90});
    ASSERT_TRUE(second);
    EXPECT_TRUE(contains(screenAt(*second, 0), "\"小林\" \"明天一起骑车\"")) << screenAt(*second, 0);
}

}  // namespace
