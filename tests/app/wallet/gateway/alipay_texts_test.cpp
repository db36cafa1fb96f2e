// The Alipay channel's texts: codes, result text, order pairs, order text,
// and the app stand-in's return address.
#include <string>

#include <gtest/gtest.h>

#include "app/wallet/gateway/alipay_service.h"
#include "platform/payapps/pay_apps.h"
#include "platform/value/value.h"

namespace {

using platform::Value;

TEST(GatewayAlipay, StatusCodes) {
    // The status must match exactly. Unknown codes, an empty text and " 9000" with its leading
    // blank all fall to 2, the same as 4000.
    const std::pair<const char*, int> cases[] = {{"9000", 1}, {"8000", 4}, {"4000", 2}, {"6001", 17},
                                                 {"6002", 18}, {"", 2},    {"9001", 2}, {" 9000", 2}};
    for (const auto& [status, code] : cases) EXPECT_EQ(AlipayService::getAlipaymentStatus(status), code) << status;
}

TEST(GatewayAlipay, ResultTextKeepsQuotesAndOrder) {
    // The input holds an empty piece between && and a tail "odd" without an equals sign; neither
    // yields a member, nor does the reference passed as nullopt.
    const std::string text = AlipayService::getPaymentResult(
        "partner=\"2088\"&subject=\"挂号费\"&&body=\"门诊\"&total_fee=\"12.00\"&success=\"true\"&odd",
        std::string("R1"), std::string("A1"), std::nullopt, std::string("CNY"));
    const auto parsed = Value::parseJSON(text);
    ASSERT_TRUE(parsed);
    std::vector<std::string> names;
    for (const auto& [name, value] : parsed->members()) names.push_back(name);
    // The order comes from the method, not from the text: total_fee stands after subject and body
    // in the input, but txAmt precedes prdName and prdDesc here.
    EXPECT_EQ(names, (std::vector<std::string>{"rptUuid", "acceptBizNo", "txAmt", "ccy", "prdName", "prdDesc", "paySuccess"}));
    // The quotes of the Alipay text stay part of the value, so whoever tests paySuccess has to
    // compare with "true" including its quotes.
    EXPECT_EQ((*parsed)["paySuccess"].text(), "\"true\"");
    EXPECT_EQ((*parsed)["prdName"].text(), "\"挂号费\"");
    EXPECT_EQ((*parsed)["txAmt"].text(), "\"12.00\"");
    // The text is spread over several lines, not written as compact JSON.
    EXPECT_NE(text.find('\n'), std::string::npos);
}

TEST(GatewayAlipay, PairsFromThePayObjectText) {
    // The gateway's payObject written out as text, as the cashier reads it.
    const Value payObject = Value::object(
        {{"orderInfo", "partner=2088001&seller_id=pay@x&out_trade_no=A1&subject=\\U6302\\U53f7USB&body=b&total_fee=12.00"
                       "&notify_url=http://n&service=mobile.securitypay.pay&broken&sign=S1&sign_type=RSA"}});
    // Splitting drops pieces without an equals sign, such as "broken", and removes the
    // backslashes, so \U6302 arrives as U6302 and is decoded later by orderText.
    const auto pairs = AlipayService::getAlipayData(payObject.description());
    EXPECT_EQ(pairs.at("partner"), "2088001");
    EXPECT_EQ(pairs.at("seller_id"), "pay@x");
    EXPECT_EQ(pairs.at("subject"), "U6302U53f7USB");
    EXPECT_FALSE(pairs.contains("broken"));

    const std::string order = AlipayService::orderText(pairs);
    // The pairs hold bare values and orderText puts the quotes back. Fifty characters reach just
    // past the opening quote of out_trade_no: 17 + 1 + 17 + 1 + 14.
    EXPECT_EQ(order.substr(0, 50), "partner=\"2088001\"&seller_id=\"pay@x\"&out_trade_no=\"");
    // Escapes decoded; a "U" that starts none stays.
    EXPECT_NE(order.find("&subject=\"挂号USB\"&"), std::string::npos);
    // The signature and its type close the text, after the fields they sign.
    EXPECT_TRUE(order.ends_with("&sign=\"S1\"&sign_type=\"RSA\""));
    EXPECT_EQ(order.find("it_b_pay"), std::string::npos);  // missing fields are left out
}

TEST(GatewayAlipay, SubjectEscapes) {
    const std::pair<const char*, const char*> cases[] = {
        {"U6302U53f7", "挂号"},
        {"USB U12", "USB U12"},
        {"Ud83dUde00", "😀"},
        {"Ud83d", "\xEF\xBF\xBD"},
        {"中文U0041", "中文A"},
        {"UUUU", "UUUU"},
    };
    // Four hex digits after a U make one UTF-16 unit. Ud83d and Ude00 are a surrogate pair and
    // join into U+1F600, while Ud83d alone becomes the replacement character U+FFFD. U12 has too
    // few digits and stays as written.
    for (const auto& [in, out] : cases) EXPECT_EQ(AlipayService::decodeSubject(in), out) << in;
}

TEST(GatewayAlipay, ReturnAddressCarriesTheResult) {
    using platform::payapps::AlipaySDK;
    const Value result = Value::object({{"resultStatus", "9000"}, {"result", "a=\"1\"&b=\"2\""}, {"memo", ""}});
    // The result contains quotes, ampersands and equals signs, which must survive the trip through
    // the address unchanged.
    const std::string url = AlipaySDK::returnAddress("wx0011", result);
    EXPECT_TRUE(url.starts_with("wx0011://safepay/?"));
    EXPECT_EQ(AlipaySDK::resultOfReturnAddress(url), result);
    // Refused in turn: an empty query, a JSON text cut off after its brace, another host, an array
    // instead of an object, and a memo that is an object instead of a text.
    for (const char* bad : {"wx0011://safepay/?", "wx0011://safepay/?%7B", "wx0011://other", "wx://safepay/?[1]",
                            "wx://safepay/?%7B%22memo%22%3A%7B%7D%7D"})
        EXPECT_FALSE(AlipaySDK::resultOfReturnAddress(bad)) << bad;
    // The value comes back without its quotes, and a name that does not occur gives no value
    // instead of an empty one.
    EXPECT_EQ(AlipaySDK::orderValue("a=\"1\"&out_trade_no=\"A9\"", "out_trade_no"), "A9");
    EXPECT_FALSE(AlipaySDK::orderValue("a=1", "b"));
}

}  // namespace
