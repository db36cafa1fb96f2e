/*
 * Follows a city request from its address through its form encoding to the HTTP round trip. The
 * address tests override the base setting and compare complete strings, the form tests look at
 * CityForm without any network, and the call tests point the base at a local FakeHttpServer, post
 * a request and run the main loop until the completion arrives. The base setting and the client id
 * provider are shared across tests, so a test sets the base before it asks for an address or
 * posts, and fixtures that install a provider remove it in TearDown. Verdicts on received bodies
 * come from CityServerReply, not from the HTTP status.
 */
#include "app/account/city_server.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <regex>
#include <string>

#include "app/account/city_account_operations.h"
#include "app/account/city_server_reply.h"
#include "platform/bundle/settings.h"
#include "platform/log/log.h"
#include "platform/log/memory_log_sink.h"
#include "tests/support/fake_http_server.h"
#include "tests/support/main_loop_fixture.h"
#include "tests/support/sandbox_home.h"

namespace {

using platform::FormField;
using platform::Settings;
using platform::Value;

// Used below for its result test, so that replies are judged as a login would judge them.
constexpr CityOperation kLogin = CityAccount::kKqmlogin;

// Works on the shared Settings and affects addresses built afterwards. A later call replaces the
// earlier value, which the no-reply cases depend on.
void setBase(const std::string& base) { Settings::shared().setOverride(CityServer::kBaseSetting, Value(base)); }

// --- addresses --------------------------------------------------------------

class CityAddressTest : public ::testing::Test {
protected:
    void SetUp() override { setBase("http://city.test:8080/city"); }
    SandboxHome home;
};

// The doubled "city" is intended: the first comes from the base's own path, the second from the
// servlet's path. Servlets outside that folder, such as the praise one under "kt", show that the
// second part is not added by the join.
TEST_F(CityAddressTest, OperationAddressesSitOnTheBase) {
    EXPECT_EQ(CityServer::operationAddress(CityAccount::kKqmlogin),
              "http://city.test:8080/city/city/kqmuser.cw?operate=kqmlogin");
    EXPECT_EQ(CityServer::operationAddress(CityAccount::kGetremark),
              "http://city.test:8080/city/city/kqmuserlink.cw?operate=getremark");
    EXPECT_EQ(CityServer::operationAddress({CityServlets::kPraise, "savepraise"}),
              "http://city.test:8080/city/kt/praise.cw?operate=savepraise");
    EXPECT_EQ(CityServer::operationAddress(CityAccount::kRegcode),
              "http://city.test:8080/city/vurizado/mobile/wapuser.cw?operate=regcode");
    EXPECT_EQ(CityServer::address(CityServer::kUploadPath), "http://city.test:8080/city/upload.do");
    EXPECT_EQ(CityServer::address(CityServer::kHotNewsUploadPath), "http://city.test:8080/city/hotNewsUpload.do");
    EXPECT_EQ(CityServer::address(CityServer::kAgreementPagePath), "http://city.test:8080/city/html/protocol.html");
}

// "a&b c" has to arrive as "a%26b%20c": an unescaped "&" would split the value into two fields,
// and a second escaping would turn "%26" into "%2526". The fields follow the existing "operate="
// with "&", and an empty form adds no trailing "&".
TEST_F(CityAddressTest, PageAddressCarriesTheFieldsEscapedOnceInTheQuery) {
    CityForm form;
    form.add("model.type", "a&b c").addPage(2, 15);
    EXPECT_EQ(CityServer::operationPageAddress({CityServlets::kStatus, "statusListByType"}, form),
              "http://city.test:8080/city/city/status.cw?operate=statusListByType&model.type=a%26b%20c&pageNo=2&pageSize=15");
    EXPECT_EQ(CityServer::operationPageAddress({CityServlets::kStatus, "statusListByType"}, CityForm()),
              "http://city.test:8080/city/city/status.cw?operate=statusListByType");
}

// withSlash chooses between the two join functions. An expected nullopt means that the join must
// be refused.
struct FilePathCase {
    const char* base;
    const char* path;
    bool withSlash;
    std::optional<std::string> expected;
};

class CityFileAddressTest : public ::testing::TestWithParam<FilePathCase> {
protected:
    SandboxHome home;
};

TEST_P(CityFileAddressTest, JoinsOntoTheBaseAndNeverLeavesIt) {
    const FilePathCase& c = GetParam();
    // Set per case rather than in SetUp, because whether a path is acceptable depends on the base
    // it is joined to.
    setBase(c.base);
    auto got = c.withSlash ? CityServer::fileAddressWithSlash(c.path) : CityServer::fileAddress(c.path);
    EXPECT_EQ(got, c.expected) << "base " << c.base << " path " << c.path;
}

INSTANTIATE_TEST_SUITE_P(
    Paths, CityFileAddressTest,
    ::testing::Values(
        // Nothing inserted or removed between base and path.
        FilePathCase{"http://h:8080/city", "/upload/a.png", false, "http://h:8080/city/upload/a.png"},
        FilePathCase{"http://h:8080/city", "upload/a.png", false, "http://h:8080/cityupload/a.png"},
        FilePathCase{"http://h:8080/city", "//upload/a.png", false, "http://h:8080/city//upload/a.png"},
        FilePathCase{"http://h:8080/city", "qr/1.png", true, "http://h:8080/city/qr/1.png"},
        FilePathCase{"http://h:8080/city", "/qr/1.png", true, "http://h:8080/city//qr/1.png"},
        FilePathCase{"http://h:8080/city", "/a/图 1.png", false, "http://h:8080/city/a/图 1.png"},
        // After a base with a path, "@" or "//" only land in the path.
        FilePathCase{"http://h:8080/city", "@evil.example/x", false, "http://h:8080/city@evil.example/x"},
        FilePathCase{"http://h:8080/city", "//evil.example/x", true, "http://h:8080/city///evil.example/x"},
        // Paths that would move the address to another host, port or user.
        FilePathCase{"http://h:8080", "@evil.example/x", false, std::nullopt},
        FilePathCase{"http://h", ".evil.example/x", false, std::nullopt},
        FilePathCase{"http://h:80", "81/x", false, std::nullopt},
        FilePathCase{"http://h", ":8443/x", false, std::nullopt},
        FilePathCase{"http://h", ":pw@h/x", false, std::nullopt},
        // No path, no file; no usable base, nothing to join onto.
        FilePathCase{"http://h:8080/city", "", false, std::nullopt},
        FilePathCase{"", "/upload/a.png", false, std::nullopt},
        FilePathCase{"not a base", "/upload/a.png", false, std::nullopt}));

// --- form fields ------------------------------------------------------------

TEST(CityMobileTypeTest, OnlyTheAppIdentifierIsThree) {
    struct Case {
        const char* identifier;
        const char* type;
    };
    // The comparison is exact: a different letter case, a trailing space, a missing suffix and an
    // empty identifier all fall back to "2".
    for (const Case& c : {Case{"com.morvane.vimboApp", "3"}, Case{"com.morvane.vimbo", "2"},
                          Case{"com.morvane.vimboapp", "2"}, Case{"com.morvane.vimboApp ", "2"},
                          Case{"org.other.app", "2"}, Case{"", "2"}}) {
        EXPECT_EQ(CityServer::mobileTypeFor(c.identifier), c.type) << "identifier \"" << c.identifier << "\"";
    }
}

class CityFormTest : public ::testing::Test {
protected:
    // Runs after a failed assertion too, so an installed provider does not leak into the next
    // test.
    void TearDown() override { CityServer::setClientIdProvider(nullptr); }
    SandboxHome home;
};

TEST_F(CityFormTest, EachRequestTakesItsOwnUpperCaseUuid) {
    // Upper-case hex digits in groups of 8, 4, 4, 4 and 12. Lower-case letters would not match.
    const std::regex uuid("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$");
    auto first = CityAccount::kqmlogin("u", "p").form.value(CityServer::kSessionIdField);
    auto second = CityAccount::kqmlogin("u", "p").form.value(CityServer::kSessionIdField);
    // Both fields must exist before they are dereferenced below.
    ASSERT_TRUE(first && second);
    EXPECT_TRUE(std::regex_match(*first, uuid)) << *first;
    EXPECT_TRUE(std::regex_match(*second, uuid)) << *second;
    EXPECT_NE(*first, *second);
}

TEST_F(CityFormTest, ClientIdComesFromTheInstalledProviderElseEmpty) {
    // value() returns an optional, so equality with "" means that the field is present and empty;
    // a missing field would compare unequal. This line relies on no provider being left over from
    // an earlier test.
    EXPECT_EQ(CityForm().addClientId().value(CityServer::kClientIdField), "");
    CityServer::setClientIdProvider([] { return std::string("push-registration-7"); });
    EXPECT_EQ(CityAccount::kqmlogin("u", "p").form.value(CityServer::kClientIdField), "push-registration-7");
    // The social login sends it empty whatever the push service holds.
    EXPECT_EQ(CityAccount::otherlogin("k", "n", CityAccount::kSocialQQ).form.value(CityServer::kClientIdField), "");
    // Removing the provider must bring back the empty id rather than leave the last one in use.
    CityServer::setClientIdProvider(nullptr);
    EXPECT_EQ(CityServer::clientId(), "");
}

TEST_F(CityFormTest, NumbersAndPagesGoAsDecimalText) {
    CityForm form;
    // The three adders treat names differently: addModel puts "model." in front, addNumber takes
    // the full name, and addPage writes pageNo and pageSize without a prefix.
    form.addModel("user_id", "9").addNumber("model.count", -12).addPage(3, 15);
    std::vector<FormField> expected = {{"model.user_id", "9"}, {"model.count", "-12"}, {"pageNo", "3"}, {"pageSize", "15"}};
    EXPECT_EQ(form.fields(), expected);
    EXPECT_EQ(form.encoded(), "model.user_id=9&model.count=-12&pageNo=3&pageSize=15");
}

// Masking happens when the log text is made, not when the value is stored, so one form yields both
// texts. The field name stays readable and the value shrinks to "***" whatever its length.
TEST_F(CityFormTest, SecretValuesAreMaskedOnlyInTheLoggedForm) {
    CityForm form;
    form.add("model.phone", "138").addSecret("model.remark", "4711 x");
    EXPECT_EQ(form.encoded(), "model.phone=138&model.remark=4711%20x");
    EXPECT_EQ(form.encodedForLog(), "model.phone=138&model.remark=***");
}

// --- the HTTP call ----------------------------------------------------------

class CityServerCallTest : public MainLoopTest {
protected:
    void SetUp() override {
        // The base fixture goes first here and last in TearDown, so that the main loop support
        // surrounds everything this class adds.
        MainLoopTest::SetUp();
        setBase(server.url("/city"));
        // Half a second lets the time-out case finish well inside the 5 seconds that await()
        // allows.
        Settings::shared().setOverride(CityServer::kTimeoutSetting, Value(0.5));
    }
    void TearDown() override {
        CityServer::setClientIdProvider(nullptr);
        MainLoopTest::TearDown();
    }

    // Sends and runs the main loop until the completion came; the outer
    // optional is whether it came at all.
    std::optional<std::optional<std::string>> await(const CityRequest& request) {
        // Three states: the outer optional is empty when no completion came, the inner one is
        // empty when it came without a body, and otherwise there is text. Callers therefore test
        // got before looking at *got.
        std::optional<std::optional<std::string>> got;
        auto task = CityServer::post(request, [&](std::optional<std::string> body) { got = std::move(body); });
        // Reports a missing completion but goes on, so that the task is still cancelled and the
        // caller's own assertion ends the test.
        EXPECT_TRUE(runUntil([&] { return got.has_value(); }, 5.0)) << "no completion";
        // The completion refers to got by reference, and got ends with this function, so the task
        // is cancelled before returning in case the wait ran out.
        task.cancel();
        return got;
    }

    SandboxHome home;
    // A member, so it exists before SetUp asks for its url.
    FakeHttpServer server;
};

TEST_F(CityServerCallTest, FieldsArriveEscapedOnceInBuildOrderWithOnlyTheContentType) {
    server.route("POST", "/city/city/kqmuser.cw", FakeHttpReply::json(R"({"result":"0"})"));
    CityServer::setClientIdProvider([] { return std::string("cid-1"); });
    // Contains the characters with a meaning of their own in a form body ("&", "+", "=", "%" and
    // the space) plus a non-ASCII one.
    const std::string tricky = "a&b+c d=中%";

    auto got = await(CityAccount::kqmlogin(tricky, "pw"));

    // Checks that the completion came and also that it carried a body.
    ASSERT_TRUE(got && *got);
    EXPECT_EQ(**got, R"({"result":"0"})");
    auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    const FakeHttpRequest& r = requests[0];
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.query, "operate=kqmlogin");
    EXPECT_EQ(r.header("Content-Type"), "application/x-www-form-urlencoded");
    // Headers that an HTTP client may add by itself, or that would carry credentials, must be
    // absent.
    EXPECT_EQ(r.header("User-Agent"), std::nullopt);
    EXPECT_EQ(r.header("Authorization"), std::nullopt);
    EXPECT_EQ(r.header("Cookie"), std::nullopt);
    ASSERT_EQ(r.formFields.size(), 5u);
    // Indexing by position, rather than looking up by name, checks that the build order survives
    // the transfer.
    EXPECT_EQ(r.formFields[0], (FormField{"model.user_account", tricky}));
    EXPECT_EQ(r.formFields[1], (FormField{"model.user_pwd", "pw"}));
    EXPECT_EQ(r.formFields[2].name, "model.sessionid");
    EXPECT_EQ(r.formFields[2].value.size(), 36u);
    EXPECT_EQ(r.formFields[3], (FormField{"model.mobiletype", "2"}));
    EXPECT_EQ(r.formFields[4], (FormField{"model.clientid", "cid-1"}));
    // The raw body pins the exact escapes, which the decoded fields above cannot do: a decoder may
    // take "+" for a space as well. "中" becomes its three UTF-8 bytes. The comparison is limited
    // to the start because a random UUID follows.
    EXPECT_TRUE(r.body.starts_with("model.user_account=a%26b%2Bc%20d%3D%E4%B8%AD%25&model.user_pwd=pw&"))
        << r.body;
}

TEST_F(CityServerCallTest, TwoRequestsInARowSendTwoUuids) {
    server.route("POST", "/city/city/kqmuser.cw", FakeHttpReply::json(R"({"result":"0"})"));
    int done = 0;
    CityServer::post(CityAccount::kqmlogin("u", "p"), [&](std::optional<std::string>) { ++done; });
    CityServer::post(CityAccount::kqmlogin("u", "p"), [&](std::optional<std::string>) { ++done; });
    // Waits for both completions, which hold a reference to done. The order in which the requests
    // arrive does not matter, as the two ids are merely compared with each other.
    ASSERT_TRUE(runUntil([&] { return done == 2; }));
    auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    auto a = requests[0].formField("model.sessionid");
    auto b = requests[1].formField("model.sessionid");
    ASSERT_TRUE(a && b);
    EXPECT_NE(*a, *b);
}

TEST_F(CityServerCallTest, ErrorPageReachesTheCompletionAndFailsAsNotJson) {
    server.route("POST", "/city/city/kqmuser.cw",
                 FakeHttpReply::text(500, "<html><body>Internal error</body></html>", "text/html"));
    auto got = await(CityAccount::kqmlogin("u", "p"));
    ASSERT_TRUE(got && *got);
    // The completion receives the body of a 500 reply unchanged and is not told the status. The
    // failure arises later, when the body turns out not to be a JSON object.
    EXPECT_EQ(**got, "<html><body>Internal error</body></html>");
    CityServerReply reply = CityServerReply::parse(**got);
    EXPECT_FALSE(reply.isObject());
    EXPECT_EQ(reply.outcome(kLogin.test), CityOutcome::Failure);
}

// The counterpart of the error page: with status 503 but a result of 0 the login counts as
// successful, since the body alone decides.
TEST_F(CityServerCallTest, JsonReplyWithErrorStatusIsReadLikeAnyOther) {
    server.route("POST", "/city/city/kqmuser.cw", FakeHttpReply::json(R"({"result":0})", 503));
    auto got = await(CityAccount::kqmlogin("u", "p"));
    ASSERT_TRUE(got && *got);
    EXPECT_EQ(CityServerReply::parse(**got).outcome(kLogin.test), CityOutcome::Success);
}

TEST_F(CityServerCallTest, NoReplyGivesNothing) {
    struct Case {
        const char* what;
        std::function<void()> arrange;
    };
    // Each arrangement breaks the exchange at another point: no listener, a connection closed
    // without an answer, silence until the time-out, and no address to send to.
    const Case cases[] = {
        {"closed port", [] { setBase("http://127.0.0.1:" + std::to_string(closedLoopbackPort()) + "/city"); }},
        {"dropped connection",
         [this] { server.route("POST", "/city/city/kqmuser.cw", FakeHttpReply::drop()); }},
        {"time-out", [this] { server.route("POST", "/city/city/kqmuser.cw", FakeHttpReply::neverAnswer()); }},
        {"no base address", [] { setBase(""); }},
    };
    for (const Case& c : cases) {
        // Two of the cases replace the base, so it is restored first; arrange() must come after
        // this line or its change would be undone.
        setBase(server.url("/city"));
        c.arrange();
        auto got = await(CityAccount::kqmlogin("u", "p"));
        // The completion still has to come, even when there was no address. What is empty is the
        // value it delivers.
        ASSERT_TRUE(got) << c.what;
        EXPECT_EQ(*got, std::nullopt) << c.what;
    }
}

TEST_F(CityServerCallTest, CompletionRunsOnTheMainLoopNeverInsidePost) {
    server.route("POST", "/city/city/kqmuser.cw", FakeHttpReply::json(R"({"result":"0"})"));
    bool done = false;
    CityServer::post(CityAccount::kqmlogin("u", "p"), [&](std::optional<std::string>) {
        EXPECT_TRUE(platform::RunLoop::main().isLoopThread());
        done = true;
    });
    // Holds because the main loop has not run since post() returned. A caller may therefore finish
    // its own set-up after posting, before the completion can touch it.
    EXPECT_FALSE(done);
    ASSERT_TRUE(runUntil([&] { return done; }));
}

TEST_F(CityServerCallTest, LoggedLoginShowsNoPasswordOrToken) {
    // Space, "&", "+" and "中" make the escaped form differ from the plain one, so a log that masks
    // one form but not the other is noticed.
    const std::string password = "Pa55 w&rd+中";
    const std::string token = "tok-7c1e9a2b44";
    const std::string messagingPassword = "hx-secret-31337";
    const std::string idCard = "11010119900307123X";
    // The password also comes back under model.clinicid, a name that does not suggest a secret, so
    // the masking has to cover that field too. The account name is left as the value that must
    // remain readable.
    Value reply = Value::object({{"result", "0"},
                                 {"message", "ok"},
                                 {"model.user_account", "alice"},
                                 {"model.user_pwd", Value(password)},
                                 {"model.clinicid", Value(password)},
                                 {"model.token", Value(token)},
                                 {"model.hxuserpasswd", Value(messagingPassword)},
                                 {"model.idcard", Value(idCard)}});
    server.route("POST", "/city/city/kqmuser.cw", FakeHttpReply::json(reply.toJSON()));
    auto sink = std::make_shared<platform::MemoryLogSink>();
    // Installed before the request is posted, and kept in a named variable so that it lives until
    // the end of the test.
    auto guard = platform::installLogSink(sink);

    auto got = await(CityAccount::kqmlogin("alice", password));

    ASSERT_TRUE(got && *got);
    const std::string logged = sink->text();
    // The exchange is logged ...
    EXPECT_NE(logged.find("/city/city/kqmuser.cw?operate=kqmlogin"), std::string::npos) << logged;
    // The account must be visible in both the sent form and the received JSON. This rules out a
    // log that hides secrets by dropping the bodies altogether.
    EXPECT_NE(logged.find("model.user_account=alice"), std::string::npos) << logged;
    EXPECT_NE(logged.find("\"model.user_account\":\"alice\""), std::string::npos) << logged;
    // ... with no secret in any written form.
    for (const std::string& secret :
         {password, platform::formEscape(password), std::string("Pa55"), token, messagingPassword, idCard}) {
        // "Pa55" is the part of the password that escaping leaves alone, so it catches written
        // forms that the other entries do not list.
        EXPECT_EQ(logged.find(secret), std::string::npos) << secret << " in\n" << logged;
    }
}

}  // namespace
