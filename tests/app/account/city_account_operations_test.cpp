/*
 * Pins the requests that the CityAccount builders produce: which operation each table row targets
 * and which form fields it carries, in build order. A builder returns a CityRequest holding an
 * operation and a form; layout() flattens that form to "name=value" texts so that one vector
 * comparison covers names, values and order. The fixture installs a fixed client id provider on
 * CityServer, which is static state, so the provider has to be in place before a builder runs and
 * is removed afterwards. The remaining tests cover the masked log text of a form and the names of
 * the profile fields.
 */
#include "app/account/city_account_operations.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/sandbox_home.h"

namespace {

// The field names of a form in build order, with the UUID's value replaced
// by "<uuid>" once checked for shape.
std::vector<std::string> layout(const CityRequest& request) {
    std::vector<std::string> out;
    for (const auto& f : request.form.fields()) {
        // The builders use two spellings, "model.sessionid" and "model.sessionId". Both must be
        // recognised here, or a random value would be compared literally.
        bool session = f.name == CityServer::kSessionIdField || f.name == CityServer::kSessionIdCapitalField;
        if (session) {
            // 36 is 32 hex digits plus four hyphens. A wrong length is reported without ending the
            // function, so the list still comes back complete.
            EXPECT_EQ(f.value.size(), 36u) << f.name;
        }
        out.push_back(f.name + "=" + (session ? std::string("<uuid>") : f.value));
    }
    return out;
}

class CityAccountOperationsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Builders read the provider while they assemble the form, hence the "cid" in the expected
        // fields below.
        CityServer::setClientIdProvider([] { return std::string("cid"); });
    }
    void TearDown() override { CityServer::setClientIdProvider(nullptr); }
    SandboxHome home;
};

TEST_F(CityAccountOperationsTest, FieldsInBuildOrder) {
    using namespace CityAccount;
    // The last value is empty on purpose: the expected fields show that it is still sent, as
    // "model.extend3=".
    const Registration reg{"pw", "13800000000", "86", "中国", ""};
    // Info.json's identifier is not the "App" one, so the client type is 2.
    struct Case {
        CityRequest request;
        CityOperation operation;
        std::vector<std::string> fields;
    };
    // The requests are built inside this initialiser, after SetUp. Two rows deserve care:
    // otherlogin sends an empty client id although the provider returns "cid", and setnewother
    // sends type 2 for keeping the binding but 1 for moving it.
    const Case cases[] = {
        {kqmlogin("alice", "pw"), kKqmlogin,
         {"model.user_account=alice", "model.user_pwd=pw", "model.sessionid=<uuid>", "model.mobiletype=2",
          "model.clientid=cid"}},
        {otherlogin("qq-1", "Al", kSocialWeChat), kOtherlogin,
         {"model.other_key=qq-1", "model.user_name=Al", "model.other_acc=008002", "model.mobiletype=2",
          "model.clientid="}},
        {isunique("138"), kIsunique, {"model.user_phone=138"}},
        {getcode("138"), kGetcode, {"model.user_phone=138"}},
        {saveuser(reg), kSaveuser,
         {"model.user_pwd=pw", "model.user_phone=13800000000", "model.extend1=86", "model.extend2=中国",
          "model.extend3=", "model.sessionId=<uuid>", "model.mobiletype=2", "model.clientid=cid"}},
        {saveuserWithNickname("Al", reg), kSaveuser,
         {"model.user_name=Al", "model.user_pwd=pw", "model.user_phone=13800000000", "model.extend1=86",
          "model.extend2=中国", "model.extend3=", "model.sessionId=<uuid>", "model.mobiletype=2",
          "model.clientid=cid"}},
        {setpassword("138", "new"), kSetpassword,
         {"model.user_phone=138", "model.user_pwd=new", "model.sessionid=<uuid>"}},
        {updateuserinfo("42", ProfileField::Address, "Main St"), kUpdateuserinfo,
         {"model.pkid=42", "model.user_addr=Main St", "model.sessionid=<uuid>"}},
        {setother("138", "42"), kSetother, {"model.user_phone=138", "model.pkid=42"}},
        {setnewother("138", "42", PhoneBindingChoice::KeepOnOtherAccount), kSetnewother,
         {"model.user_phone=138", "model.pkid=42", "model.type=2"}},
        {setnewother("138", "42", PhoneBindingChoice::MoveToThisAccount), kSetnewother,
         {"model.user_phone=138", "model.pkid=42", "model.type=1"}},
        {getremarkByUserId("42"), kGetremark, {"model.user1_id=42"}},
        {getremarkByAccounts("alice", "bob"), kGetremark, {"model.user1_account=alice", "model.user2_account=bob"}},
        {wapGetcode("138"), kWapGetcode, {"model.phone=138", "model.sessionId=<uuid>"}},
        {regcode("138", "4711"), kRegcode, {"model.phone=138", "model.remark=4711", "model.sessionId=<uuid>"}},
        {wapresetpassword("new", "138"), kWapresetpassword,
         {"model.password=new", "model.phone=138", "model.sessionId=<uuid>"}},
    };
    for (const Case& c : cases) {
        // Names the failing row. Rows that share an operation, such as the two for kSaveuser, also
        // share this label.
        SCOPED_TRACE(std::string(c.operation.servlet.path) + " " + std::string(c.operation.name));
        EXPECT_EQ(c.request.operation.name, c.operation.name);
        EXPECT_EQ(c.request.operation.servlet.path, c.operation.servlet.path);
        EXPECT_EQ(layout(c.request), c.fields);
    }
}

TEST_F(CityAccountOperationsTest, PasswordsAndCodesNeverReachTheLoggedForm) {
    using namespace CityAccount;
    // The same marker stands in for passwords and, in regcode, for the code, so one search text
    // serves all five requests.
    const CityRequest requests[] = {
        kqmlogin("alice", "pw-123456"), saveuser({"pw-123456", "138", "86", "CN", ""}),
        setpassword("138", "pw-123456"), regcode("138", "pw-123456"), wapresetpassword("pw-123456", "138")};
    for (const CityRequest& r : requests) {
        // Proves that the marker is really sent; without this, the next check would also pass for
        // a form that had lost the field. Letters, digits and the hyphen come through escaping
        // unchanged, so a plain search finds it.
        EXPECT_NE(r.form.encoded().find("pw-123456"), std::string::npos) << r.operation.name;
        EXPECT_EQ(r.form.encodedForLog().find("pw-123456"), std::string::npos) << r.operation.name;
    }
}

// Two names are easy to mix up: Phone is "model.phone", not the "model.user_phone" of setother,
// and AvatarPath shares "model.extend3" with the last value of a registration.
TEST(CityAccountProfileFieldTest, EachEditorFieldHasItsName) {
    using CityAccount::ProfileField;
    EXPECT_EQ(CityAccount::fieldName(ProfileField::Nickname), "model.user_name");
    EXPECT_EQ(CityAccount::fieldName(ProfileField::TrueName), "model.truename");
    EXPECT_EQ(CityAccount::fieldName(ProfileField::Phone), "model.phone");
    EXPECT_EQ(CityAccount::fieldName(ProfileField::Email), "model.email");
    EXPECT_EQ(CityAccount::fieldName(ProfileField::Signature), "model.user_sign");
    EXPECT_EQ(CityAccount::fieldName(ProfileField::Address), "model.user_addr");
    EXPECT_EQ(CityAccount::fieldName(ProfileField::Sex), "model.sex");
    EXPECT_EQ(CityAccount::fieldName(ProfileField::AvatarPath), "model.extend3");
}

}  // namespace
