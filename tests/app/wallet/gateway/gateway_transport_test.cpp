// The gateway client's signing, addresses and both HTTP clients.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/wallet/gateway/global.h"
#include "app/wallet/gateway/http_services.h"
#include "app/wallet/gateway/http_services_asyc.h"
#include "app/wallet/gateway/md5_signer.h"
#include "app/wallet/gateway/parser_plat_signer.h"
#include "app/wallet/gateway/payment_service.h"
#include "platform/crypto/digest.h"
#include "platform/device/reachability.h"
#include "platform/value/value.h"
#include "tests/support/fake_http_server.h"
#include "tests/support/main_loop_fixture.h"

namespace {

using platform::Value;

constexpr const char* kTestKey = "0123456789ABCDEF0123456789ABCDEF0123456789ABCDEF0123456789ABCDEF";

// Signing joins the fields as name=value with "&" in name order, puts the key straight after the
// last value and takes the MD5 of the whole as hex. The test builds the text by hand, so a change
// of order, separator or escaping shows up here before it shows up as a refused request.
TEST(GatewaySigning, SignsTheSortedFieldsAsWritten) {
    const GatewayParams cardBin = {{"acceptBizNo", "A"}, {"bankCardNo", "C"}, {"reqDate", "D"},
                                   {"reqJrnNo", "R"},    {"reqTime", "T"},    {"txCode", "queryCardBinProcess"},
                                   {"version", "1.0.1"}};
    const std::string text = ParserPlatSigner::getSignerString(cardBin);
    EXPECT_EQ(text,
              "acceptBizNo=A&bankCardNo=C&reqDate=D&reqJrnNo=R&reqTime=T&txCode=queryCardBinProcess&version=1.0.1");
    Global::setParams("h", 1, kTestKey);
    EXPECT_EQ(PaymentService::sign(cardBin), platform::md5Hex(text + kTestKey));
    EXPECT_EQ(PaymentService::sign(cardBin).size(), 32u);

    // Digit runs by value; "&" and "=" in values unescaped.
    EXPECT_EQ(ParserPlatSigner::getSignerString({{"k10", "x"}, {"k2", "a&b=c"}, {"k1", ""}}), "k1=&k2=a&b=c&k10=x");

    GatewayParams signedSet = cardBin;
    // addSign stores the signature in the set under "sign". The check below passes with that field
    // still present, so "sign" itself must stay out of the signed text.
    PaymentService::addSign(signedSet);
    EXPECT_TRUE(PaymentService::verify(signedSet, signedSet["sign"]));
    // One field changes while the old signature stays, so the recomputed digest no longer matches.
    signedSet["bankCardNo"] = "C2";
    EXPECT_FALSE(PaymentService::verify(signedSet, signedSet["sign"]));
    // The false signature has the 32 characters of a real digest, so length alone cannot explain
    // the refusal.
    EXPECT_FALSE(MD5Signer::verify(kTestKey, text, std::string(32, '0')));
}

TEST(GatewaySigning, CommonFieldsAndBody) {
    // The third argument names the field that takes the timestamp. Here "vreqTime" replaces
    // "reqTime", which must then be missing, since an extra field would change the signed text.
    const GatewayParams common = PaymentService::commonParams("queryOrderProcess", "1.0.0", "vreqTime");
    EXPECT_EQ(common.at("version"), "1.0.0");
    EXPECT_EQ(common.at("txCode"), "queryOrderProcess");
    EXPECT_EQ(common.at("reqDate").size(), 8u);
    EXPECT_EQ(common.at("vreqTime").size(), 14u);
    // The 14 characters begin with the date, so both fields have to name the same day.
    EXPECT_EQ(common.at("vreqTime").substr(0, 8), common.at("reqDate"));
    EXPECT_FALSE(common.contains("reqTime"));

    GatewayParams params;
    // nullopt leaves the field out, while an empty string keeps it with an empty value. The
    // difference reaches the signature, because an empty field is still written as "k1=".
    PaymentService::put(params, "absent", std::nullopt);
    PaymentService::put(params, "empty", std::string());
    EXPECT_EQ(params, (GatewayParams{{"empty", ""}}));

    // Unsigned members join the body after signing; the body is indented.
    const std::string body = PaymentService::body({{"a", "1"}}, Value::object({{"x", Value::object({{"y", "2"}})}}));
    // The line break is looked for in the raw text, because parsing in the next check discards the
    // layout.
    EXPECT_NE(body.find('\n'), std::string::npos);
    EXPECT_EQ(Value::parseJSON(body), Value::object({{"a", "1"}, {"x", Value::object({{"y", "2"}})}}));
}

TEST(GatewaySigning, ServiceAddresses) {
    Global::setParams("10.0.0.7", 12345, kTestKey);
    EXPECT_EQ(Global::getPaymentUrl("queryCardBinProcess.dow"),
              "http://10.0.0.7:12345/paymd-manager-web/service/queryCardBinProcess.dow");
    // address adds ".dow" itself, whereas getPaymentUrl takes a name that already has it. Neither
    // the space nor the percent sign is encoded.
    EXPECT_EQ(PaymentService::address("a b%"), "http://10.0.0.7:12345/paymd-manager-web/service/a b%.dow");
    EXPECT_TRUE(Global::initalizeParamIsValid());
    // Each setParams call from here on spoils one value, first the port, then the host, then the
    // key, so a failed check points at that value.
    Global::setParams("10.0.0.7", 0, kTestKey);
    EXPECT_FALSE(Global::initalizeParamIsValid());
    Global::setParams("", 8080, kTestKey);
    EXPECT_FALSE(Global::initalizeParamIsValid());
    Global::setParams("h", 8080, "");
    EXPECT_FALSE(Global::initalizeParamIsValid());
}

// Keeps the callbacks in order of arrival, so a test can count them as well as read them. The
// message and data come in by reference and are copied, which lets them outlive the callback.
class Recorder : public HttpDelegate {
public:
    struct Call {
        int tag, code;
        std::string msg;
        Value data;
    };
    void finished(int tag, int code, const std::string& msg, const Value& data) override {
        calls.push_back({tag, code, msg, data});
    }
    std::vector<Call> calls;
};

class GatewayClients : public MainLoopTest {
protected:
    // The network status is global, so a NotReachable left behind would reach the next test.
    // Resetting here also covers a test that stops early.
    void TearDown() override {
        platform::NetworkConditions::reset();
        MainLoopTest::TearDown();
    }
    // Sends one request with tag 7 and turns the main loop until the delegate is called. The
    // recorder and client are held locally until the function returns, so both last for the whole
    // exchange.
    Recorder::Call exchange(const std::string& url, const std::string& body = "{}") {
        auto recorder = std::make_shared<Recorder>();
        auto client = std::make_shared<HttpServices>(recorder);
        client->doGet(7, url, body);
        EXPECT_TRUE(recorder->calls.empty());  // never inside doGet
        runUntil([&] { return !recorder->calls.empty(); });
        // The extra time lets a second callback arrive, which the count below would catch.
        advance(0.1);
        EXPECT_EQ(recorder->calls.size(), 1u);
        // With no call recorded a blank Call is returned, because front() on an empty vector is
        // undefined.
        return recorder->calls.empty() ? Recorder::Call{} : recorder->calls.front();
    }
    FakeHttpServer server;
};

TEST_F(GatewayClients, AsynchronousClientReportsEachOutcomeOnce) {
    // The routes are for POST: doGet posts its body despite its name.
    server.route("POST", "/json", FakeHttpReply::json(R"({"txStatus":"00","txAmt":"12.00"})"));
    server.route("POST", "/text", FakeHttpReply::text(200, "no json"));
    // 0xC3 opens a two-byte UTF-8 sequence and 0x28 cannot continue it, so these 6 bytes are not
    // valid UTF-8.
    server.route("POST", "/latin", FakeHttpReply::text(200, std::string("\xC3\x28 bad", 6)));
    server.route("POST", "/drop", FakeHttpReply::drop());

    auto ok = exchange(server.url("/json"), "{\n  \"a\" : \"1\"\n}");
    EXPECT_EQ(ok.tag, 7);
    EXPECT_EQ(ok.code, 0);
    EXPECT_EQ(ok.msg, "");
    EXPECT_EQ(ok.data["txAmt"].stringValue(), "12.00");
    const auto sent = server.requests().back();
    EXPECT_EQ(sent.header("Content-Type"), "application/json;charset=UTF-8");
    EXPECT_EQ(sent.header("Content-Language"), "en-US");
    EXPECT_EQ(sent.header("Content-Length"), std::to_string(sent.body.size()));
    EXPECT_EQ(sent.body, "{\n  \"a\" : \"1\"\n}");

    // Readable text that is not JSON still reaches the delegate, with an absent value as data.
    EXPECT_TRUE(exchange(server.url("/text")).data.isAbsent());
    auto bad = exchange(server.url("/latin"));
    EXPECT_EQ(bad.code, 1003);
    EXPECT_EQ(bad.msg, "1003-服务异常，请稍候再试...");
    EXPECT_EQ(exchange(server.url("/drop")).code, 1002);
    EXPECT_EQ(exchange("ftp://127.0.0.1/x").code, 1000);
    EXPECT_EQ(exchange("").code, 1001);

    // No network is told before the address is looked at.
    platform::NetworkConditions::setStatus(platform::NetworkStatus::NotReachable);
    const size_t before = server.requestCount();
    // An empty address gave 1001 above, so 1009 here shows which check comes first.
    auto offline = exchange("");
    EXPECT_EQ(offline.code, 1009);
    EXPECT_EQ(offline.msg, "请连接网络");
    EXPECT_EQ(server.requestCount(), before);
}

// The blocking client returns the reply as text. Undecodable bytes, an empty address and a stopped
// server all give an empty string, so a caller cannot tell these failures apart.
TEST_F(GatewayClients, SynchronousClientGivesTheTextOrNothing) {
    server.route("POST", "/json", FakeHttpReply::json(R"({"txStatus":"00"})"));
    // The byte 0xFF never occurs in UTF-8.
    server.route("POST", "/latin", FakeHttpReply::text(200, "\xFF"));
    EXPECT_EQ(HttpServicesAsyc::doGet(server.url("/json"), "{}"), R"({"txStatus":"00"})");
    EXPECT_EQ(server.requests().back().header("Content-Type"), "application/json; charset=utf-8");
    EXPECT_EQ(HttpServicesAsyc::doGet(server.url("/latin"), "{}"), "");
    EXPECT_EQ(HttpServicesAsyc::doGet("", "{}"), "");
    server.stop();
    EXPECT_EQ(HttpServicesAsyc::doGet(server.url("/json"), "{}"), "");
}

}  // namespace
