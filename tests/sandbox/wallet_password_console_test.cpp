// The built program against a sandbox, as new users meet the wallet home and
// the payment password: 林晓 opens "云支付" and "我的财富", changes her
// password, then recovers it with her verified card; 赵一鸣, who has no card,
// recovers his by the SMS code; 周远 sets his first one with "激活".
#include <cstdlib>
#include <memory>
#include <span>
#include <string>

#include <gtest/gtest.h>

#include "platform/image/bitmap.h"
#include "platform/image/png_codec.h"
#include "platform/log/log.h"
#include "platform/log/memory_log_sink.h"
#include "platform/store/atomic_file.h"
#include "sandbox/core/database.h"
#include "sandbox/core/residents.h"
#include "tests/sandbox/console_steps.h"
#include "tests/sandbox/sandbox_console_fixture.h"

namespace {

using SandboxWalletPasswordConsole = SandboxConsoleFixture;

// How many of the six password boxes of a screenshot show the filled-box
// picture (dark pixels near the box's middle).
int filledBoxesShown(const std::string& path) {
    const auto bytes = platform::readFile(path);
    if (!bytes) return -1;
    const auto shot = platform::decodePNG(
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()));
    if (!shot) return -1;
    const double scale = shot->width / 320.0;
    int filled = 0;
    for (int box = 0; box < 6; ++box) {
        // The entry view lies at (25, 60) below the 64-point bars; its boxes are 45 apart.
        const double cx = 25 + box * 45 + 22.5, cy = 64 + 60 + 23.75;
        int dark = 0;
        for (int y = static_cast<int>((cy - 8) * scale); y < static_cast<int>((cy + 8) * scale); ++y)
            for (int x = static_cast<int>((cx - 8) * scale); x < static_cast<int>((cx + 8) * scale); ++x) {
                const std::uint8_t* p = shot->pixel(x, y);
                dark += p[0] < 110 && p[1] < 110 && p[2] < 110;
            }
        filled += dark > 40;
    }
    return filled;
}

TEST_F(SandboxWalletPasswordConsole, ChangeRecoverByCardOrCodeAndActivate) {
    auto log = std::make_shared<platform::MemoryLogSink>();
    auto guard = platform::installLogSink(log);
    auto& db = server.sandbox().database();
    const auto lin = sandbox::residentByAccount(db, "10001");
    ASSERT_TRUE(lin);
    ProgramSession program(home);
    ASSERT_TRUE(program.started());
    consoleLogIn(program, "10001", "vimbo-1001");

    const std::string wallet = consoleStep(program, {"tap 云支付", "wait 2", "screen"}, "(ZodOze_mainVC)");
    for (const char* tile : {"扫一扫", "付款码", "我的财富", "缴  费"}) EXPECT_TRUE(contains(wallet, tile)) << wallet;
    const std::string account = consoleStep(program, {"tap 我的财富", "wait 2", "screen"}, "￥ 1286.50");
    EXPECT_FALSE(contains(account, "激活")) << account;

    // The settings icon, then the change: old password, new one twice.
    consoleStep(program, {"tap b2", "wait 1", "tap 修改支付密码", "wait 1", "screen"}, "输入旧密码");
    const std::string half = home.file("half.png");
    consoleStep(program, {"type f1 135", "shot " + half}, "wrote " + half);
    EXPECT_EQ(filledBoxesShown(half), 3) << "the six boxes do not show three filled";
    consoleStep(program, {"type f1 790", "wait 1", "screen"}, "输入新密码");
    consoleStep(program, {"type f1 246802", "wait 1", "screen"}, "确认密码");
    const std::string changed = consoleStep(program, {"type f1 246802"}, "hud \"支付密码修改成功\"");
    EXPECT_TRUE(contains(changed, "screen (ZodOze_setVC)")) << changed;

    // Forgotten: the verified card, its holder and her identity number.
    consoleStep(program, {"wait 3", "tap 忘记支付密码", "wait 1", "screen"}, "重新绑定银行卡找回");
    consoleStep(program, {"tap 维萨银行(6789)", "wait 1", "screen"}, "请输入卡号信息");
    consoleStep(program,
                {"type f1 6222021001106789", "type f2 林晓", "type f3 " + sandbox::residentIdCard(*lin), "tap 下一步",
                 "wait 2", "screen"},
                "输入新密码");
    consoleStep(program, {"type f1 135791", "wait 1", "screen"}, "确认密码");
    const std::string recovered = consoleStep(program, {"type f1 135791"}, "hud \"支付密码设置成功\"");
    EXPECT_TRUE(contains(recovered, "screen (ZodOze_setVC)")) << recovered;
    EXPECT_FALSE(log->contains(sandbox::residentIdCard(*lin)));

    // 周远 signs in on the same device: "激活" sets his first password and goes.
    consoleStep(program, {"wait 3", "open 设置", "wait 1", "tap 退出登录", "wait 2", "screen"},
                "(KQ_MainGuideViewController)");
    consoleStep(program, {"type f1 10002", "type f2 vimbo-1002", "tap 登录", "wait 2", "back", "screen"},
                "(KQ_MainSlideViewController)");
    consoleStep(program, {"tap 云支付", "wait 2", "tap 我的财富", "wait 2", "screen"}, "button \"激活\"");
    consoleStep(program, {"tap 激活", "wait 1", "type f1 808080", "wait 1", "screen"}, "确认密码");
    const std::string activated = consoleStep(program, {"type f1 808080"}, "hud \"支付密码设置成功\"");
    EXPECT_TRUE(contains(activated, "screen (Zodoze_AccountVC)")) << activated;
    EXPECT_FALSE(contains(activated.substr(activated.rfind("screen (Zodoze_AccountVC)")), "激活")) << activated;
    program.send("quit");
    EXPECT_EQ(program.finish(30), 0);

    // A second program as 赵一鸣, who has no card: the code by SMS.
    SandboxHome zhaoHome;
    ASSERT_TRUE(zhaoHome.write("settings.json", server.settingsJSON()));
    ProgramSession zhao(zhaoHome);
    ASSERT_TRUE(zhao.started());
    consoleLogIn(zhao, "10004", "vimbo-1004");
    consoleStep(zhao, {"open 密码设置", "wait 2", "tap 忘记支付密码", "wait 2", "screen"}, "重新发送验证码(");
    EXPECT_TRUE(log->contains("SMS to 13800000004: verification code 123456"));
    consoleStep(zhao, {"type f1 123456", "tap 确定", "wait 2", "screen"}, "输入新密码");
    consoleStep(zhao, {"type f1 864200", "wait 1", "screen"}, "确认密码");
    const std::string set = consoleStep(zhao, {"type f1 864200"}, "hud \"支付密码设置成功\"");
    EXPECT_TRUE(contains(set, "screen (ZodOze_setVC)")) << set;
    zhao.send("quit");
    EXPECT_EQ(zhao.finish(30), 0);
}

}  // namespace
