// The built program against a sandbox, as a new user meets the wallet: the
// personal hub's balance and cards of the first resident; after signing out,
// the second resident's wallet opened on the way with nothing of the first's;
// and the real-name form with his name, identity number and card.
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/log/log.h"
#include "platform/log/memory_log_sink.h"
#include "platform/store/atomic_file.h"
#include "sandbox/core/database.h"
#include "sandbox/core/residents.h"
#include "tests/sandbox/console_steps.h"
#include "tests/sandbox/sandbox_console_fixture.h"

namespace {

using SandboxWalletConsole = SandboxConsoleFixture;

// What the program's user defaults hold under a key, as written to its home.
std::string storedDefault(const SandboxHome& home, const std::string& key) {
    for (const auto& entry : std::filesystem::directory_iterator(home.file("Library/Preferences")))
        if (auto values = platform::Value::parseJSON(platform::readFile(entry.path().string()).value_or("")))
            if ((*values)[key].isString()) return (*values)[key].text();
    return "(none)";
}

TEST_F(SandboxWalletConsole, TheHubShowsEachResidentsOwnWalletAndTheRealNameFormStoresTheFlag) {
    auto log = std::make_shared<platform::MemoryLogSink>();
    auto guard = platform::installLogSink(log);
    auto& db = server.sandbox().database();
    const auto zhou = sandbox::residentByAccount(db, "10002");
    ASSERT_TRUE(zhou);
    ProgramSession program(home);
    ASSERT_TRUE(program.started());
    consoleLogIn(program, "10001", "vimbo-1001");
    const std::string lin =
        consoleStep(program, {"tap 我的生活", "wait 2", "tap 我的钱包", "wait 1", "screen"}, "1286.50元");
    EXPECT_TRUE(contains(lin, "2张")) << lin;

    // 周远 signs in on the same device: his wallet opened on the way, nothing of hers.
    consoleStep(program, {"open 设置", "wait 1", "tap 退出登录", "wait 2", "screen"}, "(KQ_MainGuideViewController)");
    consoleStep(program, {"type f1 10002", "type f2 vimbo-1002", "tap 登录", "wait 2", "screen"},
                "(KQ_MainSlideViewController)");
    const std::string zhouHub =
        consoleStep(program, {"tap 我的生活", "wait 2", "tap 我的钱包", "wait 1", "screen"}, "0张");
    EXPECT_TRUE(contains(zhouHub, "0.00元")) << zhouHub;
    EXPECT_FALSE(contains(zhouHub, "1286.50")) << zhouHub;
    EXPECT_TRUE(log->contains("wallet account opened for 10002"));

    // The real-name form: his name, identity number and card; nothing shows.
    consoleStep(program, {"open 实名认证", "wait 1", "screen"}, "请输入银行卡号");
    const std::string after = consoleStep(program,
                                          {"type f1 周远", "type f2 " + sandbox::residentIdCard(*zhou),
                                           "type f3 6228480010003333", "tap 下一步", "wait 2", "screen"},
                                          "(RZVC)");
    EXPECT_FALSE(contains(after, "alert")) << after;
    program.send("quit");
    EXPECT_EQ(program.finish(30), 0);
    EXPECT_EQ(storedDefault(home, "authFlag"), "00");
    EXPECT_EQ(db.scalar("SELECT auth_flag FROM residents WHERE account = '10002'"), "00");
}

}  // namespace
