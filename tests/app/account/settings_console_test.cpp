// The account settings through the built program's console, as a new user
// tries them against the local sandbox: the profile's nickname, sex and
// avatar, a password change, the logout, and a login with the new password
// that brings the new name and avatar back.
#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "platform/log/log.h"
#include "platform/net/http_client.h"
#include "platform/ui/image.h"
#include "sandbox/core/database.h"
#include "tests/support/program_pipe.h"
#include "tests/support/program_session.h"
#include "tests/support/sandbox_home.h"
#include "tests/support/sandbox_server.h"

namespace {

namespace fs = std::filesystem;

// The sandbox runs in this process: its log comes here.
class SettingsSandboxLog : public platform::LogSink {
public:
    void write(const platform::LogRecord& record) override {
        std::lock_guard lock(mutex_);
        lines_.push_back(record.message);
    }
    std::vector<std::string> lines() {
        std::lock_guard lock(mutex_);
        return lines_;
    }

private:
    std::mutex mutex_;
    std::vector<std::string> lines_;
};

class SettingsConsole : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fs::exists(programPath())) << "build the Vimbo target first: " << programPath();
        ASSERT_TRUE(server.started());
        ASSERT_TRUE(home.write("settings.json", server.settingsJSON()));
        auto picture = ui::Image::fromColor(ui::Color::rgb(20, 160, 90), {800, 1000});
        auto png = picture->pngData();
        ASSERT_TRUE(png);
        ASSERT_TRUE(home.write("avatar.png", std::string(png->begin(), png->end())));
    }
    void step(ProgramSession& program, const std::vector<std::string>& lines, const std::string& marker) {
        const std::size_t from = program.output().size();
        for (const auto& line : lines) program.send(line);
        ASSERT_TRUE(program.waitFor(marker, from, 30)) << marker << "\n---\n" << program.output().substr(from);
    }
    void logIn(ProgramSession& program, const std::string& password, bool firstTime) {
        step(program,
             {"type f1 10001", "type f2 " + password, "tap 登录", "wait 3", "screen"},
             firstTime ? "(KQ_CitySelectionViewController)" : "(KQ_MainSlideViewController)");
        if (firstTime) step(program, {"back", "wait 1", "screen"}, "(KQ_MainSlideViewController)");
    }

    SandboxHome home;
    SandboxServer server;
    std::shared_ptr<SettingsSandboxLog> log = std::make_shared<SettingsSandboxLog>();
    platform::LogSinkGuard guard = platform::installLogSink(log);
};

TEST_F(SettingsConsole, AResidentEditsTheProfileChangesThePasswordAndLogsInAgain) {
    ProgramSession program(home);
    ASSERT_TRUE(program.started());
    step(program, {"wait 1", "scroll v1 320 0", "scroll v1 320 0", "tap b1", "wait 1", "screen"},
         "(KQ_MainGuideViewController)");
    logIn(program, "vimbo-1001", true);

    step(program, {"open 个人资料", "wait 1", "screen"}, "(KQ_UserInfoViewController)");
    step(program, {"tap 昵称", "wait 1", "screen"}, "(KQ_SettingUserInfoTextFieldViewController)");
    step(program, {"clear f1", "type f1 晓晓", "tap 保存", "wait 2", "screen"}, "\"晓晓\"");
    step(program, {"tap 性别", "wait 1", "tap 女", "wait 2", "screen"}, "\"女\"");
    step(program, {"tap 头像", "wait 1", "alert 从相册中选取", "wait 1", "pick " + home.file("avatar.png"), "wait 1",
                   "screen"},
         "(VPImageCropperViewController)");
    step(program, {"tap 确定", "wait 3", "screen"}, "(KQ_UserInfoViewController)");
    ASSERT_TRUE(program.waitFor("updateuserinfo", 0, 10));

    step(program, {"back", "wait 1", "open 设置", "wait 1", "screen"}, "(KQ_SettingViewController)");
    // The change's request carries the number alone: the sandbox takes it
    // only once the number's SMS code was checked (here as another device would).
    for (const auto& [operation, fields] :
         {std::pair{"/city/city/kqmuser.cw?operate=getcode", std::vector<platform::FormField>{{"model.user_phone", "13800000001"}}},
          std::pair{"/city/vurizado/mobile/wapuser.cw?operate=regcode",
                    std::vector<platform::FormField>{{"model.phone", "13800000001"}, {"model.remark", "123456"}}}}) {
        auto result = platform::HttpClient::sendSync(platform::HttpRequest::postForm(server.address() + operation, fields));
        ASSERT_TRUE(result.response && result.response->status == 200) << operation;
    }
    step(program, {"tap 修改密码", "wait 1", "screen"}, "(KQ_SettingPassWordViewController)");
    step(program, {"type f1 vimbo-1001", "type f2 n3wPass1", "type f3 n3wPass1", "tap 完成", "wait 0.5", "screen"},
         "修改成功");
    step(program, {"wait 2", "tap 退出登录", "wait 3", "screen"}, "(KQ_MainGuideViewController)");

    // Signing in again with the new password brings the new name and avatar.
    step(program, {"wait 1", "screen"}, "(KQ_MainGuideViewController)");
    logIn(program, "n3wPass1", false);
    step(program, {"open 个人资料", "wait 2", "screen"}, "\"晓晓\"");
    EXPECT_EQ(program.finish(), 0);

    // The sandbox kept them.
    auto row = server.sandbox().database().query("SELECT name, sex, avatar FROM residents WHERE account = '10001'");
    ASSERT_EQ(row.size(), 1u);
    EXPECT_EQ(row[0][0], "晓晓");
    EXPECT_EQ(row[0][1], "2");
    const std::string avatar = row[0][2].value_or("");
    EXPECT_TRUE(avatar.starts_with("/upload/")) << avatar;
    // The profile after the second login fetched the new avatar.
    const auto lines = log->lines();
    std::size_t lastLogin = 0;
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].find("operate=kqmlogin") != std::string::npos) lastLogin = i;
    bool fetched = false;
    for (std::size_t i = lastLogin; i < lines.size(); ++i)
        fetched = fetched || lines[i].find("GET /city" + avatar) != std::string::npos;
    EXPECT_TRUE(fetched);
}

}  // namespace
