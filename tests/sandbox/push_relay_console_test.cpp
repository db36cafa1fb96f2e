// Pushes from the sandbox as a new user tries them: the first resident logs
// in on the built program; `vimbo-sandbox --push` queues a rental result for
// the account, and the running program's router gets it. The program quits,
// another push is queued, and the next start gets that one, once.
#include <cstdio>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "tests/sandbox/console_steps.h"
#include "sandbox/core/database.h"
#include "tests/sandbox/sandbox_console_fixture.h"
#include "tests/support/program_session.h"

namespace {

class SandboxPushConsole : public SandboxConsoleFixture {
protected:
    // Runs `vimbo-sandbox --data DIR --push ACCOUNT msg_type_9 CONTENT`; its output.
    std::string queuePush(const std::string& content, const std::string& account = "10001") {
        const std::string command = "'" + sandboxProgramPath() + "' --data '" + server.dataDir() + "' --push " +
                                    account + " msg_type_9 '" + content + "' 2>&1";
        FILE* pipe = ::popen(command.c_str(), "r");
        if (!pipe) return {};
        std::string out;
        char buffer[512];
        while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
        ::pclose(pipe);
        return out;
    }
    static size_t count(const std::string& text, const std::string& part) {
        size_t found = 0;
        for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++found;
        return found;
    }
    long long waiting() {
        return std::stoll(server.sandbox().database().scalar("SELECT count(*) FROM push_queue").value_or("-1"));
    }
};

TEST_F(SandboxPushConsole, APushReachesTheRunningProgramAndOneQueuedWhileItIsAwayArrivesAtItsNextStartOnce) {
    ASSERT_TRUE(std::filesystem::exists(sandboxProgramPath())) << sandboxProgramPath();
    {
        ProgramSession program(home);
        ASSERT_TRUE(program.started());
        consoleLogIn(program, "10001", "vimbo-1001");
        const size_t from = program.output().size();
        EXPECT_TRUE(contains(queuePush(R"({"zuche_site_name":"东门站","tariff":"1.5"})"), "push queued for 1 device"));
        const auto routed = program.waitFor("tuisong=", from, 10);
        ASSERT_TRUE(routed) << program.output().substr(from);
        EXPECT_TRUE(program.waitFor("东门站", *routed, 1)) << program.output().substr(from);
        program.send("quit");
        EXPECT_EQ(program.finish(), 0);
    }

    EXPECT_TRUE(contains(queuePush("whileaway"), "push queued for 1 device"));
    ProgramSession program(home);
    ASSERT_TRUE(program.started());
    EXPECT_TRUE(program.waitFor("tuisong=whileaway", 0, 20)) << program.output();
    // Confirmed: the relay holds nothing that could come again.
    for (int i = 0; i < 100 && waiting() != 0; ++i) program.waitFor("\x01never", 0, 0.05);
    EXPECT_EQ(waiting(), 0);
    program.send("quit");
    EXPECT_EQ(program.finish(), 0);
    EXPECT_EQ(count(program.output(), "tuisong=whileaway"), 1u);
    EXPECT_FALSE(contains(program.output(), "东门站")) << "the first push came once";
    EXPECT_TRUE(contains(queuePush("x", "10003"), "has not signed in on any device")) << "10003 never signed in";
}

}  // namespace
