// The built program against a sandbox with pages in the browser engine, as
// a new user meets the bank cards: 林晓 verifies her unverified card with
// the 1.01 payment on the cloud-pay page and recharges her balance (5000.01
// refused, then 100 paid: "充值成功", back on "账户余额"); 周远
// adds his card in two steps and unbinds it with a swipe.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/image/png_codec.h"
#include "platform/store/atomic_file.h"
#include "sandbox/core/database.h"
#include "sandbox/core/residents.h"
#include "sandbox/wallet/ledger.h"
#include "tests/sandbox/sandbox_console_fixture.h"

namespace {

using SandboxCardsConsole = SandboxConsoleFixture;

// The cloud-pay page paid with the prefilled card and the sample SMS code.
std::string payOnCloudPage(const std::string& card) {
    return "wait 3\n"
           "web tap " + card + "\n"
           "wait 1\n"
           "web type 短信验证码 123456\n"
           "web tap 支付\n"
           "wait 3\n";
}

TEST_F(SandboxCardsConsole, ANewUserVerifiesRechargesAddsAndUnbindsCards) {
    auto& db = server.sandbox().database();
    const auto zhou = sandbox::residentByAccount(db, "10002");
    ASSERT_TRUE(zhou);
    const std::string listShot = home.file("cards.png");
    const auto output = runProgram(
        home,
        firstRunLogIn("10001", "vimbo-1001") + "wait 2\n"
        "open 我的财富\n"
        "wait 2\n"
        "tap 银行卡\n"
        "wait 2\n"
        "screen\n"
        "shot " + listShot + "\n"
        "tap 澄岚银行(4321)\n"
        "wait 1\n"
        "screen\n"
        "tap 下一步\n"
        "wait 2\n"
        "screen\n"
        "tap 立即验证\n" +
        payOnCloudPage("澄岚银行 尾号4321") +
        "screen\n"
        "back\n"
        "wait 2\n"
        "screen\n"
        // The recharge: an amount past 5000 refused, then 100 from her first card.
        "tap 账户余额\n"
        "wait 1\n"
        "tap 充值\n"
        "wait 1\n"
        "type f2 5000.01\n"
        "tap 下一步\n"
        "screen\n"
        "wait 3\n"
        "clear f2\n"
        "type f2 100\n"
        "tap 下一步\n" +
        payOnCloudPage("维萨银行 尾号6789") +
        "wait 1\n"
        "screen\n"
        "tap 完  成\n"
        "wait 2\n"
        "screen\n"
        // 周远: his card in two steps, then a swipe unbinds it.
        "open 设置\n"
        "wait 1\n"
        "tap 退出登录\n"
        "wait 2\n"
        "type f1 10002\n"
        "type f2 vimbo-1002\n"
        "tap 登录\n"
        "wait 2\n"
        "open 银行卡\n"
        "wait 2\n"
        "tap 添加银行卡\n"
        "wait 1\n"
        "type f1 6228480010003333\n"
        "type f2 13800000002\n"
        "tap 下一步\n"
        "wait 2\n"
        "screen\n"
        "type f1 周远\n"
        "type f2 " + sandbox::residentIdCard(*zhou) + "\n"
        "tap 提  交\n"
        "wait 3\n"
        "screen\n"
        "delete 青禾银行(3333)\n"
        "wait 3\n"
        "screen\n"
        "quit\n",
        {.options = "", .exitCode = 0, .limitSeconds = 300});
    ASSERT_TRUE(output);
    const std::string& out = *output;
    int n = 0;
    const std::string list = screenAt(out, n++);
    for (const char* text : {"(ZodOze_CardListVC)", "\"维萨银行(6789)\"", "\"已认证\"", "\"澄岚银行(4321)\"",
                             "\"未认证\"", "\"添加银行卡\""})
        EXPECT_TRUE(contains(list, text)) << text << "\n---\n" << out;
    const auto png = platform::readFile(listShot);
    ASSERT_TRUE(png) << listShot;
    if (const char* folder = std::getenv("VIMBO_KEEP_SCREENSHOTS"))
        platform::writeFileAtomically(std::string(folder) + "/cards.png", *png);
    const auto bitmap = platform::decodePNG(
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(png->data()), png->size()));
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(bitmap->width, 640);
    const std::string prompt = screenAt(out, n++);
    EXPECT_TRUE(contains(prompt, "银行卡认证需要完成一笔1.01元的支付")) << prompt;
    const std::string validate = screenAt(out, n++);
    EXPECT_TRUE(contains(validate, "(YPCardValidateVC)")) << validate;
    EXPECT_TRUE(contains(validate, "\"￥ 1.01\"")) << validate;
    EXPECT_TRUE(contains(validate, "\"M")) << validate;  // the order's number
    // Paid: back on the list, verified; the account page 1.01 higher.
    const std::string verified = screenAt(out, n++);
    EXPECT_TRUE(contains(verified, "(ZodOze_CardListVC)")) << out;
    EXPECT_FALSE(contains(verified, "\"未认证\"")) << verified;
    const std::string account = screenAt(out, n++);
    EXPECT_TRUE(contains(account, "\"￥ 1287.51\"")) << account;
    const std::string refused = screenAt(out, n++);
    EXPECT_TRUE(contains(refused, "(ZodOze_RechargeVC)")) << out;
    EXPECT_TRUE(contains(refused, "金额错误（充值金额应为1.01-5000）")) << refused;
    const std::string recharged = screenAt(out, n++);
    EXPECT_TRUE(contains(recharged, "(ZodOze_CompleteVC)")) << out;
    EXPECT_TRUE(contains(recharged, "\"充值成功\"")) << recharged;
    const std::string menu = screenAt(out, n++);
    EXPECT_TRUE(contains(menu, "(ZodOze_BalanceVC)")) << menu;
    EXPECT_EQ(sandbox::ledger::balance(db, "wallet:10001"), 128650 + 101 + 10000);

    const std::string step2 = screenAt(out, n++);
    EXPECT_TRUE(contains(step2, "(YPCardAddStep2VC)")) << out;
    EXPECT_TRUE(contains(step2, "\"青禾银行\"")) << step2;
    EXPECT_TRUE(contains(step2, "\"6228********3333\"")) << step2;
    const std::string added = screenAt(out, n++);
    EXPECT_TRUE(contains(added, "(ZodOze_CardListVC)")) << out;
    EXPECT_TRUE(contains(added, "\"青禾银行(3333)\"")) << added;
    EXPECT_TRUE(contains(added, "\"未认证\"")) << added;
    const std::string unbound = screenAt(out, n++);
    EXPECT_FALSE(contains(unbound, "青禾银行(3333)")) << unbound;
    // The typed numbers show in the echo and the fields, never in a log line.
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);)
        if (contains(line, " [debug] ") || contains(line, " [info] ") || contains(line, " [warning] ") ||
            contains(line, " [error] ")) {
            EXPECT_FALSE(contains(line, "6228480010003333")) << line;
            EXPECT_FALSE(contains(line, sandbox::residentIdCard(*zhou))) << line;
        }
    EXPECT_FALSE(contains(out, "AddressSanitizer")) << out;
}

}  // namespace
