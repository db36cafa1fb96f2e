// The sandbox's payment gateway as a peer speaks to it: signatures both
// ways, the express payment's codes, and money moved once.
#include <string>

#include <gtest/gtest.h>

#include "platform/bundle/settings.h"
#include "platform/crypto/digest.h"
#include "platform/net/http_client.h"
#include "platform/value/value.h"
#include "sandbox/gateway/gateway_request.h"
#include "tests/support/main_loop_fixture.h"
#include "tests/support/sandbox_home.h"
#include "tests/support/sandbox_server.h"

namespace {

using platform::Value;
using sandbox::gateway::Fields;

// Talks to the sandbox payment gateway over HTTP as a paying client would, and checks the status
// codes and what becomes of each payee. fee() fetches an order, payeeFields() picks the three ids
// that name its payee, and call() signs a transaction, posts it and verifies the signed reply.
// gatewayQueryPayeeOrderProcess then tells the outcome: "00" for a payee still unpaid, "01" for
// one already paid. The tests share one server and its payments, so each begins with a fee() order
// of its own.
class SandboxGateway : public MainLoopTest {
protected:
    static void SetUpTestSuite() { server_ = std::make_unique<SandboxServer>(); }
    static void TearDownTestSuite() { server_.reset(); }
    void SetUp() override {
        MainLoopTest::SetUp();
        home_ = std::make_unique<SandboxHome>();
        ASSERT_TRUE(server_ && server_->started());
        server_->pointSettingsHere();
        // Read after pointSettingsHere, so the tests sign with the settings in force for this
        // server.
        key_ = platform::Settings::shared().string("paymentGatewayMd5Key");
    }
    void TearDown() override {
        home_.reset();
        MainLoopTest::TearDown();
    }

    static std::string post(const std::string& path, const std::string& body) {
        auto result = platform::HttpClient::sendSync(platform::HttpRequest::postRaw(server_->address() + path, body));
        // A failed exchange comes back as an empty string, so it shows up in the caller's check of
        // the reply.
        return result.ok() ? result.response->body : std::string();
    }
    // A signed transaction; the reply's signature checked too.
    Value call(const std::string& name, Fields fields) {
        // The map is passed by value, so these additions do not reach the caller's fields, which
        // the tests change and send again.
        fields["version"] = "1.0.1";
        fields["txCode"] = name;
        // Signed last, so the signature covers version and txCode. The right side of the
        // assignment is evaluated first, so the map has no new "sign" entry yet while it is being
        // signed.
        fields["sign"] = sandbox::gateway::signFields(fields, key_);
        Value body = Value::object();
        for (const auto& [k, v] : fields) body.set(k, v);
        const std::string reply = post("/paymd-manager-web/service/" + name + ".dow", body.toJSON(true));
        const auto read = sandbox::gateway::readGatewayRequest(reply, key_);
        // EXPECT rather than ASSERT, because gtest's fatal assertions return without a value and
        // cannot stand in a function that returns a Value.
        EXPECT_EQ(read.status, sandbox::gateway::GatewayRequest::Status::Signed) << reply;
        return Value::parseJSON(reply).value_or(Value());
    }
    // PaymentAppOrdersSettleOnce pays one order and then calls this again for another, which has
    // to come back unpaid.
    Value fee() {
        auto result = platform::HttpClient::sendSync(platform::HttpRequest::postRaw(
            platform::Settings::shared().string("secondWebServerBase") + "/web/quenm/fee/order?phone=13800000001", ""));
        return result.ok() ? Value::parseJSON(result.response->body).value_or(Value()) : Value();
    }
    Fields payeeFields(const Value& order) {
        return {{"rptUuid", order["rptUuid"].stringValue()},
                {"acceptBizNo", order["acceptBizNo"].stringValue()},
                {"reqJrnNo", order["reqJrnNo"].stringValue()}};
    }

    static inline std::unique_ptr<SandboxServer> server_;
    std::unique_ptr<SandboxHome> home_;
    std::string key_;
};

TEST_F(SandboxGateway, EverySignatureIsChecked) {
    ASSERT_EQ(key_.size(), 64u);
    EXPECT_EQ(key_.find_first_not_of("0123456789ABCDEF"), std::string::npos);
    const Value order = fee();
    EXPECT_EQ(call("gatewayQueryPayeeOrderProcess", payeeFields(order))["txStatus"].stringValue(), "00");

    Fields fields = payeeFields(order);
    // call() would sign any altered field anew, so this test builds its bodies by hand. It
    // therefore has to put txCode into the signed map itself.
    fields["txCode"] = "gatewayQueryPayeeOrderProcess";
    fields["sign"] = sandbox::gateway::signFields(fields, key_);
    auto bodyOf = [](const Fields& f) {
        Value body = Value::object();
        for (const auto& [k, v] : f) body.set(k, v);
        return body.toJSON();
    };
    const std::string path = "/paymd-manager-web/service/gatewayQueryPayeeOrderProcess.dow";
    auto status = [&](const std::string& body) {
        return Value::parseJSON(post(path, body)).value_or(Value())["txStatus"].stringValue();
    };
    // The untouched body passes first, so each refusal below can be put down to the one change
    // made.
    EXPECT_EQ(status(bodyOf(fields)), "00");
    Fields changed = fields;
    // The sign still belongs to the old rptUuid, so the two no longer match.
    changed["rptUuid"] += "x";
    EXPECT_EQ(status(bodyOf(changed)), "99");
    Fields unsigned_ = fields;
    unsigned_.erase("sign");
    EXPECT_EQ(status(bodyOf(unsigned_)), "99");
    Fields upper = fields;
    // Only the letter case changes, so "99" shows that signatures are compared exactly and are not
    // sent in upper case.
    for (char& c : upper["sign"]) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(status(bodyOf(upper)), "99");
    // "98" is for bodies that cannot be read as a request, "99" for readable ones with a bad or
    // absent signature. The object holding a number counts among the first.
    for (const char* bad : {"", "not json", "[1]", "{\"a\": 1}", "\xFF\xFE"}) EXPECT_EQ(status(bad), "98") << bad;
    // The body carries no signature, yet the answer is "96": an unknown transaction name is
    // reported ahead of the signature.
    EXPECT_EQ(Value::parseJSON(post("/paymd-manager-web/service/nothing.dow", "{}")).value_or(Value())["txStatus"]
                  .stringValue(),
              "96");
}

TEST_F(SandboxGateway, ExpressPaymentNeedsTheBanksDataAndAFreshCode) {
    const Value order = fee();
    const Value holder = order["userInfos"][0];
    ASSERT_EQ(holder["cardNo"].stringValue(), "6222021001106789");
    Fields pre = payeeFields(order);
    // merge adds only keys that are not there yet. None of these repeats a payee id, so all of
    // them are taken over.
    pre.merge(Fields{{"bankCardNo", holder["cardNo"].stringValue()}, {"bankName", "维萨银行"}, {"cardType", "0"},
                     {"tel", holder["mobileNo"].stringValue()}, {"idCardNo", holder["certNo"].stringValue()},
                     {"custName", holder["custName"].stringValue()}, {"payMethod", "14"}});
    Fields lying = pre;
    // call() signs the false number correctly, so "05" comes from comparing the holder's data, not
    // from the signature.
    lying["tel"] = "13999999999";
    EXPECT_EQ(call("expressPreOrdProcess", lying)["txStatus"].stringValue(), "05");
    const Value placed = call("expressPreOrdProcess", pre);
    ASSERT_EQ(placed["txStatus"].stringValue(), "00");

    // fastPayToken and orderNo tie the payment to one pre-order. The msgCode is filled in for each
    // attempt below.
    Fields payment = {{"bankCardNo", holder["cardNo"].stringValue()}, {"tel", holder["mobileNo"].stringValue()},
                      {"fastPayToken", placed["fastPayToken"].stringValue()},
                      {"orderNo", placed["orderNo"].stringValue()}, {"acceptBizNo", order["acceptBizNo"].stringValue()},
                      {"reqJrnNo", order["reqJrnNo"].stringValue()}};
    // Five wrong codes end the pre-order; the right one comes too late.
    for (int i = 0; i < 5; ++i) {
        // Runs from "000000" to "000004", so the accepted "123456" is not among them.
        payment["msgCode"] = "00000" + std::to_string(i);
        EXPECT_EQ(call("expressPaymentProcess", payment)["txStatus"].stringValue(), "06");
    }
    payment["msgCode"] = "123456";
    EXPECT_EQ(call("expressPaymentProcess", payment)["errorMsg"].stringValue(), "验证码错误次数过多，请重新发起支付");
    // Using up the attempts ends the pre-order only. The payee is still unpaid and can start
    // again.
    EXPECT_EQ(call("gatewayQueryPayeeOrderProcess", payeeFields(order))["txStatus"].stringValue(), "00");

    // A new pre-order pays, once.
    const Value second = call("expressPreOrdProcess", pre);
    // Only the token and the order number change. The msgCode is still "123456" from above, so the
    // code that came too late before is now accepted.
    payment["fastPayToken"] = second["fastPayToken"].stringValue();
    payment["orderNo"] = second["orderNo"].stringValue();
    const Value paid = call("expressPaymentProcess", payment);
    EXPECT_EQ(paid["txStatus"].stringValue(), "00");
    EXPECT_EQ(paid["txAmt"].stringValue(), "12.00");
    // Sending the same payment again reports the payee as paid instead of charging a second time.
    EXPECT_EQ(call("expressPaymentProcess", payment)["txStatus"].stringValue(), "01");
    const Value query = call("gatewayQueryPayeeOrderProcess", payeeFields(order));
    EXPECT_EQ(query["txStatus"].stringValue(), "01");
    EXPECT_EQ(query["errorMsg"].stringValue(), "订单已支付");
    // Once the payee is paid, even the pre-order is turned away, before any code is asked for.
    EXPECT_EQ(call("expressPreOrdProcess", pre)["txStatus"].stringValue(), "01");
}

TEST_F(SandboxGateway, PaymentAppOrdersSettleOnce) {
    const Value order = fee();
    Fields fields = payeeFields(order);
    fields["payMethod"] = "12";
    const Value alipay = call("gatewayDoPayOrderProcess", fields);
    ASSERT_EQ(alipay["txStatus"].stringValue(), "00");
    const std::string info = alipay["payObject"]["orderInfo"].stringValue();
    EXPECT_NE(info.find("partner=2088"), std::string::npos);
    EXPECT_NE(info.find("total_fee=12.00"), std::string::npos);
    EXPECT_NE(info.find("subject=\\U666e"), std::string::npos);  // 普 as its escape
    // 13 is the length of "out_trade_no=", so at points to the first character of the value, and
    // the value runs up to the next '&'. In "out_trade_no=AB7&x=1" at is 13, the '&' stands at 16,
    // and the 3 characters "AB7" are taken.
    const auto at = info.find("out_trade_no=") + 13;
    const std::string orderNo = info.substr(at, info.find('&', at) - at);

    // Plays the payment app reporting how an order ended, and returns the gateway's verdict on
    // that report.
    auto answer = [&](const std::string& app, const std::string& number, const std::string& outcome) {
        const Value body = Value::object({{"app", app}, {"orderNo", number}, {"answer", outcome}});
        return Value::parseJSON(post("/payapp/answer", body.toJSON())).value_or(Value())["result"].stringValue();
    };
    // The number belongs to an Alipay order, so under "wechat" it is not found. The order itself
    // stays open, as the answers below show.
    EXPECT_EQ(answer("wechat", orderNo, "success"), "unknown");
    // A pending answer is not final: the same order can still be settled by the next one.
    EXPECT_EQ(answer("alipay", orderNo, "processing"), "pending");
    EXPECT_EQ(answer("alipay", orderNo, "success"), "settled");
    // Repeating the success gives the same verdict, so an app may report twice.
    EXPECT_EQ(answer("alipay", orderNo, "success"), "settled");
    EXPECT_EQ(call("gatewayQueryPayeeOrderProcess", payeeFields(order))["txStatus"].stringValue(), "01");
    // A second app order of the paid payee is not even placed.
    fields["payMethod"] = "13";
    EXPECT_EQ(call("gatewayDoPayOrderProcess", fields)["txStatus"].stringValue(), "01");
    EXPECT_EQ(Value::parseJSON(post("/payapp/answer", "nonsense")).value_or(Value())["result"].stringValue(), "1");

    // A refused WeChat order leaves the payee unpaid.
    const Value other = fee();
    Fields wechat = payeeFields(other);
    wechat["payMethod"] = "13";
    const Value placed = call("gatewayDoPayOrderProcess", wechat);
    ASSERT_EQ(placed["txStatus"].stringValue(), "00");
    EXPECT_EQ(placed["payObject"]["appid"].stringValue(), "wx0123456789abcdef");
    // A WeChat order is answered by its prepayid, where the Alipay one used the out_trade_no cut
    // from its order text.
    EXPECT_EQ(answer("wechat", placed["payObject"]["prepayid"].stringValue(), "cancel"), "refused");
    EXPECT_EQ(call("gatewayQueryPayeeOrderProcess", payeeFields(other))["txStatus"].stringValue(), "00");
}

TEST_F(SandboxGateway, NativeCashierTransactions) {
    const Value order = fee();
    // This query does without acceptBizNo and reports in payStatus, not in the txStatus read
    // elsewhere.
    Fields query = {{"rptUuid", order["rptUuid"].stringValue()}, {"reqJrnNo", order["reqJrnNo"].stringValue()}};
    const Value found = call("queryOrderProcess", query);
    EXPECT_EQ(found["payStatus"].stringValue(), "00");
    EXPECT_EQ(found["merOrderId"], order["merOrderId"]);
    const Value route = call("gatewayRouteProcess", {{"payMethod", "12"}, {"bankCode", ""}});
    ASSERT_EQ(route["txStatus"].stringValue(), "00");
    // The same transaction as in the app test, but asked with the payChannelNo from the route
    // instead of a payMethod, so the route has to be fetched first.
    const Value pay = call("gatewayDoPayOrderProcess", {{"rptUuid", order["rptUuid"].stringValue()},
                                                         {"payChannelNo", route["payChannelNo"].stringValue()}});
    EXPECT_EQ(pay["thirdPartyMerNo"].stringValue(), "2088000000000001");
    EXPECT_FALSE(pay["requestNo"].stringValue().empty());
    // This payee is paid without any payment in the test, and rptUuid alone is enough to find it.
    EXPECT_EQ(call("queryOrderProcess", {{"rptUuid", "RPT-SAMPLE-PAID"}})["payStatus"].stringValue(), "01");
}

}  // namespace
