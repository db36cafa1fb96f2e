// The message home as a new user tries it against the sandbox: the first
// resident logs in, opens "城市服务" → "朋友群" and finds the entry rows, the
// unread chats and the group that mentions them; opens the second
// resident's chat (titled by the remark), deletes a row, finds a group by
// its subject in "群聊" and opens its chat. The second resident, signed in
// on the sandbox's messaging server from the test, sends a message and
// recalls it: it leaves the first resident's list and, reopened, the chat.
#include <filesystem>
#include <vector>
#include <string>

#include <gtest/gtest.h>

#include "platform/messaging/client.h"
#include "platform/messaging/message.h"
#include "platform/messaging/message_body.h"
#include "platform/messaging/socket_transport.h"
#include "platform/runtime/run_loop.h"
#include "tests/sandbox/sandbox_console_fixture.h"
#include "tests/support/program_session.h"

namespace im = platform::im;
using platform::Value;

namespace {

class SandboxMessageHomeConsole : public SandboxConsoleFixture {
protected:
    // The second resident's own messaging client on the sandbox's server.
    std::shared_ptr<im::Client> secondResident() {
        im::ClientOptions options;
        options.storeRoot = homeB.file("Library/chatstore");
        auto c = im::Client::create(im::SocketTransport::create("127.0.0.1", server.sandbox().messagingPort()), options);
        bool answered = false;
        im::OptionalError error;
        c->account().login("10002", server.messagingPassword("10002"), [&](const Value&, const im::OptionalError& e) {
            error = e;
            answered = true;
        });
        platform::RunLoop::main().runUntil([&] { return answered; }, 20);
        EXPECT_TRUE(answered && !error);
        return c;
    }
    std::shared_ptr<im::Message> sendAs(im::Client& c, const std::string& to, std::shared_ptr<im::MessageBody> body,
                                        Value ext = {}) {
        auto m = im::Message::create(to, {std::move(body)});
        if (ext.isObject()) m->setExt(ext);
        bool done = false;
        auto sent = c.chat().sendMessage(m, nullptr,
                                         [&](const std::shared_ptr<im::Message>&, const im::OptionalError&) { done = true; });
        platform::RunLoop::main().runUntil([&] { return done; }, 20);
        return sent;
    }
    // Sends the lines, then waits for `marker` in what follows, asking for
    // the screen again while it has not shown (a reply may come after the
    // lines' own outline on a loaded machine); what came since the lines.
    std::string step(ProgramSession& program, const std::vector<std::string>& lines, const std::string& marker) {
        const std::size_t from = program.output().size();
        for (const auto& line : lines) program.send(line);
        for (int asked = 0; asked < 120; ++asked) {
            if (program.waitFor(marker, from, 0.25)) return program.output().substr(from);
            program.send("screen");
        }
        ADD_FAILURE() << marker << "\n---\n" << program.output().substr(from);
        return program.output().substr(from);
    }

    // The latest whole outline of `screenClass`, asked for anew.
    std::string currentScreen(ProgramSession& program, const std::string& screenClass) {
        const std::string marker = "screen (" + screenClass + ")";
        step(program, {"screen"}, marker);
        program.waitFor("\x01never", program.output().size(), 0.5);  // the rest of the outline
        const std::string out = program.output();
        const auto at = out.rfind(marker);
        return at == std::string::npos ? std::string() : out.substr(at);
    }

    SandboxHome homeB;
};

TEST_F(SandboxMessageHomeConsole, TheFirstResidentsMessagesGroupsAndARecall) {
    const std::string shot = home.file("messages.png");
    ProgramSession program(home);
    ASSERT_TRUE(program.started());
    step(program, {"wait 1", "scroll v1 320 0", "scroll v1 320 0", "tap b1", "wait 1", "screen"},
         "(KQ_MainGuideViewController)");
    step(program, {"type f1 10001", "type f2 vimbo-1001", "tap 登录", "wait 2", "back", "screen"},
         "(KQ_MainSlideViewController)");
    step(program, {"tap 城市服务", "wait 1", "screen"}, "朋友群");
    step(program, {"tap 朋友群", "wait 2", "screen"}, "有人@我");
    std::string list = currentScreen(program, "KQ_VMessageViewController");
    EXPECT_TRUE(contains(list, "screen (KQ_VMessageViewController)")) << list;
    for (const char* row : {"\"通讯录\"", "\"新朋友\"", "\"群聊\"", "\"远哥\"", "\"邻里互助群\"", "\"周末徒步群\""})
        EXPECT_TRUE(contains(list, row)) << row << "\n" << list;
    EXPECT_TRUE(contains(list, "\"@林晓 明天上午停水，记得储水\" \"有人@我\"")) << list;
    EXPECT_TRUE(contains(list, "\"六点在老地方见\" \"")) << list;  // with its unread badge
    step(program, {"shot " + shot}, "> shot");
    program.waitFor("\n", program.output().size(), 2);

    // The second resident's chat, titled by the remark.
    std::string chat = step(program, {"tap 远哥", "wait 2", "screen"}, "(KQ_ChatViewController)");
    EXPECT_TRUE(contains(chat, "label \"远哥\"")) << chat;
    step(program, {"back", "wait 1", "screen"}, "(KQ_VMessageViewController)");

    // Deleting a row.
    step(program, {"delete 周末徒步群", "wait 1"}, "> delete");
    list = currentScreen(program, "KQ_VMessageViewController");
    EXPECT_FALSE(contains(list, "\"周末徒步群\"")) << list;
    EXPECT_TRUE(contains(list, "\"邻里互助群\"")) << list;

    // The group list, its search by subject and the result's chat.
    step(program, {"tap 群聊", "wait 1"}, "(KQ_GroupListViewController)");
    const std::string groups = currentScreen(program, "KQ_GroupListViewController");
    EXPECT_TRUE(contains(groups, "\"邻里互助群\"") && contains(groups, "\"周末徒步群\"")) << groups;
    EXPECT_TRUE(contains(groups, "[f1] search bar \"\" placeholder \"搜索\"")) << groups;
    // The answer comes from the search queue: wait for the result row.
    step(program, {"type f1 徒步", "wait 1", "screen"}, "        0.0 \"周末徒步群\"");
    const std::string found = currentScreen(program, "KQ_GroupListViewController");
    // The results lie over the list in a table of their own.
    EXPECT_TRUE(contains(found, "[t2] table\n      section 0\n        0.0 \"周末徒步群\"")) << found;
    EXPECT_FALSE(contains(after(found, "[t2] table"), "邻里互助群")) << found;
    chat = step(program, {"select t2 0 0", "wait 2", "screen"}, "(KQ_ChatViewController)");
    EXPECT_TRUE(contains(chat, "周六早上八点在公园东门集合")) << chat;
    // The chat goes back to the message home below it.
    step(program, {"back", "wait 1", "screen"}, "(KQ_VMessageViewController)");

    // The second resident sends and recalls while the list shows.
    auto second = secondResident();
    const auto wrong = sendAs(*second, "10001", im::MessageBody::text("这句说错了"));
    ASSERT_TRUE(wrong);
    step(program, {"wait 1", "screen"}, "这句说错了");
    sendAs(*second, "10001", im::MessageBody::command("withdraw"),
           Value::object({{"command", "withdraw"}, {"messageId", wrong->messageId()}, {"uuid", "10002"}}));
    step(program, {"wait 1", "screen"}, "\"远哥\" \"");
    std::string shown;
    for (int i = 0; i < 40; ++i) {
        shown = currentScreen(program, "KQ_VMessageViewController");
        if (!contains(shown, "这句说错了")) break;
    }
    EXPECT_FALSE(contains(shown, "这句说错了")) << shown;
    EXPECT_TRUE(contains(shown, "\"六点在老地方见\"")) << shown;
    step(program, {"tap 远哥", "wait 2"}, "(KQ_ChatViewController)");
    chat = currentScreen(program, "KQ_ChatViewController");
    EXPECT_TRUE(contains(chat, "六点在老地方见")) << chat;
    EXPECT_FALSE(contains(chat, "这句说错了")) << chat;
    EXPECT_TRUE(std::filesystem::exists(shot));
    program.send("quit");
    EXPECT_EQ(program.finish(30), 0);
    second.reset();
}

}  // namespace
