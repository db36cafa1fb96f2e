/*
 * Checks how a user record is built from a login reply, stored, read back and emptied at logout,
 * while a fake server answers the identity request that storing a record sends. Storing splits the
 * record: plain fields go to the user defaults, four credentials go to the secure store, and the
 * auth flag comes later from the identity reply. Reading joins the parts again. A test that stores
 * a record must therefore run the loop until the request is answered before it checks the auth
 * flag. Stores and settings are shared by the process, so the fixture brings a sandboxed home and
 * its own server.
 */
#include "app/common/user_utils.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/common/user_info.h"
#include "platform/bundle/settings.h"
#include "platform/log/log.h"
#include "platform/log/memory_log_sink.h"
#include "platform/net/http_client.h"
#include "platform/store/secure_store.h"
#include "platform/store/user_defaults.h"
#include "platform/text/percent_escape.h"
#include "platform/value/value.h"
#include "tests/support/fake_http_server.h"
#include "tests/support/main_loop_fixture.h"
#include "tests/support/sandbox_home.h"

// The record's own description is empty on purpose; failures need the fields.
void PrintTo(const UserInfo& info, std::ostream* out) {
    // Quotes a present value and prints a missing one as the bare word absent, because the tests
    // tell an empty text from no value at all: email="" and email=absent are different records.
    auto field = [&](const char* name, const std::optional<std::string>& value) {
        *out << name << "=" << (value ? "\"" + *value + "\"" : std::string("absent")) << " ";
    };
    field("userid", info.userid), field("phone", info.phone), field("useraccount", info.useraccount);
    field("useraddr", info.useraddr), field("userkey", info.userkey), field("username", info.username);
    field("userpwd", info.userpwd), field("userqr", info.userqr), field("usersign", info.usersign);
    field("userstatus", info.userstatus), field("extend1", info.extend1), field("extend2", info.extend2);
    field("extend3", info.extend3), field("email", info.email), field("sex", info.sex);
    field("truename", info.truename), field("version", info.version), field("lowestversionno", info.lowestversionno);
    field("url", info.url), field("mwPassword", info.mwPassword), field("hxusertype", info.hxusertype);
    field("hxuseruuid", info.hxuseruuid), field("hxusername", info.hxusername), field("hxuserpasswd", info.hxuserpasswd);
    field("token", info.token), field("logintype", info.logintype), field("idcard", info.idcard);
    field("authFlag", info.authFlag);
    *out << "isUpdate=" << info.isUpdate;
}

namespace {

using platform::Value;
using Field = std::optional<std::string> UserInfo::*;

// A file that can't be opened reads as an empty string, not as an error. A check that something is
// not in the text would then pass for nothing, so callers should first look for something that
// must be there.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream out;
    out << in.rdbuf();
    return out.str();
}

// A login reply as the city server sends it.
Value loginReply() {
    // The keys are flat: "model.pkid" is one key with a dot in it, not a nested object. The reply
    // holds the odd cases on purpose: no email key, the words "NULL" and "null" as texts, a real
    // null for the id card, and a token whose characters all need escaping in a form except the
    // letters.
    Value reply = Value::parseJSON(R"({
        "result": "0",
        "model.pkid": "1024", "model.user_phone": "13912345678", "model.user_account": "10086",
        "model.user_adder": "1 Spring Road", "model.user_key": "k-1", "model.user_name": "Ann",
        "model.user_pwd": "srvcopy-ab12", "model.user_qr": "/qr/10086.png", "model.user_sign": "hi",
        "model.user_status": "1", "model.extend1": "+86", "model.extend2": "China", "model.extend3": "/a/10086.png",
        "model.sex": "0", "model.truename": "NULL", "model.version": "2.0.1",
        "model.lowestversionno": "1.0.0", "model.url": "http://dl.example/app", "model.clinicid": "reply-pw",
        "model.hxusertype": "1", "model.hxuseruuid": "uuid-1", "model.hxusername": "hx10086",
        "model.hxuserpasswd": "hxsecret-77", "model.token": "tok+en/=&x", "model.logintype": "null",
        "model.idcard": null
    })").value();
    return reply;
}

// Starts each test with a server that answers the identity request from identityReply. Members are
// destroyed in reverse order, so the server goes before the sandboxed home and before the reply
// text that its route reads.
class UserUtilsTest : public MainLoopTest {
protected:
    void SetUp() override {
        MainLoopTest::SetUp();
        // Must be set before a test stores a record, since storing sends the request right away to
        // the address found here.
        platform::Settings::shared().setOverride("identityServiceBase", server.url("/ca"));
        // The route captures the fixture and reads identityReply at each request, so a test may
        // change the reply between two stores.
        server.route("POST", "/ca/user/info", [this](const FakeHttpRequest&) { return FakeHttpReply::json(identityReply); });
    }

    // Waits until `count` identity requests have arrived and been answered.
    void awaitIdentityRequests(size_t count) {
        // The count is the total since the test began, not the number of new requests: a second
        // store waits for 2. A failed ASSERT here only leaves this helper; the calling test goes
        // on.
        ASSERT_TRUE(server.waitForRequests(count, 5.0));
        // The client posts the answer before it counts the request as done.
        ASSERT_TRUE(runUntil([] { return platform::HttpClient::shared().runningCount() == 0; }, 5.0));
        // The answer is already posted when the running count drops to zero, but it may not have
        // been handled yet. This drains the loop so that the auth flag is stored when the helper
        // returns.
        runUntilIdle();
    }

    std::string identityReply = R"({"flag":"1","data":{"authFlag":"1"}})";
    SandboxHome home;
    FakeHttpServer server;
};

// Building a record from an object gives every reply field a text, with null, "null", "NULL" and a
// missing key all becoming "". Only input that is no object leaves the fields absent.
TEST_F(UserUtilsTest, ARecordFromAReplyTakesNullWordsAndMissingKeysAsEmpty) {
    Value reply = loginReply();
    reply.set("model.sex", Value(2));  // a number reads as its text
    UserInfo info = UserInfo::initWithDataDict(reply);
    EXPECT_EQ(info.userid, "1024");
    EXPECT_EQ(info.useraddr, "1 Spring Road");
    EXPECT_EQ(info.email, "");      // missing
    EXPECT_EQ(info.truename, "");   // "NULL"
    EXPECT_EQ(info.logintype, "");  // "null"
    EXPECT_EQ(info.idcard, "");     // null
    EXPECT_EQ(info.sex, "2");
    EXPECT_EQ(info.mwPassword, "reply-pw");
    EXPECT_EQ(info.token, "tok+en/=&x");
    // The auth flag is not taken from the login reply, so it stays absent instead of becoming
    // empty.
    EXPECT_EQ(info.authFlag, std::nullopt);
    EXPECT_FALSE(info.isUpdate);

    // An absent value, a null, a text and an array all give a record equal to a new one. The text
    // is a key name of the reply, which must not be mistaken for the reply itself.
    for (const Value& none : {Value(), Value::null(), Value("model.pkid"), Value::array({Value(1)})}) {
        UserInfo empty = UserInfo::initWithDataDict(none);
        EXPECT_EQ(empty, UserInfo()) << none;
    }
    // Streaming a filled record prints nothing, which keeps its passwords and token out of any
    // text it is streamed into. Test failures rely on PrintTo above instead.
    std::ostringstream printed;
    printed << info;
    EXPECT_EQ(printed.str(), "");
    EXPECT_EQ(info.description(), "");
}

TEST_F(UserUtilsTest, StoringWithNoRecordChangesNothingAndSendsNothing) {
    UserUtils::setUserInfo(nullptr);
    // The condition is never true, so the loop runs for the full 0.2 seconds and gives an unwanted
    // request time to show up before the count is checked.
    runUntil([] { return false; }, 0.2);
    EXPECT_EQ(server.requestCount(), 0u);
    EXPECT_TRUE(platform::UserDefaults::standard().object("isUpdate").isAbsent());
    // A stream on a file that does not exist is not good, so this also shows that the defaults
    // were not flushed to disk.
    EXPECT_FALSE(std::ifstream(platform::UserDefaults::standard().filePath()).good());
}

TEST_F(UserUtilsTest, StoringKeepsCredentialsOutOfTheDefaultsAndFetchesTheAuthFlag) {
    UserInfo info = UserInfo::initWithDataDict(loginReply());
    // Differs from the "reply-pw" that the reply put there, so the later checks show that the
    // record's current value is stored.
    info.mwPassword = "typed-pw-31";
    info.isUpdate = true;
    UserUtils::setUserInfo(info);
    awaitIdentityRequests(1);

    auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].path, "/ca/user/info");
    // Escaped once as a form value, so the server reads the token back whole.
    EXPECT_EQ(requests[0].body, "userToken=tok%2Ben%2F%3D%26x");
    // Skips the 10 characters of "userToken=" and decodes the rest: %2B, %2F, %3D and %26 turn
    // back into +, /, = and &.
    EXPECT_EQ(platform::formDecode(requests[0].body.substr(10)), "tok+en/=&x");

    UserInfo back = UserUtils::userInfo();
    // The stored record had no auth flag. The "1" in the expected one comes from the identity
    // reply and is the only difference after a store and a read.
    UserInfo expected = info;
    expected.authFlag = "1";
    EXPECT_EQ(back, expected);

    // Flushed to disk, and no credential (name or value) in the defaults file.
    const std::string defaultsFile = readFile(platform::UserDefaults::standard().filePath());
    // These two finds also prove that the file was read and has content; without them the searches
    // below could pass on an empty text.
    EXPECT_NE(defaultsFile.find("\"useraccount\""), std::string::npos) << defaultsFile;
    EXPECT_NE(defaultsFile.find("\"isUpdate\":\"1\""), std::string::npos) << defaultsFile;
    // Covers the keys as well as the values. The token is searched by its first characters, so a
    // slash written in escaped form further on could not hide it.
    for (const char* leaked : {"userpwd", "mwPassword", "hxuserpasswd", "\"token\"", "srvcopy-ab12", "typed-pw-31",
                               "hxsecret-77", "tok+en"})
        EXPECT_EQ(defaultsFile.find(leaked), std::string::npos) << leaked << " in " << defaultsFile;
    auto& secure = platform::SecureStore::shared();
    EXPECT_EQ(secure.get("userpwd"), "srvcopy-ab12");
    EXPECT_EQ(secure.get("mwPassword"), "typed-pw-31");
    EXPECT_EQ(secure.get("hxuserpasswd"), "hxsecret-77");
    EXPECT_EQ(secure.get("token"), "tok+en/=&x");

    // What is on disk reads back the same after a restart (the flag from the
    // identity reply reaches the disk at the next flush or at exit).
    platform::UserDefaults::standard().synchronize();
    // Drops both shared stores, so the next read has to build the record from what was saved and
    // not from memory. References taken earlier, such as secure above, should not be used after
    // this.
    platform::UserDefaults::resetStandard();
    platform::SecureStore::resetShared();
    EXPECT_EQ(UserUtils::userInfo(), expected);
}

// Logging out stores an empty record: its absent fields delete their entries, and a deleted entry
// mostly reads back as "". The auth flag is the exception and survives, because only an identity
// reply replaces it.
TEST_F(UserUtilsTest, LogoutEmptiesTheRecordButKeepsTheLastAuthFlag) {
    identityReply = R"({"data":{"authFlag":"2"}})";
    UserUtils::setUserInfo(UserInfo::initWithDataDict(loginReply()));
    awaitIdentityRequests(1);
    ASSERT_EQ(UserUtils::userInfo().authFlag, "2");

    // The second store sends a request too. With null data its reply brings no flag, so the "2"
    // from the first one stays.
    identityReply = R"({"flag":"0","data":null})";
    UserUtils::setUserInfo(UserInfo());
    UserUtils::setLogin(false);
    awaitIdentityRequests(2);

    EXPECT_EQ(server.requests()[1].body, "userToken=");
    UserInfo after = UserUtils::userInfo();
    // These two fields read back as absent when nothing is stored, while the text fields listed
    // below read back as "".
    EXPECT_EQ(after.mwPassword, std::nullopt);
    EXPECT_EQ(after.logintype, std::nullopt);
    EXPECT_FALSE(after.isUpdate);
    EXPECT_EQ(after.authFlag, "2");
    UserInfo expected;
    // Lists the text fields that turn from absent into empty on reading. Left out are mwPassword,
    // logintype and authFlag, which behave differently, so a new text field has to be added here
    // or the comparison fails.
    for (Field f : {&UserInfo::userid, &UserInfo::phone, &UserInfo::useraccount, &UserInfo::useraddr,
                    &UserInfo::userkey, &UserInfo::username, &UserInfo::userpwd, &UserInfo::userqr,
                    &UserInfo::usersign, &UserInfo::userstatus, &UserInfo::extend1, &UserInfo::extend2,
                    &UserInfo::extend3, &UserInfo::email, &UserInfo::sex, &UserInfo::truename, &UserInfo::version,
                    &UserInfo::lowestversionno, &UserInfo::url, &UserInfo::hxusertype, &UserInfo::hxuseruuid,
                    &UserInfo::hxusername, &UserInfo::hxuserpasswd, &UserInfo::token, &UserInfo::idcard})
        expected.*f = "";
    expected.authFlag = "2";
    EXPECT_EQ(after, expected);
    for (const char* credential : {"userpwd", "mwPassword", "hxuserpasswd", "token"})
        EXPECT_EQ(platform::SecureStore::shared().get(credential), std::nullopt) << credential;
    EXPECT_TRUE(platform::UserDefaults::standard().object("useraccount").isAbsent());
    EXPECT_FALSE(UserUtils::isLogin());
}

// Storing keeps the words "null" and "NULL" as they are; the filter works on reading, and only for
// some fields. The account, both passwords of the user and the login type come back as "null", the
// others set here as "".
TEST_F(UserUtilsTest, NullWordsReadBackEmptyOnlyInTheFieldsThatFilterThem) {
    UserInfo info;
    // Stored as given: a record set field by field may carry the words.
    for (Field f : {&UserInfo::useraccount, &UserInfo::username, &UserInfo::userpwd, &UserInfo::token,
                    &UserInfo::hxuserpasswd, &UserInfo::url, &UserInfo::idcard, &UserInfo::mwPassword,
                    &UserInfo::logintype})
        info.*f = "null";
    info.hxusername = "NULL";
    info.email = "";
    UserUtils::setUserInfo(info);
    awaitIdentityRequests(1);
    EXPECT_EQ(server.requests()[0].body, "userToken=");  // "null" is no token

    UserInfo back = UserUtils::userInfo();
    EXPECT_EQ(back.useraccount, "null");
    EXPECT_EQ(back.username, "null");
    EXPECT_EQ(back.userpwd, "null");
    EXPECT_EQ(back.mwPassword, "null");
    EXPECT_EQ(back.logintype, "null");
    EXPECT_EQ(back.token, "");
    EXPECT_EQ(back.hxuserpasswd, "");
    EXPECT_EQ(back.url, "");
    EXPECT_EQ(back.idcard, "");
    EXPECT_EQ(back.hxusername, "");
    EXPECT_EQ(back.email, "");
    // An empty text is stored as empty, not as a deleted entry.
    EXPECT_EQ(platform::UserDefaults::standard().stringForKey("email"), "");
    // The phone was never set in this record, so it has no entry at all, unlike the email, which
    // was set to an empty text.
    EXPECT_TRUE(platform::UserDefaults::standard().object("phone").isAbsent());
}

TEST_F(UserUtilsTest, OnlyAPresentNonNullAuthFlagReplacesTheStoredOne) {
    auto& defaults = platform::UserDefaults::standard();
    // In data, nullopt stands for a request that got no reply, which is a different case from a
    // reply with an empty body.
    struct Case {
        const char* name;
        std::optional<std::string> data;
        int action;
        std::string expected;
    };
    // Action 13 is the one whose reply is used: the same valid body under action 12 leaves "old"
    // in place. An empty flag counts as present and replaces it, and the number 3 is stored as the
    // text "3", but an object is not accepted.
    const std::vector<Case> cases = {
            {"data null", R"({"data":null})", 13, "old"},
            {"no authFlag", R"({"data":{"flag":"1"}})", 13, "old"},
            {"authFlag null", R"({"data":{"authFlag":null}})", 13, "old"},
            {"data not an object", R"({"data":"1"})", 13, "old"},
            {"authFlag an object", R"({"data":{"authFlag":{"a":1}}})", 13, "old"},
            {"no data member", R"({"authFlag":"1"})", 13, "old"},
            {"top-level array", R"([{"data":{"authFlag":"1"}}])", 13, "old"},
            {"not JSON", "<html>502</html>", 13, "old"},
            {"empty body", "", 13, "old"},
            {"no reply", std::nullopt, 13, "old"},
            {"another action", R"({"data":{"authFlag":"1"}})", 12, "old"},
            {"text flag", R"({"data":{"authFlag":"1","x":null}})", 13, "1"},
            {"empty text flag", R"({"data":{"authFlag":""}})", 13, ""},
            {"number flag", R"({"data":{"authFlag":3}})", 13, "3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set again for every case, so a flag stored by one case can't pass as the result of the
        // next.
        defaults.setString("authFlag", "old");
        UserUtils().finishLoadData(c.data, c.action);
        EXPECT_EQ(UserUtils::userInfo().authFlag, c.expected);
    }
}

TEST_F(UserUtilsTest, EveryReadIsAFreshRecord) {
    UserUtils::setUserInfo(UserInfo::initWithDataDict(loginReply()));
    UserInfo first = UserUtils::userInfo();
    UserInfo second = UserUtils::userInfo();
    EXPECT_EQ(first, second);
    // Changes one copy only; neither the stored record nor the other copy may follow.
    first.username = "changed";
    EXPECT_EQ(UserUtils::userInfo().username, "Ann");
    EXPECT_EQ(second.username, "Ann");
    // Nothing above needs the reply, but the request should be answered before the test ends and
    // takes its server down.
    awaitIdentityRequests(1);
}

TEST_F(UserUtilsTest, SideValuesAndTheLoginFlag) {
    // A side value that was never set reads as an empty text, and so does one that was removed, as
    // the phone number below shows.
    EXPECT_EQ(UserUtils::registerPhoneNo(), "");
    EXPECT_EQ(UserUtils::clientId(), "");
    UserUtils::setRegisterPhoneNo("13912345678");
    UserUtils::setClientId("cid-1");
    platform::UserDefaults::resetStandard();  // both were flushed
    EXPECT_EQ(UserUtils::registerPhoneNo(), "13912345678");
    EXPECT_EQ(UserUtils::clientId(), "cid-1");
    UserUtils::removeRegisterPhoneNo();
    EXPECT_EQ(UserUtils::registerPhoneNo(), "");

    UserUtils::setBaseDataArray(Value::array({Value("x")}), 1);
    EXPECT_EQ(UserUtils::userInfo(), UserUtils::userInfo());

    UserUtils::setLogin(true);
    EXPECT_TRUE(UserUtils::isLogin());
    UserUtils::setLogin(false);
    EXPECT_FALSE(UserUtils::isLogin());
}

TEST_F(UserUtilsTest, StoredCredentialsStayOutOfTheLogUnderAnyKey) {
    auto sink = std::make_shared<platform::MemoryLogSink>();
    // The sink receives log lines as long as the guard lives, so the guard has to be kept in a
    // variable for the whole test.
    auto guard = platform::installLogSink(sink);
    UserInfo info = UserInfo::initWithDataDict(loginReply());
    // Made only of characters that form escaping leaves alone, so a leaked token would appear in
    // the log in exactly this spelling, and the search would find it.
    info.token = "T0ken-42aa";
    UserUtils::setUserInfo(info);
    awaitIdentityRequests(1);
    // The identity request itself went through the log, masked.
    EXPECT_NE(sink->text().find("/ca/user/info"), std::string::npos) << sink->text();
    EXPECT_EQ(sink->text().find("T0ken-42aa"), std::string::npos) << sink->text();

    // Under a key the log does not know as secret, too.
    platform::logInfo("getversion model.myinvitation=T0ken-42aa&model.mobiletype=1 pw hxsecret-77");
    // The masking goes by the stored value and not by the key: neither "model.myinvitation" nor
    // the loose word after "pw" marks a secret.
    EXPECT_EQ(sink->text().find("T0ken-42aa"), std::string::npos) << sink->text();
    EXPECT_EQ(sink->text().find("hxsecret-77"), std::string::npos) << sink->text();

    // After logout the old values are no longer masked anywhere.
    UserUtils::setUserInfo(UserInfo());
    awaitIdentityRequests(2);
    // Cleared only after the second request has finished, so that the text checked next can come
    // only from the line logged here.
    sink->clear();
    platform::logInfo("note T0ken-42aa");
    EXPECT_TRUE(sink->contains("T0ken-42aa"));
}

}  // namespace
