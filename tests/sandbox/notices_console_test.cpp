// Notices as two new users would try them, with two programs against one
// sandbox: the first resident reads the received samples (unread ones
// marked), pulls up the second page, deletes one, then composes a notice to
// the second resident and the sample group with a send time, a voice clip
// and a picture, sends it and finds it among the sent ones; the second
// resident finds it unread among the received.
#include <string>

#include <gtest/gtest.h>

#include "platform/image/png_codec.h"
#include "platform/store/atomic_file.h"
#include "sandbox/core/database.h"
#include "tests/sandbox/sandbox_console_fixture.h"

namespace {

class SandboxNoticesConsole : public SandboxConsoleFixture {
protected:
    void SetUp() override {
        SandboxConsoleFixture::SetUp();
        ASSERT_TRUE(homeB.write("settings.json", server.settingsJSON()));
        auto bitmap = platform::Bitmap::create(60, 40);
        ASSERT_TRUE(bitmap);
        for (std::size_t i = 0; i < bitmap->pixels.size(); ++i) bitmap->pixels[i] = (i % 4 == 3) ? 255 : 90;
        auto png = platform::encodePNG(*bitmap);
        ASSERT_TRUE(png);
        ASSERT_TRUE(platform::writeFileAtomically(home.file("album.png"), *png));
    }
    std::string scalar(const std::string& sql) { return server.sandbox().database().scalar(sql).value_or(""); }

    SandboxHome homeB;
};

TEST_F(SandboxNoticesConsole, AResidentReadsDeletesAndSendsANoticeTheOtherReceives) {
    const std::string shot = home.file("notices.png");
    const std::string text = "周六上午一起打扫楼道，带好手套。";
    const auto a = runProgram(home,
                              firstRunLogIn("10001", "vimbo-1001") +
                                  "wait 3\n"
                                  "tap 我的生活\n"
                                  "wait 1\n"
                                  "tap 我的通知\n"
                                  "select t1 1 1\n"
                                  "wait 2\n"
                                  "screen\n"
                                  "shot " + shot + "\n"
                                  "delete 我今天在家\n"
                                  "wait 2\n"
                                  "screen\n"
                                  "scroll t1 0 3000\n"
                                  "wait 2\n"
                                  "scroll t1 0 3000\n"
                                  "screen\n"
                                  "tap 新建\n"
                                  "tap 接收人\n"
                                  "tap 远哥\n"
                                  "tap 全选 邻里互助群\n"
                                  "screen\n"
                                  "tap 确定\n"
                                  "screen\n"
                                  "tap 发送时间\n"
                                  "tap 在指定时间发送\n"
                                  "tap 保存\n"
                                  "tap 录音\n"
                                  "mic tone 3\n"
                                  "wait 3\n"
                                  "tap 录音\n"
                                  "screen\n"
                                  "tap 录音\n"
                                  "screen\n"
                                  "tap 附件\n"
                                  "alert 从相册中选取\n"
                                  "pick " + home.file("album.png") + "\n"
                                  "type f1 " + text + "\n"
                                  "tap 发送\n"
                                  "wait 3\n"
                                  "tap 我发送的\n"
                                  "wait 2\n"
                                  "screen\n"
                                  "quit\n",
                              {.options = "", .exitCode = 0, .limitSeconds = 150});
    ASSERT_TRUE(a);
    const std::string& out = *a;
    // The received samples, unread ones marked.
    const std::string received = screenAt(out, 0);
    EXPECT_TRUE(contains(received, "button \"我收到的\" (selected)")) << received;
    EXPECT_TRUE(contains(received, "\"我今天在家，需要代收快递的邻居可以留言。\" \"陈默\" \"2026-05-19 18:05\"")) << received;
    EXPECT_TRUE(contains(received, "image \"未读\"") && contains(received, "image \"已读\"")) << received;
    // Deleted here and in the sandbox: it sits in the deleted list.
    EXPECT_FALSE(contains(screenAt(out, 1), "我今天在家")) << screenAt(out, 1);
    EXPECT_EQ(scalar("SELECT r.status FROM notice_receivers r JOIN notices n ON n.id = r.notice_id "
                     "WHERE n.content LIKE '我今天在家%'"),
              "2");
    // Pulled up: the second page's notices.
    EXPECT_TRUE(contains(screenAt(out, 2), "下周二社区卫生服务站免费测血压血糖")) << screenAt(out, 2);
    // The receivers: the second resident and the group's members, counted on the button.
    const std::string chooser = screenAt(out, 3);
    EXPECT_TRUE(contains(chooser, "button \"确定(2)\"")) << chooser;
    EXPECT_TRUE(contains(screenAt(out, 4), "\"接收人\" \"2人\"")) << screenAt(out, 4);
    // The clip: three seconds, then playing.
    EXPECT_TRUE(contains(screenAt(out, 5), "\"3s\"")) << screenAt(out, 5);
    EXPECT_TRUE(contains(screenAt(out, 5), "button \"删除录音\"")) << screenAt(out, 5);
    EXPECT_TRUE(contains(after(out, "tap 发送"), "hud \"发布成功\"")) << after(out, "tap 发送");
    // Among the sent ones, with its picture and clip.
    const std::string sent = screenAt(out, 7);
    EXPECT_TRUE(contains(sent, "\"" + text + "\" \"林晓\"")) << sent;
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM notice_attachments a JOIN notices n ON n.id = a.notice_id "
                     "WHERE n.content = '" + text + "'"),
              "2");
    EXPECT_FALSE(contains(out, "error:")) << out;

    // The screenshot of the received list.
    auto png = platform::readFile(shot);
    ASSERT_TRUE(png);
    auto picture = platform::decodePNG(
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(png->data()), png->size()));
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width, 640);

    // The second resident finds it unread.
    const auto b = runProgram(homeB,
                              firstRunLogIn("10002", "vimbo-1002") +
                                  "wait 3\n"
                                  "open 我的通知\n"
                                  "wait 2\n"
                                  "screen\n"
                                  "quit\n",
                              {.options = "", .exitCode = 0, .limitSeconds = 90});
    ASSERT_TRUE(b);
    const std::string inbox = screenAt(*b, 0);
    const auto row = inbox.find("\"" + text + "\" \"林晓\"");
    ASSERT_NE(row, std::string::npos) << inbox;
    EXPECT_TRUE(contains(inbox.substr(row, 200), "image \"未读\"")) << inbox;
}

}  // namespace
