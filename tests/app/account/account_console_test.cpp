// The account roads through the built program's console, as a new user
// tries them against the local sandbox: the password reset of a sample
// resident followed by a login with the new password, and a registration
// that ends in the logged-in frame. Each runs on a fresh home; the SMS codes
// are read where the sandbox delivers them, its log.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <mutex>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "platform/bundle/bundle.h"
#include "platform/log/log.h"
#include "sandbox/core/database.h"
#include "tests/support/program_pipe.h"
#include "tests/support/program_session.h"
#include "tests/support/sandbox_home.h"
#include "tests/support/sandbox_server.h"

namespace {

namespace fs = std::filesystem;

// The sandbox runs in this process: its log comes here.
class SandboxLog : public platform::LogSink {
public:
    void write(const platform::LogRecord& record) override {
        std::lock_guard lock(mutex_);
        lines_.push_back(record.message);
    }
    // The code the sandbox last sent to the number, waiting for it a while.
    std::optional<std::string> codeFor(const std::string& phone) {
        const std::regex sent("SMS to " + phone + ": verification code ([0-9]+)");
        for (int tries = 0; tries < 500; ++tries) {
            {
                std::lock_guard lock(mutex_);
                for (auto line = lines_.rbegin(); line != lines_.rend(); ++line) {
                    std::smatch match;
                    if (std::regex_search(*line, match, sent)) return match[1].str();
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return std::nullopt;
    }

private:
    std::mutex mutex_;
    std::vector<std::string> lines_;
};

class AccountConsole : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fs::exists(programPath())) << "build the Vimbo target first: " << programPath();
        ASSERT_TRUE(server.started());
        ASSERT_TRUE(home.write("settings.json", server.settingsJSON()));
    }

    // Sends the lines, then waits for `marker` in what follows, asking for
    // the screen again while it has not shown: a reply may come after the
    // lines' own outline on a loaded machine.
    void step(ProgramSession& program, const std::vector<std::string>& lines, const std::string& marker) {
        const std::size_t from = program.output().size();
        for (const auto& line : lines) program.send(line);
        for (int asked = 0; asked < 120; ++asked) {
            if (program.waitFor(marker, from, 0.25)) return;
            program.send("screen");
        }
        FAIL() << marker << "\n---\n" << program.output();
    }
    void toEntryPage(ProgramSession& program) {
        step(program, {"wait 1", "scroll v1 320 0", "scroll v1 320 0", "tap b1", "wait 1", "screen"},
             "(KQ_MainGuideViewController)");
    }

    SandboxHome home;
    SandboxServer server;
    std::shared_ptr<SandboxLog> log = std::make_shared<SandboxLog>();
    platform::LogSinkGuard guard = platform::installLogSink(log);
};

TEST_F(AccountConsole, AResidentResetsThePasswordAndLogsInWithTheNewOne) {
    ProgramSession program(home);
    ASSERT_TRUE(program.started());
    toEntryPage(program);
    step(program, {"tap 重置密码", "wait 1", "screen"}, "(KQ_RetrievePasswordPhoneViewController)");
    step(program, {"type f1 13800000001", "tap 下一步", "wait 2", "screen"},
         "(KQ_RetrievePasswordNumIdentifyingViewController)");
    const auto code = log->codeFor("13800000001");
    ASSERT_TRUE(code);
    step(program, {"type f1 " + *code, "tap 下一步", "wait 2", "screen"}, "(KQ_RetrievePasswordViewController)");
    step(program, {"type f1 n3w-pass", "type f2 n3w-pass", "tap 完成", "wait 0.3", "screen"}, "重置成功");
    step(program, {"wait 1", "screen"}, "(KQ_MainGuideViewController)");
    step(program, {"type f1 13800000001", "type f2 n3w-pass", "tap 登录", "wait 3", "screen"},
         "(KQ_CitySelectionViewController)");
    // A resident without a region meets the region chooser over the home
    // page; back takes the whole city.
    step(program, {"back", "wait 1", "screen"}, "(KQ_MainSlideViewController)");
    EXPECT_EQ(program.finish(), 0) << program.output();
    // The typed password shows only where the script's lines are echoed.
    const std::string out = program.output();
    std::size_t shown = 0;
    for (auto at = out.find("n3w-pass"); at != std::string::npos; at = out.find("n3w-pass", at + 1)) ++shown;
    EXPECT_EQ(shown, 3u) << out;
}

TEST_F(AccountConsole, ANewResidentRegistersAndReachesTheLoggedInFrame) {
    // The program as "com.morvane.vimboApp": the shipped resources with an
    // Info.json of that identifier.
    const fs::path shipped = fs::path(platform::Bundle::main().resourcePath());
    ASSERT_TRUE(fs::exists(shipped / "Info.json")) << shipped;
    const fs::path resources = home.file("resources");
    fs::create_directories(resources);
    for (const auto& entry : fs::directory_iterator(shipped))
        if (entry.path().filename() != "Info.json") fs::create_symlink(entry.path(), resources / entry.path().filename());
    ASSERT_TRUE(home.write("resources/Info.json",
                           R"({"CFBundleIdentifier":"com.morvane.vimboApp","CFBundleName":"Vimbo",)"
                           R"("CFBundleShortVersionString":"1.0.0","CFBundleDevelopmentRegion":"zh-Hans"})"));

    const std::string phone = "13900000002";
    ProgramSession program(home, {{"VIMBO_RESOURCES", resources.string()}});
    ASSERT_TRUE(program.started());
    toEntryPage(program);
    step(program, {"tap 注册", "wait 1", "screen"}, "(KQ_RegisterViewController)");
    step(program, {"type f1 " + phone, "tap 下一步", "wait 2", "screen"}, "(KQ_MobilenNumIdentifyingViewController)");
    const auto code = log->codeFor(phone);
    ASSERT_TRUE(code);
    step(program, {"type f1 " + *code, "tap 下一步", "wait 2", "screen"}, "(KQ_RegisterPasswordViewController)");
    program.send("type f1 abc12345");
    program.send("tap 完成");
    step(program, {"wait 3", "screen"}, "(KQ_CitySelectionViewController)");
    step(program, {"back", "wait 1", "screen"}, "(KQ_MainSlideViewController)");
    // The sandbox made the city account with its messaging account, which the
    // program signed in to through the sandbox's messaging server.
    EXPECT_TRUE(server.sandbox().database().scalar("SELECT account FROM residents WHERE phone = ?", {phone}));
    EXPECT_EQ(program.finish(), 0) << program.output();
    const std::string out = program.output();
    EXPECT_NE(out.find("field \"139 0000 0002\""), std::string::npos) << out;
    EXPECT_NE(out.find("operate=saveuser"), std::string::npos) << out;
    EXPECT_NE(out.find("model.mobiletype=3"), std::string::npos) << out;
}

}  // namespace
