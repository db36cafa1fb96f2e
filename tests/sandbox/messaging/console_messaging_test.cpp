// Two programs, each with a home of its own, chat through the sandbox's
// messaging server, driven through their consoles as scripts would.
#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <memory>
#include <optional>
#include <string>

#include "platform/messaging/hub.h"
#include "tests/support/main_loop_fixture.h"
#include "tests/support/program_pipe.h"
#include "tests/support/sandbox_home.h"
#include "tests/support/sandbox_server.h"

namespace {

// From the first-run pages to the logged-in frame, as a sample resident.
std::string loginScript(const std::string& account, const std::string& password) {
    return "wait 1\n"
           "scroll v1 320 0\n"
           "scroll v1 320 0\n"
           "tap b1\n"
           "wait 1\n"
           "type f1 " + account + "\n"
           "type f2 " + password + "\n"
           "tap 登录\n"
           "wait 3\n"
           // A fresh home has no region: back takes the whole city in the chooser.
           "back\n"
           "wait 1\n";
}

// A run given time for the logins and the waits of these scripts.
ProgramRun longRun(int seconds) {
    ProgramRun run;
    run.limitSeconds = seconds;
    return run;
}


}  // namespace

class ConsoleMessagingTest : public MainLoopTest {
protected:
    void SetUp() override {
        MainLoopTest::SetUp();
        data_ = std::make_unique<SandboxHome>();
        server_ = std::make_unique<SandboxServer>(data_->file("sandbox"));
        ASSERT_TRUE(server_->started());
    }
    void TearDown() override {
        server_.reset();
        MainLoopTest::TearDown();
        data_.reset();
    }

    // Stops the sandbox and starts it again on the same data folder.
    void restart() {
        server_.reset();
        server_ = std::make_unique<SandboxServer>(data_->file("sandbox"));
        ASSERT_TRUE(server_->started());
    }

    platform::im::Hub& hub() { return *server_->sandbox().hub(); }

    // A fresh home whose settings point at the sandbox as it runs now.
    std::unique_ptr<SandboxHome> home() {
        auto h = std::make_unique<SandboxHome>();
        EXPECT_TRUE(h->write("settings.json", server_->settingsJSON()));
        return h;
    }

    std::unique_ptr<SandboxHome> data_;
    std::unique_ptr<SandboxServer> server_;
};

TEST_F(ConsoleMessagingTest, TwoProgramsChatAndAMessageWaitsForItsReceiver) {
    ASSERT_TRUE(std::filesystem::exists(programPath())) << "build the Vimbo target first: " << programPath();

    // Both signed in: the message arrives while the receiver runs.
    auto homeB = home();
    auto receiver = std::async(std::launch::async, [&] {
        return runProgram(*homeB, loginScript("10002", "vimbo-1002") + "wait 20\nim messages 10001\nquit\n", longRun(90));
    });
    ASSERT_TRUE(runUntil([&] { return hub().isOnline("10002"); }, 60)) << "the receiver did not sign in";
    auto homeA = home();
    auto sender = runProgram(*homeA, loginScript("10001", "vimbo-1001") + "im send 10002 hello over loopback\nwait 2\nquit\n", longRun(60));
    ASSERT_TRUE(sender);
    EXPECT_TRUE(contains(*sender, "im: sending to 10002")) << *sender;
    auto received = receiver.get();
    ASSERT_TRUE(received);
    EXPECT_TRUE(contains(*received, "im: 10001: hello over loopback")) << *received;

    // The receiver is away; the sandbox is restarted between the message and
    // its next login, and keeps both the accounts and the message.
    auto homeA2 = home();
    sender = runProgram(*homeA2, loginScript("10001", "vimbo-1001") + "im send 10002 while you were away\nwait 2\nquit\n", longRun(60));
    ASSERT_TRUE(sender);
    ASSERT_TRUE(runUntil([&] { return hub().pendingCount("10002") == 1; }, 10));
    restart();
    EXPECT_EQ(hub().pendingCount("10002"), 1u);
    auto homeB2 = home();
    received = runProgram(*homeB2, loginScript("10002", "vimbo-1002") + "wait 1\nim messages 10001\nquit\n", longRun(60));
    ASSERT_TRUE(received);
    EXPECT_TRUE(contains(*received, "(KQ_MainSlideViewController)")) << *received;
    EXPECT_TRUE(contains(*received, "im: 10001: while you were away")) << *received;
    EXPECT_FALSE(contains(*received, "hello over loopback")) << "a fresh home holds only what came at this login";
}
