// Two programs, each with a home of its own, chat through one messaging
// server on loopback, driven through their consoles as scripts would.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <future>
#include <optional>
#include <string>

#include "platform/messaging/hub.h"
#include "sandbox/messaging/messaging_server.h"
#include "sandbox/messaging/sqlite_hub_store.h"
#include "tests/support/fake_http_server.h"
#include "tests/support/main_loop_fixture.h"
#include "tests/support/sandbox_home.h"

namespace im = platform::im;

namespace {

std::string programPath() {
    std::error_code error;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return {};
    return (self.parent_path() / ".." / "app" / "Vimbo").lexically_normal().string();
}

// Runs the program in `home` with the script on its input; its output, or
// nullopt when it could not be started or did not end well.
std::optional<std::string> runProgram(const SandboxHome& home, const std::string& script) {
    const std::string scriptPath = home.file("script.txt");
    if (!home.write("script.txt", script)) return std::nullopt;
    const std::string command = "timeout 90 '" + programPath() + "' --home '" + home.path() + "' < '" + scriptPath + "' 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return std::nullopt;
    std::string output;
    std::array<char, 4096> buffer{};
    while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) output.append(buffer.data(), n);
    if (::pclose(pipe) != 0) return std::nullopt;
    return output;
}

// From the first-run pages to the logged-in frame.
std::string loginScript(const std::string& account) {
    return "wait 1\n"
           "scroll v1 320 0\n"
           "scroll v1 320 0\n"
           "tap b1\n"
           "wait 1\n"
           "type f1 " + account + "\n"
           "type f2 city-pw\n"
           "tap 登录\n"
           "wait 3\n";
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

}  // namespace

class ConsoleMessagingTest : public MainLoopTest {
protected:
    void SetUp() override {
        MainLoopTest::SetUp();
        // The city server names each resident's messaging account, as the
        // operator's does.
        city_.route("POST", "/city/city/kqmuser.cw", [](const FakeHttpRequest& request) {
            std::string account = request.formField("model.user_account").value_or("");
            return FakeHttpReply::json(R"({"result":"0","model.pkid":")" + account + R"(","model.user_account":")" + account +
                                       R"(","model.user_phone":"13800000001","model.hxusername":")" + account +
                                       R"(","model.hxuserpasswd":"im-)" + account + R"(","model.token":"t-)" + account +
                                       R"(","model.version":"1.0.0","model.lowestversionno":"1.0.0"})");
        });
        city_.route("POST", "/city/city/kqmuserlink.cw", FakeHttpReply::json(R"({"result":"1"})"));
        identity_.route("POST", "/ca/user/info", FakeHttpReply::json(R"({"data":{"authFlag":"0"}})"));
        startServer(0);
        for (const char* account : {"10001", "10002"})
            ASSERT_FALSE(hub_->registerAccount(account, std::string("im-") + account));
    }
    void TearDown() override {
        server_.reset();
        MainLoopTest::TearDown();
    }

    void startServer(int port) {
        std::string error;
        auto store = sandbox::SqliteHubStore::open(data_.file("sandbox.sqlite"), &error);
        ASSERT_TRUE(store) << error;
        hub_ = im::Hub::create(store, &error);
        ASSERT_TRUE(hub_) << error;
        sandbox::MessagingServer::Options options;
        options.port = port;
        server_ = sandbox::MessagingServer::start(hub_, options, &error);
        ASSERT_TRUE(server_) << error;
    }

    // A fresh home whose settings point at the servers.
    std::unique_ptr<SandboxHome> home() {
        auto h = std::make_unique<SandboxHome>();
        EXPECT_TRUE(h->write("settings.json", "{\"cityServerBase\": \"" + city_.baseUrl() + "/city\", \"identityServiceBase\": \"" +
                                                  identity_.baseUrl() + "/ca\", \"messagingServerAddress\": \"127.0.0.1:" +
                                                  std::to_string(server_->port()) + "\"}"));
        return h;
    }

    SandboxHome data_;
    FakeHttpServer city_, identity_;
    std::shared_ptr<im::Hub> hub_;
    std::unique_ptr<sandbox::MessagingServer> server_;
};

TEST_F(ConsoleMessagingTest, TwoProgramsChatAndAMessageWaitsForItsReceiver) {
    ASSERT_TRUE(std::filesystem::exists(programPath())) << "build the Vimbo target first: " << programPath();

    // Both signed in: the message arrives while the receiver runs.
    auto homeB = home();
    auto receiver = std::async(std::launch::async, [&] {
        return runProgram(*homeB, loginScript("10002") + "wait 20\nim messages 10001\nquit\n");
    });
    ASSERT_TRUE(runUntil([&] { return hub_->isOnline("10002"); }, 60)) << "the receiver did not sign in";
    auto homeA = home();
    auto sender = runProgram(*homeA, loginScript("10001") + "im send 10002 hello over loopback\nwait 2\nquit\n");
    ASSERT_TRUE(sender);
    EXPECT_TRUE(contains(*sender, "im: sending to 10002")) << *sender;
    auto received = receiver.get();
    ASSERT_TRUE(received);
    EXPECT_TRUE(contains(*received, "im: 10001: hello over loopback")) << *received;

    // The receiver is away; the server is restarted between the message and
    // its next login, and keeps both the accounts and the message.
    auto homeA2 = home();
    sender = runProgram(*homeA2, loginScript("10001") + "im send 10002 while you were away\nwait 2\nquit\n");
    ASSERT_TRUE(sender);
    ASSERT_TRUE(runUntil([&] { return hub_->pendingCount("10002") == 1; }, 10));
    server_.reset();
    hub_.reset();
    startServer(0);
    auto homeB2 = home();
    received = runProgram(*homeB2, loginScript("10002") + "wait 1\nim messages 10001\nquit\n");
    ASSERT_TRUE(received);
    EXPECT_TRUE(contains(*received, "im: 10001: while you were away")) << *received;
    EXPECT_FALSE(contains(*received, "hello over loopback")) << "a fresh home holds only what came at this login";
}
