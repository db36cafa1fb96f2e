#include <string>

#include <gtest/gtest.h>

#include "platform/messaging/hub.h"
#include "tests/sandbox/sandbox_fixture.h"
#include "tests/support/raw_messaging_client.h"

namespace {

constexpr char kSampleCode[] = "123456";

class SandboxRegistrationTest : public SandboxTest {
protected:
    bool succeeds(const CityRequest& request) {
        auto reply = send(request);
        return reply && reply->succeeded(request.operation.test);
    }
    CityAccount::Registration registration(const std::string& phone, const std::string& password) {
        CityAccount::Registration r;
        r.phone = phone;
        r.password = password;
        r.countryCode = "86";
        r.countryName = "中国";
        return r;
    }
};

TEST_F(SandboxRegistrationTest, ANumberIsUniqueUntilItsAccountIsMade) {
    struct Case {
        const char* phone;
        bool free;
    };
    for (const Case& c : {Case{"13800000001", false}, Case{"13900000009", true}, Case{"", false}}) {
        SCOPED_TRACE(c.phone);
        auto reply = send(CityAccount::isunique(c.phone));
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->succeeded(CityAccount::kIsunique.test), c.free);
    }
}

TEST_F(SandboxRegistrationTest, ACheckedCodeMakesOneAccountThatSignsInAndChats) {
    const std::string phone = "13900000009";
    // Not before the number's code was checked.
    EXPECT_FALSE(succeeds(CityAccount::saveuser(registration(phone, "new-secret"))));

    ASSERT_TRUE(succeeds(CityAccount::getcode(phone)));
    EXPECT_FALSE(succeeds(CityAccount::regcode(phone, "654321")));
    ASSERT_TRUE(succeeds(CityAccount::regcode(phone, kSampleCode)));
    auto made = send(CityAccount::saveuserWithNickname("新居民", registration(phone, "new-secret")));
    ASSERT_TRUE(made && made->succeeded(CityAccount::kSaveuser.test)) << (made ? made->message() : "");
    const UserInfo info = UserInfo::initWithDataDict(made->root());
    EXPECT_EQ(info.useraccount, "10005");  // after the four sample residents
    EXPECT_EQ(info.username, "新居民");
    EXPECT_FALSE(info.token.value_or("").empty());
    EXPECT_TRUE(server.sandbox().hub()->hasAccount("10005"));

    // The check was used up; the number is taken now.
    EXPECT_FALSE(succeeds(CityAccount::saveuser(registration(phone, "other-secret"))));
    EXPECT_FALSE(succeeds(CityAccount::isunique(phone)));
    EXPECT_TRUE(signIn(phone, "new-secret"));
}

TEST_F(SandboxRegistrationTest, APasswordIsResetOnlyAfterTheNumbersCodeWasChecked) {
    const std::string phone = "13800000003";
    // Knowing a number is not enough to change its password.
    EXPECT_FALSE(succeeds(CityAccount::setpassword(phone, "taken-over")));
    EXPECT_FALSE(succeeds(CityAccount::wapresetpassword("taken-over", phone)));
    auto before = signIn(phone, "vimbo-1003");
    ASSERT_TRUE(before);
    // The reset road asks for the code even after a sign-in.
    EXPECT_FALSE(succeeds(CityAccount::wapresetpassword("taken-over", phone)));
    EXPECT_TRUE(signIn(phone, "vimbo-1003"));

    ASSERT_TRUE(succeeds(CityAccount::wapGetcode(phone)));
    ASSERT_TRUE(succeeds(CityAccount::regcode(phone, kSampleCode)));
    ASSERT_TRUE(succeeds(CityAccount::wapresetpassword("fresh-pass", phone)));
    EXPECT_FALSE(signIn(phone, "vimbo-1003"));
    EXPECT_TRUE(signIn(phone, "fresh-pass"));

    // The reset ended the earlier sign-in.
    CityForm form;
    form.addSecret("model.myinvitation", before->text("model.token"));
    auto version = send(CityRequest{{CityServlets::kWapUser, "getversion", CityResultTest::OneFails}, form});
    ASSERT_TRUE(version);
    EXPECT_EQ(version->root()["flag"].integerValue(), 0);

    // The same through the account servlet.
    ASSERT_TRUE(succeeds(CityAccount::getcode(phone)));
    ASSERT_TRUE(succeeds(CityAccount::regcode(phone, kSampleCode)));
    ASSERT_TRUE(succeeds(CityAccount::setpassword(phone, "third-pass")));
    EXPECT_TRUE(signIn(phone, "third-pass"));
}

TEST_F(SandboxRegistrationTest, ACodeTakesFiveWrongTriesAtMost) {
    const std::string phone = "13900000010";
    ASSERT_TRUE(succeeds(CityAccount::getcode(phone)));
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(succeeds(CityAccount::regcode(phone, "000000")));
    EXPECT_FALSE(succeeds(CityAccount::regcode(phone, kSampleCode)));
    ASSERT_TRUE(succeeds(CityAccount::getcode(phone)));
    EXPECT_TRUE(succeeds(CityAccount::regcode(phone, kSampleCode)));
}

// Each code brings five fresh tries, so codes are few: five a number an hour.
TEST_F(SandboxRegistrationTest, ANumberGetsFiveCodesAnHour) {
    const std::string phone = "13900000011";
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(succeeds(CityAccount::getcode(phone))) << i;
    EXPECT_FALSE(succeeds(CityAccount::getcode(phone)));
    EXPECT_FALSE(succeeds(CityAccount::wapGetcode(phone)));
    // Another number is not held up.
    EXPECT_TRUE(succeeds(CityAccount::getcode("13900000012")));
}

// The city numbers its residents and makes their messaging accounts: the
// messaging server's open registration takes no number, so nobody holds a
// resident's messages before the resident exists, and a number the hub
// already gave a service account is skipped.
TEST_F(SandboxRegistrationTest, TheResidentsNumbersAreTheCitysToGive) {
    RawMessagingClient stranger(server.sandbox().messagingPort());
    struct Case {
        const char* name;
        bool taken;
    };
    std::uint64_t id = 0;
    for (const Case& c : {Case{"10005", false}, Case{"20150799", false}, Case{"guest-7", true}}) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(stranger.request(++id, "register", platform::Value::object({{"username", c.name}, {"password", "pw-123456"}})));
        auto reply = stranger.reply(id);
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->contains("result"), c.taken);
        EXPECT_EQ(server.sandbox().hub()->hasAccount(c.name), c.taken);
    }

    ASSERT_FALSE(server.sandbox().hub()->registerAccount("10005", "a service's own password"));
    const std::string phone = "13900000013";
    ASSERT_TRUE(succeeds(CityAccount::getcode(phone)));
    ASSERT_TRUE(succeeds(CityAccount::regcode(phone, kSampleCode)));
    auto made = send(CityAccount::saveuser(registration(phone, "new-secret")));
    ASSERT_TRUE(made && made->succeeded(CityAccount::kSaveuser.test));
    const UserInfo info = UserInfo::initWithDataDict(made->root());
    EXPECT_EQ(info.useraccount, "10006");
    EXPECT_TRUE(server.sandbox().hub()->checkPassword("10006", info.hxuserpasswd.value_or("")));
}

}  // namespace
