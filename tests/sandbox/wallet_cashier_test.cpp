// The sandbox's merchant cashier: a live pay code is charged once into an
// order pushed to the code owner's devices, which pays it from the balance
// at the order's own amounts; the sample merchant codes read back from their
// pictures; the activity marks of the sample codes.
#include <string>

#include <gtest/gtest.h>

#include "app/common/helper.h"
#include "app/wallet/wallet_reply.h"
#include "app/wallet/wallet_request.h"
#include "app/wallet/yp_encrypto.h"
#include "platform/camera/qr_code.h"
#include "platform/image/png_codec.h"
#include "platform/net/http_client.h"
#include "sandbox/core/database.h"
#include "sandbox/push/push_queue.h"
#include "tests/sandbox/sandbox_fixture.h"

namespace {

using platform::Value;

// Keeps the outcome of one wallet request. A failed request can deliver nullopt, so "reply" alone
// can't tell "no answer yet" from "answered with nothing"; "answered" marks the end of the wait.
class WalletReplyCall : public Caller {
public:
    void finishLoadData(std::optional<std::string> data, int) override {
        reply = std::move(data);
        answered = true;
    }
    std::optional<std::string> reply;
    bool answered = false;
};

class SandboxWalletCashier : public SandboxTest {
protected:
    // A failed ASSERT here makes GoogleTest skip the test body, so no test runs without a
    // signed-in user. The device is registered before any charge because pushed() reads only the
    // rows queued for this registration id.
    void SetUp() override {
        SandboxTest::SetUp();
        ASSERT_TRUE(signIn("10001", "vimbo-1001"));
        sandbox::push::recordRegistration(db(), "10001", "device-cashier-1");
    }
    // Sends one request as the signed-in user and waits for it, turning the asynchronous callback
    // into a plain return value. The token is set on this function's own copy of the members. If
    // nothing arrives within 10 seconds, the reply is still nullopt when it is read.
    WalletReply call(const std::string& path, Value members, WalletReply::Shape shape = WalletReply::Shape::Json) {
        members.set("userToken", WalletRequest::userToken());
        auto caller = std::make_shared<WalletReplyCall>();
        WalletRequest::send(WalletRequest::address(path), members, caller, 0);
        runUntil([&] { return caller->answered; }, 10.0);
        return WalletReply::read(caller->reply, shape);
    }
    std::string payCode(const std::string& cardNum) {
        return call("/user/random", Value::object({{"cardNum", cardNum}})).answer["payCode"].stringValue();
    }
    // Plays the merchant's side: a synchronous form post with no user token, so only the pay code
    // ties it to a resident. A failed request is recorded with EXPECT, since ASSERT can't be used
    // in a function that returns a value, and the caller gets an empty Value.
    Value charge(const std::string& code, const std::string& tx, const std::string& disc) {
        auto reply = platform::HttpClient::sendSync(platform::HttpRequest::postForm(
            server.address() + "/wallet/merchant/chargePayCode",
            {{"payCode", code}, {"txAmt", tx}, {"discAmt", disc}, {"storeNo", "S003"}}));
        EXPECT_TRUE(reply.ok());
        return Value::parseJSON(reply.ok() ? reply.response->body : "").value_or(Value());
    }
    // The payment requests queued for the device, deciphered as the phone does.
    std::vector<Value> pushed() {
        std::vector<Value> requests;
        for (const auto& row : db().query("SELECT content_type, content FROM push_queue WHERE registration_id = "
                                          "'device-cashier-1' ORDER BY seq")) {
            EXPECT_EQ(row[0].value_or(""), "msg_type_10");
            auto plain = YPEncrypto::YPDecryptWithString(row[1].value_or(""));
            // A row that can't be deciphered or parsed still adds an empty Value, so the size of
            // the result always equals the number of queued rows.
            requests.push_back(plain ? Value::parseJSON(*plain).value_or(Value()) : Value());
        }
        return requests;
    }
    sandbox::Database& db() { return server.sandbox().database(); }
};

TEST_F(SandboxWalletCashier, ALiveCodeIsChargedOnceAndPaidFromTheBalanceAtTheOrdersAmounts) {
    const std::string code = payCode("00");
    ASSERT_FALSE(code.empty());
    EXPECT_EQ(charge(code, "30.00", "25.80")["result"].stringValue(), "0");
    // Once only, and a code replaced by a newer one is gone too.
    EXPECT_EQ(charge(code, "30.00", "25.80")["message"].stringValue(), "付款码无效或已过期");
    // The two codes are asked for with different card numbers, yet the second still ends the
    // first: a resident has one live code, not one per card.
    const std::string older = payCode("01");
    payCode("00");
    EXPECT_EQ(charge(older, "5.00", "5.00")["result"].stringValue(), "1");
    EXPECT_EQ(charge("", "5.00", "5.00")["result"].stringValue(), "1");

    const auto requests = pushed();
    // Of the four charges above only the first was accepted, so one request means the three
    // refused ones pushed nothing. It is an ASSERT because the next line reads element 0.
    ASSERT_EQ(requests.size(), 1u);
    const Value request = requests[0];
    EXPECT_EQ(request["cardNum"].stringValue(), "00");
    EXPECT_EQ(request["subBizName"].stringValue(), "维萨便利店");
    EXPECT_EQ(request["txAmt"].stringValue(), "30.00");
    EXPECT_EQ(request["discAmt"].stringValue(), "25.80");
    for (const char* key : {"acceptBizNo", "subBizNo", "merOrderId", "posOrderId", "acceptBizJrnNo", "rptUuid",
                            "reqJrnNo", "busCode", "cashierId", "ccy", "channelType", "actType"})
        EXPECT_FALSE(request[key].stringValue().empty()) << key;

    // Pays the pushed order as the phone would, echoing its fields back. The order's posOrderId
    // travels as outOrderId, and the amounts are parameters so that a wrong one can be tried.
    auto pay = [&](const char* tx, const char* disc) {
        Value members = Value::object({{"password", Helper::md5("135790")}, {"outOrderId", request["posOrderId"]}});
        for (const char* key : {"acceptBizNo", "actType", "busCode", "cashierId", "ccy", "channelType", "prdDesc",
                                "prdName", "prdNo", "subBizNo", "merOrderId", "acceptBizJrnNo"})
            members.set(key, request[key]);
        members.set("txAmt", tx);
        members.set("discAmt", disc);
        return call("/pay/payOfBalanceProcess", members, WalletReply::Shape::Text);
    };
    // Read before any attempt, so the difference at the end covers the refused payment, the
    // accepted one and its repeat together.
    const auto before = db().scalar("SELECT cents FROM ledger_accounts WHERE account = 'wallet:10001'");
    // 1.00 is not the order's 25.80, so it is refused, and the refusal leaves the order payable
    // for the next line.
    EXPECT_EQ(pay("30.00", "1.00").message, "支付金额与订单不符");
    EXPECT_TRUE(pay("30.00", "25.80").succeeded());
    // A repeat after a lost reply moves nothing more.
    EXPECT_TRUE(pay("30.00", "25.80").succeeded());
    // The discAmt is what the resident pays, not what is taken off: 25.80 leaves the account as
    // 2580 cents, not 3000 or 420. A repeat charged twice would show 5160.
    EXPECT_EQ(std::stoll(before.value_or("0")) -
                  std::stoll(db().scalar("SELECT cents FROM ledger_accounts WHERE account = 'wallet:10001'")
                                 .value_or("0")),
              2580);
}

TEST_F(SandboxWalletCashier, TheSampleCodesAndTheirMarks) {
    const struct {
        const char* picture;
        const char* text;
    } codes[] = {{"free", "M001,S001,C01,1"}, {"fixed", "M002,S002,C02,1,25.80,A"}, {"offer", "M001,S001,C01,0,9.90,B"}};
    for (const auto& code : codes) {
        auto reply = platform::HttpClient::sendSync(
            platform::HttpRequest::get(server.address() + "/wallet/merchant/qr/" + code.picture + ".png"));
        // The body is read through reply.response just below, so a failed download has to stop the
        // test here.
        ASSERT_TRUE(reply.ok() && reply.response->status == 200) << code.picture;
        const auto& body = reply.response->body;
        // The span only views the body's bytes, which stay alive in "reply" until this pass of the
        // loop ends.
        auto bitmap = platform::decodePNG(std::span(reinterpret_cast<const std::uint8_t*>(body.data()), body.size()));
        ASSERT_TRUE(bitmap);
        const auto read = platform::readCodes(*bitmap);
        ASSERT_EQ(read.size(), 1u);
        EXPECT_EQ(read[0].stringValue, code.text);
    }
    // A plain payment has no offer; the offer waits on 林晓's unpaid order.
    EXPECT_EQ(call("/act/get", Value::object({{"type", "1"}})).answer["mark"].stringValue(), "-1");
    EXPECT_EQ(call("/act/get", Value::object({{"type", "0"}})).answer["mark"].stringValue(), "0");
    const auto stores = call("/user/storeInfos", Value::object({{"acceptBizNo", "M001,S001"}})).answer;
    EXPECT_EQ(stores[1]["store_name"].stringValue(), "北门咖啡");
    // rfind with position 0 can match only at the start, so this checks that the logo is a full
    // address and not a relative path.
    EXPECT_EQ(stores[1]["store_logo"].stringValue().rfind("http", 0), 0u);
}

}  // namespace
