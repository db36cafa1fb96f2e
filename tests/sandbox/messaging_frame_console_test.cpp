// The messaging frame as a new user tries it against the sandbox: the first
// resident logs in and opens "messaging-frame" (the conversations tab with
// its badge); the second resident, signed in on the sandbox's messaging
// server from the test, plays the other phone: its message shows on the
// conversations tab. The first resident sets the
// night's quiet hours in the push options and saves. The second resident
// rings with a video call: the first answers, both can talk, the time
// counts (a screenshot), the caller hangs up and the chat shows "通话结束";
// a second call rejected leaves "拒接通话". On a fresh phone the
// messaging-only login registers a new account and logs in.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/messaging/call_session.h"
#include "platform/messaging/client.h"
#include "platform/messaging/message.h"
#include "platform/messaging/message_body.h"
#include "platform/messaging/socket_transport.h"
#include "platform/runtime/run_loop.h"
#include "tests/sandbox/console_steps.h"
#include "tests/sandbox/sandbox_console_fixture.h"
#include "tests/support/program_session.h"

namespace im = platform::im;
using platform::Value;

namespace {

class SandboxMessagingFrameConsole : public SandboxConsoleFixture {
protected:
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
    static std::string step(ProgramSession& program, const std::vector<std::string>& lines, const std::string& marker) {
        return consoleStep(program, lines, marker);
    }
    static void logIn(ProgramSession& program) { consoleLogIn(program, "10001", "vimbo-1001"); }

    SandboxHome homeB;
    SandboxHome homeC;
};

TEST_F(SandboxMessagingFrameConsole, MessagesPushOptionsAndAVideoCall) {
    const std::string shot = home.file("call.png");
    ProgramSession program(home);
    ASSERT_TRUE(program.started());
    logIn(program);
    step(program, {"open messaging-frame", "wait 1", "screen"}, "(KQ_ChatListViewController)");

    auto second = secondResident();
    // A message from the second resident shows on the conversations tab.
    second->chat().sendMessage(im::Message::create("10001", {im::MessageBody::text("今晚七点楼下见")}));
    const std::string list = step(program, {"wait 1", "screen"}, "今晚七点楼下见");
    EXPECT_TRUE(contains(list, "(KQ_ChatListViewController)")) << list;
    // The push options: the night's quiet hours, saved.
    step(program, {"tap 设置", "wait 1", "screen"}, "消息推送设置");
    step(program, {"tap 消息推送设置", "wait 1", "screen"}, "(KQ_PushNotificationViewController)");
    step(program, {"tap 只在夜间开启（22:00 - 7:00）", "tap 保存", "wait 1", "screen"}, "退出登录（10001）");
    // The night shows as the choice when the page opens again.
    const std::string page = step(program, {"tap 消息推送设置", "wait 1", "screen"}, "(KQ_PushNotificationViewController)");
    EXPECT_TRUE(contains(page, "\"只在夜间开启（22:00 - 7:00）\" ✓")) << page;
    step(program, {"back", "wait 1", "tap 会话", "wait 1", "screen"}, "(KQ_ChatListViewController)");

    // The second resident rings with a video call.
    auto call = second->calls().startCall("10001", im::CallType::Video, 50);
    ASSERT_TRUE(call.session);
    step(program, {"wait 1", "screen"}, "等待接听...");
    step(program, {"tap 接听", "wait 1", "screen"}, "可以通话了...");
    platform::RunLoop::main().runUntil([&] { return call.session->state() == im::CallState::Accepted; }, 20);
    EXPECT_EQ(call.session->state(), im::CallState::Accepted);
    step(program, {"wait 2", "screen"}, "00:");
    step(program, {"shot " + shot}, "> shot");
    program.waitFor("\n", program.output().size(), 2);
    second->calls().endCall(call.session->sessionId(), im::CallEndReason::Hangup);
    step(program, {"wait 1", "screen"}, "(KQ_ChatListViewController)");
    step(program, {"open chat 10002", "wait 2", "screen"}, "通话结束");
    step(program, {"back", "wait 1", "screen"}, "(KQ_ChatListViewController)");

    // A second call, rejected.
    auto again = second->calls().startCall("10001", im::CallType::Voice, 50);
    ASSERT_TRUE(again.session);
    step(program, {"wait 1", "screen"}, "等待接听...");
    step(program, {"tap 拒接", "wait 1", "screen"}, "(KQ_ChatListViewController)");
    platform::RunLoop::main().runUntil([&] { return again.session->state() == im::CallState::Disconnected; }, 20);
    EXPECT_EQ(again.session->endReason(), im::CallEndReason::Reject);
    step(program, {"open chat 10002", "wait 2", "screen"}, "拒接通话");
    EXPECT_TRUE(std::filesystem::exists(shot));
    program.send("quit");
    EXPECT_EQ(program.finish(30), 0);
    second.reset();
}

TEST_F(SandboxMessagingFrameConsole, TheMessagingLoginRegistersAndLogsIn) {
    ProgramSession program(home);
    ASSERT_TRUE(program.started());
    logIn(program);
    step(program, {"open messaging-login", "wait 1", "screen"}, "(LoginViewController)");
    step(program, {"type f1 居民", "type f2 pw-2026", "tap 注册", "wait 1", "screen"}, "账号不支持纯中文");
    step(program, {"alert 0", "clear f1", "type f1 newcomer7", "type f2 pw-2026", "tap 注册", "wait 2", "screen"},
         "注册成功，请登录");
    step(program, {"alert 0", "type f2 pw-2026", "tap 登录", "wait 3", "screen"}, "(KQ_MainSlideViewController)");
    program.send("quit");
    EXPECT_EQ(program.finish(30), 0);
}

}  // namespace
