// The sandbox's payment-password rule: a set is taken while no password
// exists or once after a passed proof of a forgotten one (a verified card,
// or the SMS code the identity service sent), within ten minutes.
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "app/common/helper.h"
#include "app/wallet/wallet_reply.h"
#include "app/wallet/wallet_request.h"
#include "platform/bundle/settings.h"
#include "platform/log/log.h"
#include "platform/log/memory_log_sink.h"
#include "platform/net/http_client.h"
#include "sandbox/core/database.h"
#include "sandbox/core/residents.h"
#include "tests/sandbox/sandbox_fixture.h"

namespace {

using platform::Value;
using Shape = WalletReply::Shape;

// Receives one reply; "answered" is separate because a finished request may still carry no data.
struct PasswordCall : Caller {
    std::optional<std::string> reply;
    bool answered = false;
    void finishLoadData(std::optional<std::string> data, int) override {
        reply = std::move(data);
        answered = true;
    }
};

class SandboxWalletPassword : public SandboxTest {
protected:
    // The token is read anew on each call, so after another signIn the same helpers act for the
    // new resident. The given members are set after it.
    WalletReply call(const std::string& path, std::initializer_list<Value::Member> members,
                     Shape shape = Shape::Json) {
        Value value = Value::object({{"userToken", WalletRequest::userToken()}});
        for (const auto& [key, member] : members) value.set(key, member);
        auto caller = std::make_shared<PasswordCall>();
        WalletRequest::send(WalletRequest::address(path), value, caller, 0);
        runUntil([&] { return caller->answered; }, 10.0);
        return WalletReply::read(caller->reply, shape);
    }
    // The password goes out as its MD5, never as typed. The reply is read as Text, so an accepted
    // set is checked through "text" and a refused one through "message".
    WalletReply set(const char* password) {
        return call("/user/setTxPasswordProcess", {{"password", Helper::md5(password)}}, Shape::Text);
    }
    WalletReply checkCard(const std::string& cardNo, const std::string& name, const std::string& certNo) {
        return call("/user/checkCardProcess", {{"cardNo", cardNo}, {"custName", name}, {"certNo", certNo}});
    }
    // The identity service's code request, as the body the screen sends.
    std::string askCode(const std::string& body) {
        // The body is posted exactly as given, which lets the tests send malformed or incomplete
        // ones. With no response the result is an empty string, after the EXPECT has already
        // recorded the timeout.
        std::optional<platform::HttpResult> result;
        platform::HttpClient::shared().send(
            platform::HttpRequest::postRaw(platform::Settings::shared().string("identityServiceBase") + "/user/verifyCode",
                                           body, {}),
            [&](platform::HttpResult r) { result = std::move(r); });
        EXPECT_TRUE(runUntil([&] { return result.has_value(); }, 10.0));
        return result && result->response ? result->response->body : std::string();
    }
    static std::string flagOf(const std::string& body) {
        return Value::parseJSON(body).value_or(Value())["flag"].stringValue();
    }
    sandbox::Database& db() { return server.sandbox().database(); }
    // Both lookups are dereferenced unchecked, so the account has to be one of the sandbox's
    // residents.
    std::string idCard(const char* account) {
        return sandbox::residentIdCard(*sandbox::residentByAccount(db(), account));
    }
};

// The first resident starts with a password and is refused at once. The second has none, so his
// first set is taken, and that set closes the way for his next one.
TEST_F(SandboxWalletPassword, ASetIsTakenOnlyWhileNoPasswordExists) {
    ASSERT_TRUE(signIn("10001", "vimbo-1001"));
    EXPECT_EQ(set("111111").message, "支付密码已设置");
    // 周远's first password, once his account is open.
    ASSERT_TRUE(signIn("10002", "vimbo-1002"));
    ASSERT_TRUE(call("/user/openPersonAccountProcess", {{"proPhone", ""}, {"identifySign", ""}}).succeeded());
    EXPECT_EQ(set("222222").text, "支付密码设置成功");
    EXPECT_EQ(set("333333").message, "支付密码已设置");
}

TEST_F(SandboxWalletPassword, AVerifiedCardOfOnesOwnAllowsOneSet) {
    ASSERT_TRUE(signIn("10001", "vimbo-1001"));
    const std::string id = idCard("10001");
    // The last row agrees with itself, as card, name and number all belong to one person, but that
    // person isn't the one signed in. Keep this table to four rows: the fifth wrong try in a row
    // locks the proof, and the correct check below would then fail.
    struct Wrong {
        const char* card;
        const char* name;
        std::string cert;
    } wrong[] = {
        {"6222021001106789", "林晓 ", id},           // the holder with a space
        {"6222021001106789", "林晓", id + "1"},
        {"6228480010004321", "林晓", id},            // her unverified card
        {"6222021001100044", "陈默", idCard("10003")},  // another's card
    };
    for (const auto& w : wrong) EXPECT_EQ(checkCard(w.card, w.name, w.cert).message, "银行卡信息不符") << w.card;
    auto passed = checkCard("6222021001106789", "林晓", id);
    ASSERT_TRUE(passed.succeeded());
    // A passed check answers with an empty object, not with null or a text.
    EXPECT_TRUE(passed.answer.isObject());
    EXPECT_EQ(passed.answer.count(), 0u);
    EXPECT_EQ(set("246802").text, "支付密码设置成功");
    // The grant went with the set before it, so a second set needs a new proof even within the ten
    // minutes.
    EXPECT_EQ(set("246803").message, "支付密码已设置");
    // The new one is the one a change needs.
    EXPECT_EQ(call("/user/modifyTxPasswordProcess",
                   {{"oldPassword", Helper::md5("246802")}, {"newPassword", Helper::md5("135790")}}, Shape::Text)
                  .text,
              "支付密码修改成功");
    // A grant lasts ten minutes.
    ASSERT_TRUE(checkCard("6222021001106789", "林晓", id).succeeded());
    // Ages the grant in the database instead of waiting: 601 seconds is one past the ten minutes
    // (600), so the set is refused as if no proof had been given.
    db().run("UPDATE wallet_password_grants SET granted_at = granted_at - 601");
    EXPECT_EQ(set("246804").message, "支付密码已设置");
}

TEST_F(SandboxWalletPassword, FiveWrongTriesLockTheProof) {
    ASSERT_TRUE(signIn("10001", "vimbo-1001"));
    // Four tries get the ordinary refusal; the fifth is the one that locks and already says so.
    // The sixth has the right details and is still refused, so it grants nothing and the set after
    // it fails too.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(checkCard("6222021001106789", "林", idCard("10001")).message, "银行卡信息不符");
    EXPECT_EQ(checkCard("6222021001106789", "林", idCard("10001")).message, "错误次数过多，请15分钟后再试");
    EXPECT_EQ(checkCard("6222021001106789", "林晓", idCard("10001")).message, "错误次数过多，请15分钟后再试");
    EXPECT_EQ(set("246802").message, "支付密码已设置");
    // The other proof is not locked with it.
    EXPECT_EQ(call("/user/checkSmsCodeProcess", {{"smsCode", "000000"}}).message, "验证码不正确");
}

TEST_F(SandboxWalletPassword, TheCodeSentToOnesOwnPhoneAllowsOneSet) {
    // The sink is installed before any code is asked for, because the test later looks for the
    // sent SMS in the log.
    auto sink = std::make_shared<platform::MemoryLogSink>();
    auto guard = platform::installLogSink(sink);
    ASSERT_TRUE(signIn("10004", "vimbo-1004"));
    // Without a code sent, nothing passes.
    EXPECT_EQ(call("/user/checkSmsCodeProcess", {{"smsCode", "123456"}}).message, "验证码不正确");
    EXPECT_EQ(flagOf(askCode("phoneNumber=13800000004")), "1");
    EXPECT_TRUE(sink->contains("SMS to 13800000004: verification code 123456"));
    // One a minute per number; a malformed number gets none.
    EXPECT_EQ(flagOf(askCode("phoneNumber=13800000004")), "0");
    // The first body has a phoneNumber that isn't a number, the second has no phoneNumber at all;
    // both get flag 0, the same answer as asking too soon.
    EXPECT_EQ(flagOf(askCode("phoneNumber=1;drop")), "0");
    EXPECT_EQ(flagOf(askCode("nothing=1")), "0");
    // The code went to 赵一鸣's phone: it is no proof for 林晓.
    ASSERT_TRUE(signIn("10001", "vimbo-1001"));
    EXPECT_EQ(call("/user/checkSmsCodeProcess", {{"smsCode", "123456"}}).message, "验证码不正确");
    ASSERT_TRUE(signIn("10004", "vimbo-1004"));
    // A wrong code and an empty one are refused without using up the code that was sent: 123456
    // still passes right after them.
    EXPECT_EQ(call("/user/checkSmsCodeProcess", {{"smsCode", "654321"}}).message, "验证码不正确");
    EXPECT_EQ(call("/user/checkSmsCodeProcess", {{"smsCode", ""}}).message, "验证码不正确");
    ASSERT_TRUE(call("/user/checkSmsCodeProcess", {{"smsCode", "123456"}}).succeeded());
    // Passing the code gives the same single grant as a verified card: one set is taken and the
    // next is refused.
    EXPECT_EQ(set("864200").text, "支付密码设置成功");
    EXPECT_EQ(set("864201").message, "支付密码已设置");
    // The code is used up.
    EXPECT_EQ(call("/user/checkSmsCodeProcess", {{"smsCode", "123456"}}).message, "验证码不正确");
}

}  // namespace
