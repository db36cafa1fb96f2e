// The sandbox's wallet server: the application's wallet objects against it
// over loopback, its envelope's refusals, and its one money ledger.
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/common/helper.h"
#include "app/wallet/wallet_reply.h"
#include "app/wallet/wallet_request.h"
#include "app/wallet/yp_order.h"
#include "app/wallet/yp_order_list.h"
#include "app/wallet/yp_user_info.h"
#include "platform/log/log.h"
#include "platform/log/memory_log_sink.h"
#include "platform/net/http_client.h"
#include "sandbox/core/database.h"
#include "sandbox/gateway/payees.h"
#include "sandbox/wallet/ledger.h"
#include "tests/sandbox/sandbox_fixture.h"

namespace {

using platform::Value;
namespace ledger = sandbox::ledger;

// Holds the answer of one request. `answered` is kept apart from `reply` because the data may
// arrive as nullopt: a wait on `reply` alone would then run to its time limit.
struct WalletCall : Caller {
    std::optional<std::string> reply;
    bool answered = false;
    void finishLoadData(std::optional<std::string> data, int) override {
        reply = std::move(data);
        answered = true;
    }
};

// Takes a snapshot of the order numbers each time a load ends. The list hands over everything it
// has gathered so far, not just the new page, so entries grow from one load to the next. The
// failure callbacks are empty: a failed load adds no entry, and the number of entries gives it
// away.
struct PageDelegate : YPOrderListDelegate {
    std::vector<std::vector<std::string>> pages;
    void YPOrderListFinishWithOrders(const std::vector<std::shared_ptr<YPOrder>>& orders) override {
        std::vector<std::string> ids;
        // An order without a number still takes a place, as "", so positions and sizes stay those
        // of the list.
        for (const auto& order : orders) ids.push_back(order->mer_order_id.value_or(""));
        pages.push_back(ids);
    }
    void YPOrderListFailedWithTip(const std::optional<std::string>&) override {}
    void YPOrderListDeleteFailedWithTip(const std::optional<std::string>&) override {}
    void YPOrderListDeleteSucceedWithTip(const std::optional<std::string>&) override {}
};

// Drives the running sandbox from both ends. `call` and `loadedUser` go through the application's
// own wallet classes over HTTP, while `db` looks at the rows those requests leave behind. Most
// operations need `signIn` first, because `withToken` takes its token from the application's
// current state.
class SandboxWalletTest : public SandboxTest {
protected:
    void TearDown() override {
        // The wallet user is one shared object, reached through sharedYPUser(), so it is dropped
        // after each test. Otherwise the next test could begin with this one's balance and cards.
        YPUserInfo::setNull();
        SandboxTest::TearDown();
    }
    // One wallet operation through the application's envelope.
    WalletReply call(const std::string& path, Value members, WalletReply::Shape shape = WalletReply::Shape::Json) {
        auto caller = std::make_shared<WalletCall>();
        WalletRequest::send(WalletRequest::address(path), members, caller, 0);
        // The wait ends with the callback or after ten seconds. Its result is not checked: after a
        // timeout `reply` is still nullopt, and that is what `read` gets.
        runUntil([&] { return caller->answered; }, 10.0);
        // The shape has to fit the operation: a Json answer is read through `answer`, a plain
        // sentence through `text`. Refusals carry their `message` under both shapes.
        return WalletReply::read(caller->reply, shape);
    }
    // Builds the members of a request around the token, which is read at the moment of the call.
    // After a second signIn the same helper therefore speaks for the new resident.
    Value withToken(std::initializer_list<Value::Member> members) {
        Value value = Value::object({{"userToken", WalletRequest::userToken()}});
        for (const auto& [key, member] : members) value.set(key, member);
        return value;
    }
    std::shared_ptr<YPUserInfo> loadedUser() {
        auto user = YPUserInfo::sharedYPUser();
        user->YPLoadUserInfo();
        // One wait covers the requests under way. Repeating it gives requests that are sent from
        // an earlier answer time to finish too.
        for (int i = 0; i < 3; ++i) waitForRequestsToEnd();
        return user;
    }
    // The database of the server that answers the requests, so a row read here shows what an
    // operation really stored.
    sandbox::Database& db() { return server.sandbox().database(); }
};

TEST_F(SandboxWalletTest, TheSampleWalletsLoad) {
    ASSERT_TRUE(signIn("10001", "vimbo-1001"));
    auto user = loadedUser();
    ASSERT_TRUE(user->userInfoOK());
    // Balances are whole cents: 128650 stands for 1286.50.
    EXPECT_EQ(user->spendableBalance(), 128650);
    EXPECT_EQ(user->type(), "1");
    // An assertion rather than an expectation, because the lines below index into the list. The
    // names they expect end in the last four digits of the card number.
    ASSERT_EQ(user->cardListArr().size(), 2u);
    EXPECT_EQ(user->cardListArr()[0].realName(), "维萨银行(6789)");
    EXPECT_EQ(user->cardListArr()[0].authText(), "已认证");
    EXPECT_EQ(user->cardListArr()[1].realName(), "澄岚银行(4321)");
    EXPECT_EQ(user->cardListArr()[1].authText(), "未认证");

    // 周远 has no wallet account: it is opened on the way, once.
    YPUserInfo::setNull();
    // The sink is installed before the sign-in so that it is already listening when the account is
    // opened, and the message checked below cannot be missed.
    auto sink = std::make_shared<platform::MemoryLogSink>();
    auto guard = platform::installLogSink(sink);
    ASSERT_TRUE(signIn("10002", "vimbo-1002"));
    user = loadedUser();
    ASSERT_TRUE(user->userInfoOK());
    EXPECT_EQ(user->spendableBalance(), 0);
    EXPECT_TRUE(user->cardListArr().empty());
    EXPECT_EQ(user->custNo(), "C10002");
    EXPECT_TRUE(sink->contains("wallet account opened for 10002"));
    // The load has gone through the wallet's operations by now, and a single row shows that the
    // account was not opened again along the way.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM wallet_accounts WHERE account = '10002'"), "1");
}

TEST_F(SandboxWalletTest, TheEnvelopeRefusesWhatItCannotOpenOrWhomItDoesNotKnow) {
    ASSERT_TRUE(signIn("10001", "vimbo-1001"));
    // The envelope here is well formed and only the token is unknown, so this refusal is about the
    // resident. The bodies below fail earlier, at the envelope itself, and get another message.
    auto revoked = call("/user/accountUserInfoProcess", Value::object({{"userToken", "revoked"}, {"acType", ""}}));
    EXPECT_TRUE(revoked.refused());
    EXPECT_EQ(revoked.message, "令牌失效，请重新登录");
    // A body that is no envelope.
    for (const std::string body : {"param=bm90IGFuIGVudmVsb3Bl", "param=", "nothing=1", "param=%25%25"}) {
        std::optional<platform::HttpResult> result;
        // Sent through the bare HTTP client, since WalletRequest::send would wrap the members in a
        // proper envelope and the broken body could not be posted.
        platform::HttpClient::shared().send(
            platform::HttpRequest::postRaw(WalletRequest::address("/user/accountUserInfoProcess"), body, {}),
            [&](platform::HttpResult r) { result = std::move(r); });
        ASSERT_TRUE(runUntil([&] { return result.has_value(); }, 10.0));
        // A missing response becomes nullopt for the parser. The check of the exact message then
        // tells the server's own refusal from a failed connection.
        auto reply = WalletReply::parse(result->response ? std::optional(result->response->body) : std::nullopt);
        EXPECT_TRUE(reply.refused()) << body;
        EXPECT_EQ(reply.message, "请求无法解析") << body;
    }
}

TEST_F(SandboxWalletTest, OrdersComeTenAPageNewestFirstByType) {
    ASSERT_TRUE(signIn("10001", "vimbo-1001"));
    auto list = std::make_shared<YPOrderList>();
    auto delegate = std::make_shared<PageDelegate>();
    list->setDelegate(delegate);
    // Each call asks the same list object for its next page, so the wait has to come before the
    // next call. Four loads are one more than 26 orders need at ten a page.
    for (int i = 0; i < 4; ++i) {
        list->YPLoadOrderWithType(3);
        waitForRequestsToEnd();
    }
    ASSERT_EQ(delegate->pages.size(), 4u);
    // 24 sample orders and the two offers: 10, 20, 26, 26.
    EXPECT_EQ(delegate->pages[0].size(), 10u);
    // The fourth load finds nothing beyond the 26 orders and still reports to the delegate, which
    // records the whole list once more.
    EXPECT_EQ(delegate->pages[3].size(), 26u);
    EXPECT_EQ(delegate->pages[0][0], "OFFER10002");
    EXPECT_EQ(delegate->pages[0][1], "OFFER10001");
    EXPECT_EQ(delegate->pages[0][2], "SAMPLE10001-24");
    // A set keeps each status once, so nine entries mean that the listed orders cover nine
    // different states. An order without a status would count as "".
    std::set<std::string> statuses;
    for (const auto& order : list->orderList()) statuses.insert(order->order_status.value_or(""));
    EXPECT_EQ(statuses.size(), 9u);
    // Income only, then a deletion that the next fresh list no longer shows.
    auto income = std::make_shared<YPOrderList>();
    income->setDelegate(delegate);
    income->YPLoadOrderWithType(2);
    waitForRequestsToEnd();
    // Asserted because the first order is taken by index for the deletion below.
    ASSERT_EQ(income->orderList().size(), 6u);
    for (const auto& order : income->orderList()) EXPECT_EQ(order->type, "2");
    income->YPDeleteOrder(income->orderList()[0]);
    waitForRequestsToEnd();
    // The list drops the order once the server has answered, going from 6 to 5.
    EXPECT_EQ(income->orderList().size(), 5u);
    // The deletion only marks the row: it stays in the table with `deleted` set to 1, and that is
    // what the count finds.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM wallet_orders WHERE account = '10001' AND deleted = 1"), "1");
}

// Follows one order of 12.80 through refused payments, a good one, a repeat and an attempt to
// close it. The steps build on each other: the repeat and the refused close mean something only
// after the order is paid.
TEST_F(SandboxWalletTest, MoneyMovesOnceNeverBelowZeroAndAPaidOrderNeverCloses) {
    ASSERT_TRUE(signIn("10001", "vimbo-1001"));
    // A function rather than a stored number, so that every check reads the ledger afresh.
    const auto balance = [&] { return ledger::balance(db(), "wallet:10001"); };
    // The two amounts are written differently on purpose, "12.80" and "12.8". Both are 1280 cents,
    // so the payment passes only if amounts are compared by value and not as text. The password
    // travels as its MD5 digest.
    auto pay = [&](const std::string& password) {
        return call("/pay/payOfBalanceProcess", withToken({{"merOrderId", "OFFER10001"},
                                                           {"txAmt", "12.80"},
                                                           {"discAmt", "12.8"},
                                                           {"password", Helper::md5(password)}}),
                    WalletReply::Shape::Text);
    };
    // Wrong amounts or password move nothing.
    auto wrongAmount = call("/pay/payOfBalanceProcess", withToken({{"merOrderId", "OFFER10001"}, {"txAmt", "1.00"},
                                                                   {"discAmt", "1.00"}, {"password", Helper::md5("135790")}}));
    // The password was right here, so the amount alone causes the refusal.
    EXPECT_EQ(wrongAmount.message, "支付金额与订单不符");
    // One wrong password stays below the five that lock payment, so the right one still works two
    // lines further on.
    EXPECT_EQ(pay("000000").message, "支付密码错误");
    EXPECT_EQ(balance(), 128650);
    EXPECT_TRUE(pay("135790").succeeded());
    // 128650 less 1280 leaves 127370 cents.
    EXPECT_EQ(balance(), 128650 - 1280);
    // The other side of the same movement: the merchant's account holds exactly what left the
    // wallet.
    EXPECT_EQ(ledger::balance(db(), "merchant:M1002"), 1280);
    // A repeat answers as the first did and moves nothing.
    EXPECT_TRUE(pay("135790").succeeded());
    EXPECT_EQ(balance(), 128650 - 1280);
    // A paid order does not close.
    auto close = call("/pay/closeOrderProcess", Value::object({{"merOrderId", "OFFER10001"}, {"txAmt", "12.80"},
                                                               {"discAmt", "12.80"}}));
    // Both amounts match the order, so the refusal comes from its being paid. The next test shows
    // that a wrong amount is refused with the same message.
    EXPECT_EQ(close.message, "订单无法关闭");
    // The refused close has left the paid order's status as it was.
    EXPECT_EQ(db().scalar("SELECT status FROM wallet_orders WHERE mer_order_id = 'OFFER10001'"), "02");
}

// Closes the order first and then tries to pay it, with the right password and with wrong ones.
// The closed order keeps money still throughout, so the balance at the end must equal the one at
// the start.
TEST_F(SandboxWalletTest, AClosedOrderNeverPaysAndFiveWrongPasswordsLock) {
    ASSERT_TRUE(signIn("10001", "vimbo-1001"));
    // Only `txAmt` varies while `discAmt` stays right, which pins the first refusal below on that
    // one member.
    auto close = [&](const char* tx) {
        return call("/pay/closeOrderProcess",
                    Value::object({{"merOrderId", "OFFER10001"}, {"txAmt", tx}, {"discAmt", "12.80"}}),
                    WalletReply::Shape::Text);
    };
    // One cent too much is enough to refuse, and the order stays open for the next line to close.
    EXPECT_EQ(close("12.81").message, "订单无法关闭");
    EXPECT_TRUE(close("12.80").succeeded());
    auto pay = [&](const std::string& password) {
        return call("/pay/payOfBalanceProcess", withToken({{"merOrderId", "OFFER10001"}, {"txAmt", "12.80"},
                                                           {"discAmt", "12.80"}, {"password", Helper::md5(password)}}),
                    WalletReply::Shape::Text);
    };
    EXPECT_EQ(pay("135790").message, "订单已关闭");
    // The order is already closed, yet the answer speaks of the password: the password is checked
    // before the state of the order. That is why a closed order can still be used to count wrong
    // attempts.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(pay("111111").message, "支付密码错误");
    // The fifth wrong password in a row already gets the lock's message, not the one of the four
    // before it.
    EXPECT_EQ(pay("111111").message, "支付密码错误次数过多，请15分钟后再试");
    // While the lock holds, the right password is refused as well.
    EXPECT_EQ(pay("135790").message, "支付密码错误次数过多，请15分钟后再试");
    EXPECT_EQ(ledger::balance(db(), "wallet:10001"), 128650);
    // The stored password is a salted hash, never the digest.
    const auto stored = db().scalar("SELECT pay_hash FROM wallet_accounts WHERE account = '10001'").value_or("");
    EXPECT_TRUE(stored.starts_with("pbkdf2-sha256$"));
    // The digest is what the application sends, so finding it in the stored text would mean the
    // hash was kept beside its own input.
    EXPECT_EQ(stored.find(Helper::md5("135790")), std::string::npos);
}

// Walks one resident through the remaining operations. Order matters: the card is bound before a
// pay code is asked for it, and the activity's order is created, then paid, before taking part
// succeeds.
TEST_F(SandboxWalletTest, CardsCodesMerchantsActivitiesAndPasswordsAnswerInTheirShapes) {
    ASSERT_TRUE(signIn("10004", "vimbo-1004"));
    using Shape = WalletReply::Shape;
    // The sample bank knows its cards; binding takes the holder's own data.
    const auto resident = sandbox::residentByAccount(db(), "10004");
    auto bin = call("/pay/queryCardBinProcess",
                    withToken({{"bankCardNo", "6222021001100055"}, {"userPhone", resident->phone}}));
    ASSERT_TRUE(bin.succeeded());
    EXPECT_EQ(bin.answer["bankName"].text(), "维萨银行");
    EXPECT_EQ(call("/pay/queryCardBinProcess", withToken({{"bankCardNo", "4000"}})).message, "暂不支持该银行卡");
    // Only the name varies and the other members are the resident's own, so the first refusal
    // below can come from nothing but the name.
    auto bind = [&](const std::string& name) {
        return call("/pay/bankCardHandleProcess",
                    withToken({{"bankCardNo", "6222021001100055"}, {"mobileNo", resident->phone}, {"cardType", "0"},
                               {"custName", name}, {"certNo", sandbox::residentIdCard(*resident)},
                               {"bankName", "维萨银行"}, {"handleType", "0"}}));
    };
    EXPECT_EQ(bind("林晓").message, "持卡人信息不符");
    EXPECT_TRUE(bind(resident->name).succeeded());
    // A pay code for the balance and for the bound card; none for another's.
    auto code = call("/user/random", withToken({{"cardNum", "01"}, {"cardNo", "6222021001100055"}, {"cardName", "维萨银行"}}));
    ASSERT_TRUE(code.succeeded());
    EXPECT_EQ(code.answer["payCode"].text().size(), 18u);
    EXPECT_EQ(call("/user/random", withToken({{"cardNum", "01"}, {"cardNo", "6222021001106789"}})).message,
              "银行卡未绑定");
    // The first call removes the binding. The second, with the same card, is refused because there
    // is nothing left to remove.
    EXPECT_TRUE(call("/pay/unbankCardHandleProcess", withToken({{"cardNo", "6222021001100055"}}), Shape::Text).succeeded());
    EXPECT_EQ(call("/pay/unbankCardHandleProcess", withToken({{"cardNo", "6222021001100055"}}), Shape::Text).message,
              "银行卡未绑定");

    // The merchant and its shop, an activity, a receipt order.
    auto stores = call("/user/storeInfos", Value::object({{"acceptBizNo", "M1002,S1002"}}));
    ASSERT_TRUE(stores.succeeded());
    // The answer has one entry for each number asked, in the order asked: the merchant is at 0 and
    // its shop at 1.
    ASSERT_EQ(stores.answer.count(), 2u);
    EXPECT_EQ(stores.answer[1]["store_name"].text(), "澄岚咖啡（西溪店）");
    EXPECT_TRUE(stores.answer[1]["store_logo"].text().ends_with("/wallet/logos/merchant_cafe.png"));
    // M1002 was accepted above, so one number that does not fit refuses the whole request instead
    // of shortening the answer.
    EXPECT_EQ(call("/user/storeInfos", Value::object({{"acceptBizNo", "M1002,S1001"}})).message, "不能识别的商户");
    // The mark follows the activity through this test: "-1" before there is an order, "0" once the
    // receipt order exists, "1" after taking part.
    EXPECT_EQ(call("/act/get", withToken({{"type", "7"}})).answer["mark"].text(), "-1");
    auto receipt = call("/pay/toReceiptProces", withToken({{"acceptBizNo", "M1002"}, {"subBizNo", "S1002"},
                                                           {"txAmt", "9.90"}, {"discAmt", "9.90"}, {"actType", "7"}}));
    ASSERT_TRUE(receipt.succeeded());
    EXPECT_EQ(receipt.answer["txAmt"].text(), "9.90");
    EXPECT_EQ(call("/act/get", withToken({{"type", "7"}})).answer["mark"].text(), "0");
    // Only a paid order of the activity takes part (the bills' tests pay one).
    EXPECT_EQ(call("/act/add", withToken({{"type", "7"}})).message, "未找到已支付的活动订单");
    // The refused attempt leaves the mark where it was.
    EXPECT_EQ(call("/act/get", withToken({{"type", "7"}})).answer["mark"].text(), "0");
    // Pays the receipt order by the number the server gave it. Asserted, since the steps below
    // depend on a paid order.
    ASSERT_TRUE(call("/pay/payOfBalanceProcess", withToken({{"merOrderId", receipt.answer["merOrderId"].text()},
                                                            {"txAmt", "9.90"},
                                                            {"discAmt", "9.90"},
                                                            {"password", Helper::md5("246810")}}),
                     WalletReply::Shape::Text)
                    .succeeded());
    // Taking part twice gets the same answer, and the count below shows that the second call added
    // no row.
    for (int i = 0; i < 2; ++i) EXPECT_EQ(call("/act/add", withToken({{"type", "7"}})).answer["mark"].text(), "1");
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM wallet_activities WHERE account = '10004' AND type = '7'"), "1");
    EXPECT_EQ(call("/act/get", withToken({{"type", "7"}})).answer["mark"].text(), "1");
    // Three decimals cannot be expressed in cents, so the amount is refused rather than rounded.
    EXPECT_EQ(call("/pay/reChargeProcess", withToken({{"txAmt", "1.234"}, {"discAmt", "1.234"}})).message, "充值金额有误");
    // The request names no amount: the server sets 1.01 itself.
    EXPECT_EQ(call("/pay/toReceiptProcesBank", withToken({})).answer["txAmt"].text(), "1.01");

    // The payment password changes only with the old one.
    auto modify = [&](const char* old) {
        return call("/user/modifyTxPasswordProcess",
                    withToken({{"oldPassword", Helper::md5(old)}, {"newPassword", Helper::md5("123123")}}), Shape::Text);
    };
    // The wrong old password is tried first, because after the successful change "246810" would no
    // longer be the old one.
    EXPECT_EQ(modify("000000").message, "原支付密码错误");
    EXPECT_EQ(modify("246810").text, "支付密码修改成功");
    // Sent as plain digits instead of an MD5 digest, so it is refused for its format.
    EXPECT_EQ(call("/user/setTxPasswordProcess", withToken({{"password", "135790"}}), Shape::Text).message,
              "支付密码格式错误");
}

// Works on the ledger directly, without a sign-in or HTTP. A movement is given as its number, the
// account it leaves, the account it reaches and the cents. The number decides whether it is new: a
// known one returns the recorded outcome with `repeated` set.
TEST_F(SandboxWalletTest, TheLedgerKeysEveryMovementByItsOrderNumber) {
    auto& database = db();
    ledger::openAccount(database, "test:a", 1000);
    // Opened without an amount, the account starts at 0. After T1 the two accounts hold 400 and
    // 600.
    ledger::openAccount(database, "test:b");
    EXPECT_EQ(ledger::move(database, {"T1", "test:a", "test:b", 600}).outcome, ledger::Outcome::Moved);
    // Overdraft: nothing moves, and the repeat of it answers the same.
    EXPECT_EQ(ledger::move(database, {"T2", "test:a", "test:b", 401}).outcome, ledger::Outcome::Insufficient);
    // One cent would fit into the 400 that are left. The answer is still Insufficient, because T2
    // has its outcome already and the new amount is not considered.
    auto repeat = ledger::move(database, {"T2", "test:a", "test:b", 1});
    EXPECT_EQ(repeat.outcome, ledger::Outcome::Insufficient);
    EXPECT_TRUE(repeat.repeated);
    // Moving 600 again would overdraw the account, so Moved can only be the recorded answer. The
    // balances below confirm that nothing moved twice.
    auto again = ledger::move(database, {"T1", "test:a", "test:b", 600});
    EXPECT_EQ(again.outcome, ledger::Outcome::Moved);
    EXPECT_TRUE(again.repeated);
    EXPECT_EQ(ledger::move(database, {"T3", "test:a", "test:nobody", 1}).outcome, ledger::Outcome::NoAccount);
    EXPECT_EQ(ledger::move(database, {"T4", "test:a", "test:b", 0}).outcome, ledger::Outcome::BadAmount);
    EXPECT_EQ(ledger::balance(database, "test:a"), 400);
    EXPECT_EQ(ledger::balance(database, "test:b"), 600);
    // Takes exactly what is left: an account may reach 0, it just cannot go below.
    EXPECT_EQ(ledger::move(database, {"T5", "test:a", "test:b", 400}).outcome, ledger::Outcome::Moved);
    EXPECT_EQ(ledger::balance(database, "test:a"), 0);

    // An amount as text and the cents expected from it, where nullopt means that the text is
    // refused.
    struct Amount {
        const char* text;
        std::optional<ledger::Cents> cents;
    };
    // Accepted are digits, optionally followed by a point and one or two decimals, with a value
    // above zero: "12.5" gives 1250. Signs, spaces, exponents, a third decimal and a point without
    // digits on either side are refused, never repaired.
    for (const auto& [text, cents] : std::initializer_list<Amount>{
             {"12", 1200}, {"12.5", 1250}, {"0.01", 1}, {"1286.50", 128650}, {"0", std::nullopt},
             {"0.00", std::nullopt}, {"-1", std::nullopt}, {"1.234", std::nullopt}, {"1.", std::nullopt},
             {".5", std::nullopt}, {" 1", std::nullopt}, {"1e3", std::nullopt}, {"", std::nullopt}})
        EXPECT_EQ(ledger::parseAmount(text), cents) << text;
}

// Tries the card's number, phone, name and identity number one at a time, then binds the card
// twice, and finally has another resident claim it.
TEST_F(SandboxWalletTest, CardRulesBindTheHoldersOwnCardOnce) {
    ASSERT_TRUE(signIn("10002", "vimbo-1002"));
    ASSERT_TRUE(loadedUser()->userInfoOK());  // his wallet account opened
    const auto zhou = sandbox::residentByAccount(db(), "10002");
    const std::string card = "6228480010003333";
    auto bin = [&](const std::string& number, const std::string& phone) {
        return call("/pay/queryCardBinProcess", withToken({{"bankCardNo", number}, {"userPhone", phone}}));
    };
    EXPECT_EQ(bin("4000123412341234", zhou->phone).message, "暂不支持该银行卡");
    // The card is known, so this refusal is about the phone, unlike the one before it.
    EXPECT_EQ(bin(card, "13800000001").message, "银行卡与预留手机号不符");
    const auto found = bin(card, zhou->phone);
    ASSERT_TRUE(found.succeeded());
    EXPECT_EQ(found.answer["bankName"].text(), "青禾银行");
    EXPECT_EQ(found.answer["cardType"].text(), "0");
    // The logo is the sandbox's own picture.
    const std::string logo = found.answer["bankLogo"].text();
    // The port differs from run to run, so only the start and the end of the address are compared.
    ASSERT_TRUE(logo.starts_with("http://127.0.0.1:")) << logo;
    EXPECT_TRUE(logo.ends_with("/wallet/banklogo/bank_qinghe.png")) << logo;
    // Fetches the picture from the address in the answer, which shows that the logo is really
    // served there.
    const auto picture = platform::HttpClient::sendSync(platform::HttpRequest::get(logo));
    ASSERT_TRUE(picture.response);
    EXPECT_EQ(picture.response->status, 200);
    EXPECT_GT(picture.response->body.size(), 100u);

    auto bind = [&](const std::string& number, const std::string& name, const std::string& certNo) {
        return call("/pay/bankCardHandleProcess",
                    withToken({{"bankCardNo", number}, {"mobileNo", zhou->phone}, {"cardType", "0"},
                               {"custName", name}, {"certNo", certNo}, {"bankName", "青禾银行"},
                               {"handleType", "0"}}));
    };
    const std::string id = sandbox::residentIdCard(*zhou);
    // Keeps the first 17 characters and changes only the last. The resident's own number must not
    // end in X, or the altered one would be the right one.
    EXPECT_EQ(bind(card, "周远", id.substr(0, 17) + "X").message, "持卡人信息不符");
    // Part of the holder's name is not enough.
    EXPECT_EQ(bind(card, "周", id).message, "持卡人信息不符");
    // 林晓's card is hers.
    EXPECT_EQ(bind("6228480010004321", "周远", id).message, "持卡人信息不符");
    // Binding the same card again succeeds like the first time, and the count after the loop shows
    // one row for both calls.
    for (int i = 0; i < 2; ++i) {
        const auto bound = bind(card, "周远", id);
        ASSERT_TRUE(bound.succeeded()) << i;
        EXPECT_EQ(bound.answer["authFlag"].text(), "0");
    }
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM wallet_cards WHERE card_no = ?", {card}), "1");
    // Drops the shared user, whose card list was loaded before the card was bound, so that the
    // next load starts afresh.
    YPUserInfo::setNull();
    auto user = loadedUser();
    ASSERT_EQ(user->cardListArr().size(), 1u);
    EXPECT_EQ(user->cardListArr()[0].realName(), "青禾银行(3333)");
    EXPECT_EQ(user->cardListArr()[0].authText(), "未认证");

    // Bound to another resident: refused.
    ASSERT_TRUE(signIn("10001", "vimbo-1001"));
    // The bank's record is rewritten to carry the second resident's name, identity number and
    // phone. With the old data the bind would be refused for the holder, and the check for an
    // existing binding would not be reached.
    db().run("UPDATE wallet_bank_cards SET holder = '林晓' WHERE card_no = ?", {card});
    const auto lin = sandbox::residentByAccount(db(), "10001");
    db().run("UPDATE wallet_bank_cards SET cert_no = ?, phone = ? WHERE card_no = ?",
             {sandbox::residentIdCard(*lin), lin->phone, card});
    EXPECT_EQ(call("/pay/bankCardHandleProcess",
                   withToken({{"bankCardNo", card}, {"mobileNo", lin->phone}, {"custName", "林晓"},
                              {"certNo", sandbox::residentIdCard(*lin)}, {"handleType", "0"}}))
                  .message,
              "该卡已被绑定");
}

// Pays three payees directly through the gateway: a verification with the resident's card, a
// recharge with the same card and a verification with a card that is not the resident's.
TEST_F(SandboxWalletTest, AVerificationPaidWithTheResidentsCardCreditsAndVerifiesIt) {
    ASSERT_TRUE(signIn("10001", "vimbo-1001"));
    const std::string card = "6228480010004321";
    auto order = call("/pay/toReceiptProcesBank", withToken({}));
    ASSERT_TRUE(order.succeeded());
    EXPECT_EQ(order.answer["txAmt"].text(), "1.01");
    // The order's answer names its payee by `rptUuid`, which is how the gateway finds whom to
    // credit.
    const auto payee = sandbox::gateway::findPayee(db(), order.answer["rptUuid"].text());
    ASSERT_TRUE(payee);
    EXPECT_EQ(sandbox::gateway::payPayee(db(), *payee, "bank:" + card), sandbox::gateway::Payment::Paid);
    // The 1.01 paid for the verification is credited to the wallet as 101 cents.
    EXPECT_EQ(ledger::balance(db(), "wallet:10001"), 128650 + 101);
    EXPECT_EQ(db().scalar("SELECT auth_flag FROM wallet_cards WHERE card_no = ?", {card}), "1");
    // A recharge credits its amount and verifies nothing; 陈默's card stays unverified.
    db().run("UPDATE wallet_cards SET auth_flag = '0' WHERE card_no = ?", {card});
    // The flag was set back to "0" just before, so if a recharge verified the card, the check
    // below would see it.
    auto recharge = call("/pay/reChargeProcess", withToken({{"txAmt", "100.00"}, {"discAmt", "100.00"}}));
    ASSERT_TRUE(recharge.succeeded());
    const auto rechargePayee = sandbox::gateway::findPayee(db(), recharge.answer["rptUuid"].text());
    ASSERT_TRUE(rechargePayee);
    EXPECT_EQ(sandbox::gateway::payPayee(db(), *rechargePayee, "bank:" + card), sandbox::gateway::Payment::Paid);
    // 128650 + 101 + 10000 makes 138751 cents.
    EXPECT_EQ(ledger::balance(db(), "wallet:10001"), 128650 + 101 + 10000);
    EXPECT_EQ(db().scalar("SELECT auth_flag FROM wallet_cards WHERE card_no = ?", {card}), "0");
    auto other = call("/pay/toReceiptProcesBank", withToken({}));
    const auto otherPayee = sandbox::gateway::findPayee(db(), other.answer["rptUuid"].text());
    ASSERT_TRUE(otherPayee);
    EXPECT_EQ(sandbox::gateway::payPayee(db(), *otherPayee, "bank:6222021001100044"), sandbox::gateway::Payment::Paid);
    // The payment itself went through, but a card that is not the resident's own keeps its flag.
    EXPECT_EQ(db().scalar("SELECT auth_flag FROM wallet_cards WHERE card_no = '6222021001100044'"), "0");
}

TEST_F(SandboxWalletTest, RechargeAmountsRunFromOneOhOneToFiveThousandInCents) {
    ASSERT_TRUE(signIn("10001", "vimbo-1001"));
    // Both ends are included, 101 and 500000 cents, and one cent beyond either is refused. "1.009"
    // is not rounded up to 1.01, and "12abc" is not read as 12.
    const std::pair<const char*, bool> amounts[] = {{"1.01", true},  {"5000.00", true}, {"5000", true},
                                                    {"1.00", false}, {"5000.01", false}, {"1.009", false},
                                                    {"12abc", false}, {"0", false}};
    for (const auto& [amount, passes] : amounts)
        EXPECT_EQ(call("/pay/reChargeProcess", withToken({{"txAmt", amount}, {"discAmt", amount}})).succeeded(), passes)
            << amount;
}

// Both pages are fetched without a sign-in, at the address the application's settings give for its
// web server.
TEST_F(SandboxWalletTest, TheCardPagesListTheBanksAndTheAgreement) {
    const std::string web = platform::Settings::shared().string("webServerBase");
    const auto banks = platform::HttpClient::sendSync(platform::HttpRequest::get(web + "/web/bank/banklist.html"));
    ASSERT_TRUE(banks.response);
    EXPECT_EQ(banks.response->status, 200);
    const std::string& text = banks.response->body;
    for (const char* bank : {"维萨银行", "澄岚银行", "青禾银行"}) EXPECT_NE(text.find(bank), std::string::npos) << bank;
    const auto agreement =
        platform::HttpClient::sendSync(platform::HttpRequest::get(web + "/web/pay/agreement.html"));
    ASSERT_TRUE(agreement.response);
    EXPECT_EQ(agreement.response->status, 200);
    EXPECT_NE(agreement.response->body.find("Vimbo快捷支付服务协议"), std::string::npos);
}

}  // namespace
