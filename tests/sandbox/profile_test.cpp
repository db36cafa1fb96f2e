/*
 * Changes residents' data through the application's own requests and mostly reads it back by
 * signing in again, since the login reply carries the profile. City requests cover profile fields,
 * phone bindings and passwords. The identity number goes through the data access singleton with a
 * token taken from a login, and the settings pages are fetched over plain HTTP. Order matters
 * within the tests: a number is moved only after a clash, and a password changes only after a code
 * has been requested and checked.
 */
#include <string>

#include <gtest/gtest.h>

#include "app/common/data_access.h"
#include "platform/net/http_client.h"
#include "tests/sandbox/sandbox_fixture.h"

namespace {

using CityAccount::ProfileField;

class SandboxProfileTest : public SandboxTest {
protected:
    // Success is judged by the test that the request's own operation carries, so operations with
    // different result conventions can share this helper. A missing reply counts as not succeeded.
    bool succeeds(const CityRequest& request) {
        auto reply = send(request);
        return reply && reply->succeeded(request.operation.test);
    }
    // The first sample resident's id, from its login.
    std::string userId() {
        // Performs a real sign-in on each call and gives an empty string when that fails.
        auto reply = signIn("10001", "vimbo-1001");
        return reply ? reply->text("model.pkid") : "";
    }
    // Receives the answer of one identity request. The body may be empty after a failure, so done
    // alone tells that the call has finished.
    struct IdentityAnswer : Caller {
        void finishLoadData(std::optional<std::string> data, int) override { body = std::move(data), done = true; }
        std::optional<std::string> body;
        bool done = false;
    };
    std::optional<platform::Value> identity(const std::string& body) {
        auto answer = std::make_shared<IdentityAnswer>();
        DataAccess::instance().getDataWithURL(server.address() + "/ca/user/updataInfo", body, answer, 0);
        // The body is looked at only once the answer has arrived. A timeout and a failed load both
        // give nullopt, whereas a refusal from the server is still a body that gets parsed.
        if (!runUntil([&] { return answer->done; }, 10) || !answer->body) return std::nullopt;
        return platform::Value::parseJSON(*answer->body);
    }
    std::optional<platform::HttpResult> get(const std::string& path) {
        return platform::HttpClient::sendSync(platform::HttpRequest::get(server.address() + path));
    }
};

TEST_F(SandboxProfileTest, AChangedFieldComesBackWithTheNextLogin) {
    const std::string id = userId();
    ASSERT_FALSE(id.empty());
    struct Case {
        ProfileField field;
        const char* value;
        const char* replyKey;
    };
    // Pairs each field with the key under which the login reply returns it; the avatar path, for
    // one, comes back as extend3. The signature holds a quote and markup to show that text is
    // stored and returned verbatim.
    const Case cases[] = {
        {ProfileField::Nickname, "新名字", "model.user_name"},   {ProfileField::TrueName, "林晓晓", "model.truename"},
        {ProfileField::Email, "lin@example.org", "model.email"}, {ProfileField::Signature, "它's <b>ok</b>", "model.user_sign"},
        {ProfileField::Address, "望舒区2号", "model.user_adder"}, {ProfileField::Sex, "1", "model.sex"},
        {ProfileField::AvatarPath, "/upload/x.png", "model.extend3"},
    };
    // All fields are written before the single login that checks them, so an update that disturbed
    // another field would show up as well.
    for (const auto& c : cases) ASSERT_TRUE(succeeds(CityAccount::updateuserinfo(id, c.field, c.value))) << c.value;
    auto login = signIn("10001", "vimbo-1001");
    ASSERT_TRUE(login);
    for (const auto& c : cases) EXPECT_EQ(login->text(c.replyKey), c.value) << c.replyKey;

    // Refused: an unknown user, a sex other than 1 or 2, a number of another resident.
    EXPECT_FALSE(succeeds(CityAccount::updateuserinfo("999", ProfileField::Nickname, "x")));
    // Spliced into a query as text, this id would match every row. Taken as one value it names no
    // resident, so the update must be refused.
    EXPECT_FALSE(succeeds(CityAccount::updateuserinfo("1 OR 1=1", ProfileField::Nickname, "x")));
    EXPECT_FALSE(succeeds(CityAccount::updateuserinfo(id, ProfileField::Sex, "3")));
    EXPECT_FALSE(succeeds(CityAccount::updateuserinfo(id, ProfileField::Phone, "13800000002")));
}

TEST_F(SandboxProfileTest, ABindingClashesWithTheSecondResidentUntilTheNumberMoves) {
    const std::string id = userId();
    auto clash = send(CityAccount::setother("13800000002", id));
    ASSERT_TRUE(clash);
    // The number belongs to 10002, so the plain binding reports code 1 and leaves the decision to
    // the follow-up request with an explicit choice.
    EXPECT_EQ(clash->resultCode(), 1);
    // Keeping it on the other account changes nothing.
    EXPECT_TRUE(succeeds(CityAccount::setnewother("13800000002", id, CityAccount::PhoneBindingChoice::KeepOnOtherAccount)));
    EXPECT_EQ(signIn("10002", "vimbo-1002")->text("model.user_phone"), "13800000002");
    // Moving it: the second resident has no number left.
    EXPECT_TRUE(succeeds(CityAccount::setnewother("13800000002", id, CityAccount::PhoneBindingChoice::MoveToThisAccount)));
    // A number belongs to one resident at a time: after the move it appears in the first login and
    // is empty in the second.
    EXPECT_EQ(signIn("10001", "vimbo-1001")->text("model.user_phone"), "13800000002");
    EXPECT_EQ(signIn("10002", "vimbo-1002")->text("model.user_phone"), "");
    // A free number binds at once.
    EXPECT_TRUE(succeeds(CityAccount::setother("13900000077", id)));
    // The bound number also works as the login name, and the reply still names the account 10001.
    EXPECT_EQ(signIn("13900000077", "vimbo-1001")->text("model.user_account"), "10001");
}

TEST_F(SandboxProfileTest, TheIdentityNumberNeedsTheTokenAndIsKept) {
    auto login = signIn("10001", "vimbo-1001");
    ASSERT_TRUE(login);
    const std::string token = login->text("model.token");
    // A refusal is an ordinary JSON answer whose flag is not 1, which is why the parsed value is
    // asserted before the flag is compared.
    auto refused = identity("userToken=wrong&idCard=110101900307123");
    ASSERT_TRUE(refused);
    EXPECT_NE((*refused)["flag"].integerValue(), 1);
    // The token is now the right one, so the refusal rests on the five-digit number alone.
    auto malformed = identity("userToken=" + token + "&idCard=12345");
    ASSERT_TRUE(malformed);
    EXPECT_NE((*malformed)["flag"].integerValue(), 1);
    // This number has 18 characters and ends in the letter X, which must survive up to the next
    // login.
    auto stored = identity("userToken=" + token + "&idCard=11010119900307123X");
    ASSERT_TRUE(stored);
    EXPECT_EQ((*stored)["flag"].integerValue(), 1);
    EXPECT_EQ((*stored)["data"]["result"].stringValue(), "true");
    EXPECT_EQ(signIn("10001", "vimbo-1001")->text("model.idcard"), "11010119900307123X");
}

// The request carries the number and the new password only, and anyone can
// learn a resident's number: a sign-in alone (the resident's own, or one
// with a password that leaked) never lets it through, a checked code does.
TEST_F(SandboxProfileTest, APasswordChangesOnlyWithTheNumbersCheckedCode) {
    EXPECT_FALSE(succeeds(CityAccount::setpassword("13800000001", "changed1")));
    ASSERT_TRUE(signIn("10001", "vimbo-1001"));
    // Repeats the refused request after a sign-in. The sign-in that follows shows that the old
    // password still works, so neither attempt changed anything.
    EXPECT_FALSE(succeeds(CityAccount::setpassword("13800000001", "changed1")));
    EXPECT_TRUE(signIn("10001", "vimbo-1001"));
    ASSERT_TRUE(succeeds(CityAccount::getcode("13800000001")));
    // The code has to be requested before it can be checked, and the password request passes only
    // after both steps.
    ASSERT_TRUE(succeeds(CityAccount::regcode("13800000001", "123456")));
    EXPECT_TRUE(succeeds(CityAccount::setpassword("13800000001", "changed1")));
    // Both sign-ins are needed: the old password must stop working and the new one must start.
    EXPECT_FALSE(signIn("10001", "vimbo-1001"));
    EXPECT_TRUE(signIn("10001", "changed1"));
}

TEST_F(SandboxProfileTest, TheSettingsPagesAreServed) {
    struct Case {
        const char* path;
        const char* shows;
    };
    // An empty account is shown as a visitor. In the third case %3Cb%3E decodes to <b>, and the
    // page must print it as &lt;b&gt;, so the account appears as text and not as markup.
    const Case cases[] = {
        {"/www/web/install/advice.html?userAccount=10001", "Vimbo号 10001"},
        {"/www/web/install/advice.html?userAccount=", "访客"},
        {"/www/web/install/advice.html?userAccount=%3Cb%3E", "&lt;b&gt;"},
        {"/www/web/about/versiondes.html?s=ios", "更新历史"},
    };
    for (const auto& c : cases) {
        auto result = get(c.path);
        // A result may come without a response, so both are checked before the status and body are
        // read.
        ASSERT_TRUE(result && result->response) << c.path;
        EXPECT_EQ(result->response->status, 200) << c.path;
        EXPECT_NE(result->response->body.find(c.shows), std::string::npos) << c.path << result->response->body;
    }
}

}  // namespace
