// The built program against a sandbox with pages in the browser engine, as
// a new user meets the bills and the community fees: 林晓's orders in the
// tabs, the next ten, a deletion, the unpaid offer paid by card in the
// cashier; the hub's fee page, the water fee held back by the property fees,
// a property fee paid and gone, the history with it on top; the wallet
// home's utility tiles.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "sandbox/core/database.h"
#include "tests/sandbox/sandbox_console_fixture.h"

namespace {

using SandboxBillsAndFeesConsole = SandboxConsoleFixture;

int occurrences(const std::string& text, const std::string& part) {
    int n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}

// Her verified card, typed into the cashier's card form, and the SMS code.
std::string payByCard() {
    return "web tap 银行卡\n"
           "web type 银行卡号 6222021001106789\n"
           "web type 持卡人姓名 林晓\n"
           "web type 身份证号 330106199001010018\n"
           "web type 银行预留手机号 13800000001\n"
           "web tap 下一步\n"
           "wait 2\n"
           "web type 短信验证码 123456\n"
           "web tap 支付\n";
}

TEST_F(SandboxBillsAndFeesConsole, ANewUserPaysAnOfferFromTheBillsAndAFeeOfHerHouse) {
    const std::string feeShot = home.file("fees.png");
    const auto output = runProgram(home,
                                   firstRunLogIn("10001", "vimbo-1001") + "wait 2\n"
                                   "open 我的财富\n"
                                   "wait 3\n"
                                   "screen\n"  // 0: 全部
                                   "scroll t2 0 5000\n"
                                   "wait 3\n"
                                   "tap 收入\n"
                                   "wait 3\n"
                                   "screen\n"  // 1: income
                                   "delete 已关闭\n"
                                   "wait 3\n"
                                   "screen\n"  // 2: one closed row less
                                   "tap 全部\n"
                                   "wait 2\n"
                                   "select t2 0 0\n"
                                   "wait 1\n"
                                   "screen\n"  // 3: the unpaid alert
                                   "alert 确定支付\n"
                                   "wait 4\n"
                                   "screen\n" +  // 4: the cashier
                                       payByCard() +
                                       "wait 3\n"
                                       "screen\n"  // 5: paid
                                       "back\n"
                                       "wait 2\n"
                                       "tap 我的生活\n"
                                       "wait 2\n"
                                       "tap 展开小区\n"
                                       "wait 1\n"
                                       "tap 缴费\n"
                                       "wait 3\n"
                                       "select t1 1 0\n"
                                       "wait 1\n"
                                       "screen\n"  // 6: the fee page, water expanded
                                       "shot " + feeShot + "\n"
                                       "tap b7\n"
                                       "screen\n"  // 7: the water fee held back
                                       "wait 2\n"
                                       "tap b5\n"
                                       "wait 4\n" +
                                       payByCard() +
                                       "screen\n"  // 8: "支付成功", the fee gone
                                       "wait 3\n"
                                       "tap 缴费记录\n"
                                       "wait 3\n"
                                       "screen\n"  // 9: the history
                                       "back\n"
                                       "wait 1\n"
                                       "back\n"
                                       "wait 1\n"
                                       "open 云支付\n"
                                       "wait 2\n"
                                       "tap 缴  费\n"
                                       "wait 1\n"
                                       "tap 电 费\n"
                                       "screen\n"  // 10: the tiles' toast
                                       "quit\n",
                                   {.options = "", .exitCode = 0, .limitSeconds = 240});
    ASSERT_TRUE(output);
    const std::string& out = *output;
    auto& db = server.sandbox().database();
    int n = 0;
    const std::string all = screenAt(out, n++);
    EXPECT_TRUE(contains(all, "(Zodoze_AccountVC)")) << out;
    for (const char* part : {"button \"全部\"", "button \"收入\"", "button \"支出\"",
                             "0.0 \"澄岚咖啡（西溪店）\" \"2026-12-02 09:30:00\" \"9.90\" \"未支付\""})
        EXPECT_TRUE(contains(all, part)) << part << "\n" << all;
    // The pull-up brought the next ten (the wallet logs each page asked).
    EXPECT_EQ(occurrences(between(out, "open 我的财富", "delete 已关闭"), "/wallet/pay/pay/orderList\n"), 3) << out;
    const std::string income = screenAt(out, n++);
    EXPECT_TRUE(contains(income, "\"+54.65\" \"已支付\"")) << income;
    const std::string deleted = screenAt(out, n++);
    EXPECT_EQ(occurrences(deleted, "\"已关闭\""), occurrences(income, "\"已关闭\"") - 1) << income << "\n---\n" << deleted;
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM wallet_orders WHERE account = '10001' AND deleted = 1"), "1");
    const std::string alert = screenAt(out, n++);
    EXPECT_TRUE(contains(alert, "alert \"支付状态\" \"未支付\"")) << alert;
    EXPECT_TRUE(contains(screenAt(out, n++), "(CashierDskControl)")) << out;
    const std::string paid = screenAt(out, n++);
    EXPECT_TRUE(contains(paid, "0.0 \"澄岚咖啡（西溪店）\" \"2026-12-02 09:30:00\" \"-9.90\" \"已支付\"")) << paid;
    EXPECT_EQ(db.scalar("SELECT status FROM wallet_orders WHERE mer_order_id = 'OFFER10002'"), "02");
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM wallet_activities WHERE account = '10001' AND type = '0'"), "1");

    const std::string fees = screenAt(out, n++);
    EXPECT_TRUE(contains(fees, "(KQ_PayListViewController)")) << out;
    for (const char* part : {"0.1 \"2026年11月的物业管理费为286.00\"", "0.2 \"2026年12月的物业管理费为286.00\"",
                             "1.1 \"2026年11月的水费为43.50\"", "2.0 \"其他费用\""})
        EXPECT_TRUE(contains(fees, part)) << part << "\n" << fees;
    EXPECT_GT(std::filesystem::file_size(feeShot), 1000u);
    EXPECT_TRUE(contains(screenAt(out, n++), "hud \"您有未缴费的物业费\"")) << out;
    const std::string afterFee = screenAt(out, n++);
    EXPECT_TRUE(contains(afterFee, "hud \"支付成功\"")) << afterFee;
    EXPECT_FALSE(contains(afterFee, "2026年11月的物业管理费")) << afterFee;
    EXPECT_TRUE(contains(afterFee, "0.1 \"2026年12月的物业管理费为286.00\"")) << afterFee;
    const std::string history = screenAt(out, n++);
    EXPECT_TRUE(contains(history, "0.0 \"2026年11月的物业管理费\" \"-286.00\"")) << history;
    EXPECT_TRUE(contains(history, "\"交易成功\"")) << history;
    EXPECT_TRUE(contains(history, "\"交易失败\"")) << history;
    EXPECT_EQ(db.scalar("SELECT status FROM community_fee_payments WHERE fee_id IS NOT NULL"), "paid");
    const std::string tiles = screenAt(out, n++);
    EXPECT_TRUE(contains(tiles, "(ZodOze_JiaofeiVC)")) << tiles;
    EXPECT_TRUE(contains(tiles, "toast \"该功能正在开发，敬请期待\"")) << tiles;
    // Her token reached the log only masked.
    EXPECT_TRUE(contains(out, "model.parment_user_token=***&")) << out;
}

}  // namespace
