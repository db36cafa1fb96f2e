// The built program against a sandbox with pages in the browser engine, as a
// new user pays Quenmar's registration fee: by bank card with the SMS code,
// by Alipay (cancelled once, then paid) and by WeChat Pay, each through the
// gateway's cashier; then a pushed wallet payment opens the cloud-pay page.
#include <string>

#include <gtest/gtest.h>

#include "platform/crypto/aes.h"
#include "platform/crypto/hex.h"
#include "platform/net/http_client.h"
#include "platform/value/value.h"
#include "tests/sandbox/sandbox_console_fixture.h"

namespace {

using platform::Value;
using SandboxGatewayConsole = SandboxConsoleFixture;

// A pushed wallet payment for a fresh fee order, enciphered as the wallet
// server sends it.
std::string pushedPayment(SandboxServer& server) {
    // The phone number goes in the query and the body stays empty; the JSON reply carries the
    // order's fields that the push has to repeat. It is the same number that payFee types into the
    // page.
    auto reply = platform::HttpClient::sendSync(
        platform::HttpRequest::postRaw(server.address() + "/www2/web/quenm/fee/order?phone=13800000001", ""));
    // EXPECT rather than ASSERT, here and after the encryption: gtest's ASSERT macros return
    // without a value, which a function returning a string can't do. The code therefore runs on
    // after a failure, and each later step needs its own fallback.
    EXPECT_TRUE(reply.ok());
    const Value order = Value::parseJSON(reply.ok() ? reply.response->body : "").value_or(Value());
    // The order's identifiers and amount are copied from the reply, not written out, so the push
    // names the order just created.
    const Value request = Value::object({{"cardNum", "99"}, {"rptUuid", order["rptUuid"]}, {"reqJrnNo", order["reqJrnNo"]},
                                         {"acceptBizNo", order["acceptBizNo"]}, {"txAmt", order["txAmt"]},
                                         {"merOrderId", order["merOrderId"]}});
    // The key is read from the running sandbox's settings, so the test follows whatever that
    // server is configured with. Its characters serve directly as the key bytes, and AES-128 takes
    // exactly 16 of them.
    const std::string key = server.sandbox().settings()["walletReplyKey"].stringValue();
    // Kept in a named variable, like the key, because the spans below only point into the strings
    // and don't own the bytes.
    const std::string plain = request.toJSON();
    auto sealed = platform::aes128EcbEncrypt(
        std::span(reinterpret_cast<const std::uint8_t*>(key.data()), key.size()),
        std::span(reinterpret_cast<const std::uint8_t*>(plain.data()), plain.size()));
    EXPECT_TRUE(sealed);
    // Hex keeps the ciphertext to one word without spaces or line breaks, so it fits as the last
    // argument of the script's push line. If encryption failed, the push goes out with an empty
    // payload.
    return sealed ? platform::hexEncode(*sealed) : std::string();
}

// The steps from opening Quenmar to the cashier, shared by the three payments. The text ends in a
// line break so that more steps can be appended directly; the caller must go back from the
// previous payment's page first.
std::string payFee() {
    return "open Quenmar\n"
           "wait 2\n"
           "web type 就诊人手机号 13800000001\n"
           "web tap 支付\n"
           "wait 2\n";
}

TEST_F(SandboxGatewayConsole, ANewUserPaysQuenmarsFeeByCardAlipayAndWeChat) {
    // Made before the program starts, because the whole script is one string handed over at once
    // and the payload has to be in it already.
    const std::string push = pushedPayment(server);
    // The script prints seven screens, and the checks below read them in that order: cashier, paid
    // by card, Alipay cancelled, paid by Alipay, paid by WeChat, cloud-pay page, and the screen
    // after leaving it.
    const auto output = runProgram(home,
                                   firstRunLogIn("10001", "vimbo-1001") + "wait 2\n" + payFee() +
                                       "screen\n"
                                       "web eval document.getElementById('amount').textContent\n"
                                       "web tap 银行卡\n"
                                       "web tap 维萨银行 尾号6789\n"
                                       "wait 1\n"
                                       "web type 短信验证码 123456\n"
                                       "web tap 支付\n"
                                       "wait 2\n"
                                       "screen\n"
                                       "back\n"
                                       "wait 1\n" +
                                       payFee() +
                                       "web tap 支付宝\n"
                                       "wait 2\n"
                                       "pay-app cancel\n"
                                       "wait 1\n"
                                       "screen\n"
                                       "web tap 支付宝\n"
                                       "wait 2\n"
                                       "pay-app success\n"
                                       "wait 2\n"
                                       "screen\n"
                                       "back\n"
                                       "wait 1\n" +
                                       payFee() +
                                       "web tap 微信支付\n"
                                       "wait 2\n"
                                       "pay-app success\n"
                                       "wait 2\n"
                                       "screen\n"
                                       "back\n"
                                       "wait 1\n"
                                       "push msg_type_10 " + push + "\n"
                                       "wait 2\n"
                                       "screen\n"
                                       "web tap 取消\n"
                                       "wait 1\n"
                                       "screen\n"
                                       "quit\n",
                                   {.options = "", .exitCode = 0, .limitSeconds = 240});
    // ASSERT here, since the next line dereferences the output.
    ASSERT_TRUE(output);
    const std::string& out = *output;
    // Counts the script's screen commands from 0. Adding or removing one in the script shifts
    // every later index, so the matching screenAt call must change with it.
    int n = 0;
    const std::string cashier = screenAt(out, n++);
    // The answer to the web eval of the amount element, looked up in the whole output because it
    // is printed by its own command and not by a screen.
    EXPECT_TRUE(contains(out, "= 12.00")) << out;
    for (const char* part : {"screen (CashierDskControl)", "web view \"Vimbo收银台\"", "button \"银行卡\"",
                             "button \"支付宝\"", "button \"微信支付\"", "button \"取消\""})
        EXPECT_TRUE(contains(cashier, part)) << part << "\n---\n" << cashier;
    // Paid by card: the cashier closed, Quenmar's user page shows.
    const std::string byCard = screenAt(out, n++);
    EXPECT_TRUE(contains(byCard, "screen (WebModlesVC)")) << byCard;
    // Matched only up to the equals sign, as the token's value isn't known to the test.
    EXPECT_TRUE(contains(byCard, "/hospital/mobi/info/user?userToken=")) << byCard;
    // Alipay cancelled: back a step, the cashier stays.
    EXPECT_FALSE(contains(cashier, "navigation bar")) << cashier;
    const std::string cancelled = screenAt(out, n++);
    // The script depends on this: after the cancel it taps 支付宝 again without another payFee, so
    // the same cashier must still be open for the second try.
    EXPECT_TRUE(contains(cancelled, "screen (CashierDskControl)")) << cancelled;
    EXPECT_TRUE(contains(cancelled, "button \"支付宝\"")) << cancelled;
    const std::string byAlipay = screenAt(out, n++);
    EXPECT_TRUE(contains(byAlipay, "screen (WebModlesVC)")) << byAlipay;
    EXPECT_TRUE(contains(byAlipay, "/hospital/mobi/info/user?userToken=")) << byAlipay;
    // Searched in the whole output, so it shows that the line was printed at some point, not which
    // payment caused it.
    EXPECT_TRUE(contains(out, "completion block:")) << out;
    // WeChat: one pop, the container stays with the user page.
    const std::string byWechat = screenAt(out, n++);
    EXPECT_TRUE(contains(byWechat, "screen (WebModlesVC)")) << byWechat;
    EXPECT_TRUE(contains(byWechat, "/hospital/mobi/info/user?userToken=")) << byWechat;
    // The pushed payment's cloud-pay page, left by 取消.
    const std::string cloud = screenAt(out, n++);
    EXPECT_TRUE(contains(cloud, "screen (CloudPayController)")) << cloud;
    EXPECT_TRUE(contains(cloud, "云支付")) << cloud;
    const std::string left = screenAt(out, n++);
    // Only the absence of the cloud-pay page is checked; which screen lies beneath it is left
    // open.
    EXPECT_FALSE(contains(left, "screen (CloudPayController)")) << left;
    EXPECT_TRUE(contains(out, "PaymentError: 6001")) << out;
    // A memory error report from a build with the sanitizer would carry this name; in a build
    // without it the check simply passes.
    EXPECT_FALSE(contains(out, "AddressSanitizer")) << out;
}

}  // namespace
