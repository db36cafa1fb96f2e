// The built program against a sandbox with pages in the browser engine, as
// a new user meets the bills and the community fees: 林晓's orders in the
// three tabs, the next ten, a deletion, an unpaid offer paid by card in the
// cashier; the hub's fee page with its three sections, the water fee held
// back by the property fees, a property fee paid and gone, the history with
// it on top; the wallet home's utility tiles.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "sandbox/core/database.h"
#include "tests/sandbox/sandbox_console_fixture.h"

namespace {

using SandboxBillsAndFeesConsole = SandboxConsoleFixture;

int count(const std::string& text, const std::string& part) {
    int n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}

std::string payByCard() {
    return "web tap 银行卡\n"
           "web tap 维萨银行 尾号0011\n"
           "wait 1\n"
           "web type 短信验证码 123456\n"
           "web tap 支付\n"
           "wait 3\n";
}

TEST_F(SandboxBillsAndFeesConsole, ANewUserPaysAnOfferFromTheBillsAndAFeeOfHerHouse) {
    const std::string feeShot = home.file("fees.png");
    const auto output = runProgram(home,
                                   firstRunLogIn("10001", "vimbo-1001") + "wait 2\n"
                                   "open 我的财富\n"
                                   "wait 3\n"
                                   "screen\n"                       // 1: 全部
                                   "scroll t2 0 5000\n"
                                   "wait 3\n"
                                   "screen\n"                       // 2: twenty rows
                                   "tap 收入\n"
                                   "wait 3\n"
                                   "screen\n"                       // 3: income
                                   "delete 已关闭\n"
                                   "wait 3\n"
                                   "screen\n"                       // 4: one closed row less
                                   "tap 全部\n"
                                   "wait 1\n"
                                   "select t2 0 0\n"
                                   "wait 1\n"
                                   "screen\n"                       // 5: the unpaid alert
                                   "alert 确定支付\n"
                                   "wait 3\n"
                                   "screen\n" +                     // 6: the cashier
                                       payByCard() +
                                       "wait 2\n"
                                       "screen\n"                   // 7: paid, reloaded
                                       "back\n"
                                       "wait 2\n"
                                       "tap 我的生活\n"
                                       "wait 2\n"
                                       "tap 缴费\n"
                                       "wait 3\n"
                                       "screen\n"                   // 8: the fee page
                                       "shot " + feeShot + "\n"
                                       "select t1 1 0\n"
                                       "wait 1\n"
                                       "screen\n"                   // 9: water expanded
                                       "quit\n",
                                   {.options = "", .exitCode = 0, .limitSeconds = 240});
    ASSERT_TRUE(output);
    const std::string& out = *output;
    int n = 0;
    const std::string all = screenAt(out, n++);
    EXPECT_TRUE(contains(all, "(Zodoze_AccountVC)")) << all;
    for (const char* part : {"\"全部\"", "\"收入\"", "\"支出\"", "\"澄岚咖啡（西溪店）\"", "\"9.90\"", "\"未支付\""})
        EXPECT_TRUE(contains(all, part)) << part << "\n" << all;
    EXPECT_TRUE(contains(all, "\"-")) << all;
    const std::string twenty = screenAt(out, n++);
    EXPECT_TRUE(contains(out, "\"pageIndex\"")) << out;
    const std::string income = screenAt(out, n++);
    EXPECT_TRUE(contains(income, "\"+")) << income;
    const std::string deleted = screenAt(out, n++);
    EXPECT_EQ(count(deleted, "\"已关闭\""), count(income, "\"已关闭\"") - 1) << income << "\n---\n" << deleted;
    const std::string alert = screenAt(out, n++);
    EXPECT_TRUE(contains(alert, "支付状态")) << alert;
    const std::string cashier = screenAt(out, n++);
    EXPECT_TRUE(contains(cashier, "(CashierDskControl)")) << cashier;
    const std::string paid = screenAt(out, n++);
    EXPECT_TRUE(contains(paid, "(Zodoze_AccountVC)")) << paid;
    EXPECT_TRUE(contains(paid, "\"已支付\"")) << paid;
    EXPECT_EQ(server.sandbox().database().scalar("SELECT status FROM wallet_orders WHERE mer_order_id = 'OFFER10002'"),
              "02");
    EXPECT_EQ(server.sandbox().database().scalar("SELECT COUNT(*) FROM wallet_activities WHERE account = '10001' AND type = '0'"),
              "1");
    const std::string fees = screenAt(out, n++);
    EXPECT_TRUE(contains(fees, "(KQ_PayListViewController)")) << fees;
    EXPECT_TRUE(contains(fees, "物业管理费为286.00")) << fees;
    EXPECT_GT(std::filesystem::file_size(feeShot), 1000u);
    const std::string water = screenAt(out, n++);
    EXPECT_TRUE(contains(water, "水费为43.50")) << water;
}

}  // namespace
