/*
 * Follows a scanned bicycle code from the scanner to the screen it leads to, and checks how the
 * rider's values are enciphered. A test shows the home page, sets the reply to the rider check and
 * calls scan(), which hands a code to the page through the recorded scanner's delegate. settle()
 * then lets the reply come in before the top screen is looked at. The partner page's values are
 * read out of its address and deciphered with the private half of a test key, whose public half
 * goes into the settings before the page exists.
 */
#include <gtest/gtest.h>

#include "app/common/web_modles_vc.h"
#include "app/shell/home/bike_partner.h"
#include "platform/crypto/base64.h"
#include "platform/log/log.h"
#include "platform/log/memory_log_sink.h"
#include "platform/text/percent_escape.h"
#include "platform/ui/dialog.h"
#include "tests/app/shell/home_page_fixture.h"
#include "tests/support/rsa_test_key.h"

namespace {

constexpr const char* kCode = "0123456789abcdef0123456789ABCDEF";  // 32 characters
constexpr const char* kRiderPath = "/morlask/bike.php/home/index/getBikeUserInfo";

// The value of one query field of an address, not decoded.
std::string queryValue(const std::string& url, const std::string& name) {
    // An address without a question mark has no fields. A missing field gives the same empty text
    // as a field without a value.
    const auto query = url.find('?');
    if (query == std::string::npos) return {};
    std::string rest = url.substr(query + 1);
    size_t at = 0;
    // Each pass reads one pair and steps over the "&" behind it. For "a=1&b=2" the pairs start at
    // 0 and 4; then at becomes 8, above the size of 7, and the loop ends.
    while (at <= rest.size()) {
        size_t end = rest.find('&', at);
        if (end == std::string::npos) end = rest.size();
        const std::string pair = rest.substr(at, end - at);
        // The name must stand at the very start of the pair, so "name" does not match inside
        // "nickname=x".
        if (pair.rfind(name + "=", 0) == 0) return pair.substr(name.size() + 1);
        at = end + 1;
    }
    return {};
}

class BikeEntryTest : public HomePageTest {
protected:
    void SetUp() override {
        HomePageTest::SetUp();
        // The setting holds the public key as base64 of its SPKI bytes. decipher() uses the pair
        // of the same key, so both must come from key1024A().
        platform::Settings::shared().setOverride("bikePartnerPublicKey", platform::base64Encode(key1024A().spki));
    }
    // The page hears a code from the scanner it opened.
    void scan(const std::string& code) {
        // A failed ASSERT in this helper ends only the helper; the calling test goes on.
        ASSERT_TRUE(driver.tap("骑行"));
        runUntilIdle();
        auto scanner = topOpened();
        ASSERT_TRUE(scanner);
        ASSERT_EQ(scanner->name, "Bike_BarScannerVC");
        // The recorded screen holds the delegate weakly, so the home page must still be alive
        // here.
        scanner->bikeDelegate.lock()->bikeCodeFinishWithViewController(scanner, code);
        runUntilIdle();
    }
    void riderReply(const std::string& body) { bike.route("POST", kRiderPath, FakeHttpReply::text(200, body)); }
    std::string decipher(const std::string& escaped) {
        auto cipher = platform::base64Decode(platform::percentDecode(escaped));
        // A marker text instead of a failure lets the caller's comparison print which step went
        // wrong.
        if (!cipher) return "(not base64)";
        // A 1024-bit key gives blocks of 128 bytes, so longer ciphers are taken apart in steps of
        // 128.
        auto plain = decryptAll(key1024A().pair.get(), *cipher, 128);
        return plain ? std::string(plain->begin(), plain->end()) : "(not deciphered)";
    }
};

TEST_F(BikeEntryTest, ACodeOfAnyOtherLengthGivesAnAlertAndNoRequest) {
    showHome();
    // One below the 32 characters of a valid code, one above, and none at all.
    for (std::string code : {std::string(31, 'a'), std::string(33, 'a'), std::string("")}) {
        SCOPED_TRACE(code.size());
        scan(code);
        EXPECT_EQ(navigation->topViewController(), frame);  // the scanner is gone
        auto dialog = ui::Driver::frontDialog();
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->buttonTitles(), std::vector<std::string>{"确定"});
        // The alert is closed before the next round taps the home page again.
        ASSERT_TRUE(driver.pressAlertButton("确定"));
        runUntilIdle();
    }
    // A request sent by mistake would have reached the server by the time the list is read.
    settle();
    EXPECT_TRUE(requestsTo(bike, kRiderPath).empty());
}

TEST_F(BikeEntryTest, ARiderOnFileOpensThePartnerPageWithEncipheredValues) {
    // "times" above the limit does not matter while the server holds the rider.
    riderReply(R"({"flag":"1","data":{"type":"0","times":4,"real_name":"张三","cert_no":"11010519491231002X","phone":"13900001111"}})");
    // The sink goes in before the page is built, so its text covers the whole flow up to the
    // partner page.
    auto sink = std::make_shared<platform::MemoryLogSink>();
    auto guard = platform::installLogSink(sink);
    showHome();
    scan(kCode);
    settle();

    auto checks = requestsTo(bike, kRiderPath);
    ASSERT_EQ(checks.size(), 1u);
    // The check carries the signed-in user's phone, while the partner page below gets the phone
    // from the server's reply. The two numbers differ so that a mix-up shows.
    EXPECT_EQ(checks[0].body, std::string("phone=") + kPhone);
    auto partner = std::dynamic_pointer_cast<WebModlesVC>(navigation->topViewController());
    ASSERT_TRUE(partner);
    EXPECT_TRUE(partner->isBike());
    EXPECT_EQ(partner->firstTitle(), "扫码租车");
    EXPECT_TRUE(partner->hidesBottomBarWhenPushed());
    const std::string url = partner->url();
    EXPECT_EQ(url.rfind("http://partner.test/vessar/Home/Index?name=", 0), 0u) << url;
    struct Field {
        const char* name;
        const char* plain;
    };
    for (const Field& f : {Field{"name", "张三"}, Field{"certno", "11010519491231002X"}, Field{"mobile", "13900001111"},
                           Field{"qrcode", kCode}}) {
        SCOPED_TRACE(f.name);
        const std::string value = queryValue(url, f.name);
        // Base64's "+", "/" and "=" travel escaped, so "+" cannot turn into a space.
        EXPECT_EQ(value.find_first_of("+/="), std::string::npos) << value;
        // One block of 128 bytes becomes 172 base64 characters: 43 groups of three bytes, the last
        // one padded, times four.
        EXPECT_EQ(platform::percentDecode(value).size(), 172u);
        EXPECT_EQ(decipher(value), f.plain);
    }
    // Nothing of the rider reaches the log, plain or enciphered.
    const std::string logged = sink->text();
    for (const std::string& secret : {std::string("张三"), std::string("11010519491231002X"), std::string("13900001111"),
                                      std::string(kCode), std::string(kPhone),
                                      platform::percentDecode(queryValue(url, "name"))})
        EXPECT_EQ(logged.find(secret), std::string::npos) << secret;
}

TEST_F(BikeEntryTest, ARiderNotOnFileGetsTheFormOrAfterTooManyChecksTheFailurePage) {
    struct Case {
        const char* reply;
        const char* screen;
        std::vector<std::string> args;
    };
    // With a type other than the text "0" the count decides: 3 still gives the form, 4 the failure
    // page. The count may come as a number or as text, and a null or absent name or certificate
    // number reaches the form as empty text.
    const Case cases[] = {
        {R"({"flag":"1","data":{"type":"1","times":3,"real_name":"李四","cert_no":"c1"}})", "BikeValidateVC", {kCode, "李四", "c1"}},
        {R"({"flag":"1","data":{"type":"1","times":"3","real_name":null}})", "BikeValidateVC", {kCode, "", ""}},
        {R"({"flag":"1","data":{"type":"1","times":4}})", "BikeFailedVC", {}},
        {R"({"flag":"1","data":{"type":0,"times":"4.0"}})", "BikeFailedVC", {}},  // a number is not the text "0"
    };
    showHome();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        riderReply(c.reply);
        scan(kCode);
        settle();
        auto top = topOpened();
        ASSERT_TRUE(top);
        EXPECT_EQ(top->name, c.screen);
        EXPECT_EQ(top->args, c.args);
        // The next scan taps a button of the home page, so that page has to be on top and idle
        // again.
        navigation->popToRootViewController(false);
        runUntilIdle();
        settle();
    }
}

TEST_F(BikeEntryTest, RepliesThatOpenNothing) {
    // In turn: no JSON, a flag that is a number instead of the text "1", a refusal, data that is
    // not an object, and a list at the top level.
    const char* replies[] = {"not json", R"({"flag":1,"data":{"type":"0"}})", R"({"flag":"0","data":"错误"})",
                             R"({"flag":"1","data":"text"})", R"([1])"};
    showHome();
    for (const char* reply : replies) {
        SCOPED_TRACE(reply);
        riderReply(reply);
        scan(kCode);
        settle();
        EXPECT_EQ(navigation->topViewController(), frame);
    }
    // A connection that ends without a reply opens nothing either, but the page still holds the
    // scanned code.
    bike.route("POST", kRiderPath, FakeHttpReply::drop());
    scan(kCode);
    settle();
    EXPECT_EQ(navigation->topViewController(), frame);
    EXPECT_EQ(page()->QRCode(), kCode);
}

TEST_F(BikeEntryTest, ARiderCheckAnsweredAfterTheUserMovedOnIsDropped) {
    bike.route("POST", kRiderPath, [](const FakeHttpRequest&) {
        auto r = FakeHttpReply::json(R"({"flag":"1","data":{"type":"1","times":0}})");
        // scan() does not wait for the reply, so the delay leaves time to push another screen
        // first. Without that push this reply would open the form.
        r.delay = 0.3;
        return r;
    });
    showHome();
    scan(kCode);
    auto other = std::make_shared<ui::ViewController>();
    navigation->pushViewController(other, false);
    settle();
    EXPECT_EQ(navigation->topViewController(), other);
}

TEST_F(BikeEntryTest, EncipheringEmptyValuesAndUnusableKeys) {
    // Empty text gives no cipher at all, not an enciphered empty block.
    EXPECT_EQ(BikePartner::encryptWithString(""), "");
    // PKCS #1 v1.5 padding takes 11 of the 128 bytes, so 117 is the longest text that fits one
    // block. One byte more makes 256 bytes, which are 344 base64 characters.
    EXPECT_EQ(BikePartner::encryptWithString(std::string(117, 'x')).size(), 172u);
    EXPECT_EQ(BikePartner::encryptWithString(std::string(118, 'x')).size(), 344u);  // two blocks
    // A key that cannot be read gives empty text, the same result as an empty value.
    platform::Settings::shared().setOverride("bikePartnerPublicKey", "not a key");
    EXPECT_EQ(BikePartner::encryptWithString("abc"), "");
    // The shipped key is a usable 1024-bit key.
    platform::Settings::shared().removeOverride("bikePartnerPublicKey");
    EXPECT_EQ(BikePartner::encryptWithString("abc").size(), 172u);
}

}  // namespace
