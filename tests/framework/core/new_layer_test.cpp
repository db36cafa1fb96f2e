// The newer request layer: signed addresses, GETs and POSTs and every code
// they answer, against a fake framework API server.
#include <string>

#include "framework/core/requests/zk_shared_server_object.h"
#include "framework/core/shared/framework_settings.h"
#include "tests/framework/core/framework_fixture.h"

namespace {

// The fixture signs addresses with getHttpUrl, and the tests hand the result to requestFromServers
// or postToServers. An outcome carries a code, an info text and data, and the data of a signed
// address is the URL itself. Replies are set with server.route before a request is sent, and the
// recorded requests are read back afterwards. The signature covers the current time, so tests that
// compare addresses move the fixture's clock with advance().
class FrameworkNewLayer : public FrameworkTest {
protected:
    // Context path and user type 3 are fixed here. Account and password stay optional because
    // absent and empty are different inputs to the signing.
    ZKSharedServerErrorObject address(std::string method, std::optional<std::string> account = std::string("13800000001"),
                                      std::optional<std::string> password = std::string("vmzk306125")) {
        return ZKSharedServerObject::getHttpUrl(zk::settings::apiBase(), std::string("/zk-vimbo"), method, 3, account,
                                                password);
    }
    // Takes the text without looking at the code, so it suits only methods that sign successfully
    // with the default account.
    std::string signedAddress(const std::string& method) { return address(method).data.text(); }
};

TEST_F(FrameworkNewLayer, AddressesAreSignedForTheSecondAndTheUser) {
    struct Case {
        std::optional<std::string> base, account, password;
        std::int64_t code;
        const char* info;
    };
    const std::string base = zk::settings::apiBase();
    // The second row lacks both account and password and still gets the account's code, so the
    // account is checked first. An empty password and an absent one share 3020003.
    const Case cases[] = {
        {std::nullopt, std::string("a"), std::string("p"), 3020001, "服务器地址/方法名为空"},
        {base, std::nullopt, std::nullopt, 3020002, "当前用户类型的账号为空"},
        {base, std::string("a"), std::string(), 3020003, "当前用户类型的密码为空"},
        {base, std::string("a"), std::nullopt, 3020003, "当前用户类型的密码为空"},
        {base, std::string("a"), std::string("p"), 0, "操作成功"},
    };
    for (const auto& c : cases) {
        auto outcome = ZKSharedServerObject::getHttpUrl(c.base, std::string("/zk-vimbo"), std::string("/user/login"), 2,
                                                        c.account, c.password);
        EXPECT_EQ(outcome.code, c.code);
        EXPECT_EQ(outcome.info, c.info);
        // Data is a string only on success; a refusal must not leave half an address behind.
        EXPECT_EQ(outcome.data.isString(), c.code == 0);
    }

    // 2023-11-15 06:13:20 in the device's zone (Asia/Shanghai).
    const std::string first = signedAddress("/user/register");
    // The order of the parameters is part of the expectation. The randomstring is nothing but the
    // local time as yyyyMMddHHmmss, here 20231115061320, and the password enters only through the
    // verifystring.
    EXPECT_EQ(first, base + "/zk-vimbo/user/register?username=13800000001&utype=3&randomstring=20231115061320"
                            "&verifystring=" +
                         expectedVerify("13800000001", "20231115061320", "vmzk306125"));
    // Within one second the address is repeatable, since nothing but the time varies.
    EXPECT_EQ(signedAddress("/user/register"), first);
    advance(1);
    const std::string next = signedAddress("/user/register");
    EXPECT_NE(next, first);
    // Cut after the '?' so that only the query is split into fields. One step of the clock changes
    // the time and the signature and leaves the user's fields alone.
    const auto a = fields(first.substr(first.find('?') + 1)), b = fields(next.substr(next.find('?') + 1));
    EXPECT_EQ(a.at("username"), b.at("username"));
    EXPECT_EQ(a.at("utype"), b.at("utype"));
    EXPECT_NE(a.at("randomstring"), b.at("randomstring"));
    EXPECT_NE(a.at("verifystring"), b.at("verifystring"));
}

TEST_F(FrameworkNewLayer, EveryReplyOfAGetHasItsCode) {
    struct Case {
        FakeHttpReply reply;
        std::int64_t code;
        std::string info;
        const char* data;  // JSON of the data, "" for none
    };
    // The HTTP status plays no part: a 500 with "000000" succeeds. Any other resultCode gives
    // 3010009 with the server's code as info, a number 0 is not "000000", and a missing code reads
    // "(null)". The row with \xff\xfe is well-formed JSON apart from its bytes, so 3010007 shows
    // that the text is decoded before it is parsed.
    const Case cases[] = {
        {FakeHttpReply::json(R"({"resultCode":"000000","data":{"a":1}})"), 0, "数据请求成功", R"({"a":1})"},
        {FakeHttpReply::json(R"({"resultCode":"000000"})"), 0, "数据请求成功", ""},
        {FakeHttpReply::json(R"({"resultCode":"000000","data":null})"), 0, "数据请求成功", "null"},
        {FakeHttpReply::json(R"({"resultCode":"000000","data":"杭州"})"), 0, "数据请求成功", R"("杭州")"},
        {FakeHttpReply::json(R"({"resultCode":"000000"})", 500), 0, "数据请求成功", ""},
        {FakeHttpReply::json(R"({"resultCode":"999999"})", 500), 3010009, "999999", ""},
        {FakeHttpReply::json(R"({"resultCode":0})"), 3010009, "0", ""},
        {FakeHttpReply::json(R"({"data":1})"), 3010009, "(null)", ""},
        {FakeHttpReply::json(R"(["000000"])"), 3010009, "(null)", ""},
        {FakeHttpReply::text(200, "<html>busy</html>"), 3010008, "json数据转换失败", ""},
        {FakeHttpReply::text(200, ""), 3010008, "json数据转换失败", ""},
        {FakeHttpReply::text(200, "{\"resultCode\":\"\xff\xfe\"}"), 3010007, "请求的数据转码失败", ""},
        {FakeHttpReply::drop(), 3010006, "发送http请求失败", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.info);
        // Routing the same path again replaces the reply of the row before.
        server.route("GET", "/zk-vimbo/bicycle", c.reply);
        auto outcome = ZKSharedServerObject::requestFromServers(signedAddress("/bicycle"), std::nullopt);
        EXPECT_EQ(outcome.code, c.code);
        EXPECT_EQ(outcome.info, c.info);
        // Absent data is written as "" here to keep it apart from a JSON null, which prints as
        // "null".
        EXPECT_EQ(outcome.data.isAbsent() ? "" : outcome.data.toJSON(), c.data);
    }
    EXPECT_EQ(ZKSharedServerObject::requestFromServers(std::nullopt, std::nullopt).code, 3010002);
    // Text that is no URL has its own code, apart from the 3010002 of a missing address.
    EXPECT_EQ(ZKSharedServerObject::requestFromServers(std::string("no address"), std::nullopt).code, 3010004);
    // Nobody listening.
    server.stop();
    // A refused connection gives the same code as a dropped one. The server is stopped last
    // because the rows above need it.
    EXPECT_EQ(ZKSharedServerObject::requestFromServers(signedAddress("/bicycle"), std::nullopt).code, 3010006);
}

// Two escapings meet in one URL: the account is escaped while signing, the extra query while
// sending.
TEST_F(FrameworkNewLayer, QueriesAndAccountsTravelEscaped) {
    server.route("GET", "/zk-vimbo/wz/query", FakeHttpReply::json(R"({"resultCode":"000000"})"));
    auto url = address("/wz/query", std::string("a&b=c#d"), std::string("p")).data.text();
    // The extra query may be partly escaped already. A valid escape such as %26 is kept, while
    // '#', '+' and the space become %23, %2B and %20. The "%zz" is no escape, so its percent sign
    // turns into %25. '&' and '=' still separate the fields.
    ASSERT_EQ(ZKSharedServerObject::requestFromServers(url, std::string("plate=浙A12345&note=x%26y#1+2 %zz")).code, 0);
    ASSERT_EQ(server.requestCount(), 1u);
    const auto request = server.requests()[0];
    EXPECT_EQ(request.path, "/zk-vimbo/wz/query");
    EXPECT_NE(request.query.find("username=a%26b%3Dc%23d&utype=3&"), std::string::npos) << request.query;
    EXPECT_NE(request.query.find("&plate=%E6%B5%99A12345&note=x%26y%231%2B2%20%25zz"), std::string::npos) << request.query;
    const auto query = fields(request.query);
    EXPECT_EQ(query.at("username"), "a&b=c#d");
    EXPECT_EQ(query.at("note"), "x&y#1+2 %zz");
    // The signature is made over the raw account "a&b=c#d", not over its escaped form.
    EXPECT_EQ(query.at("verifystring"), expectedVerify("a&b=c#d", query.at("randomstring"), "p"));
    EXPECT_EQ(request.header("Accept"), "application/json;charset=utf-8");
    EXPECT_EQ(request.header("Content-Type"), "application/json;charset=utf-8");
}

TEST_F(FrameworkNewLayer, PostsSendTheBodyAsJsonAndReadTheCode) {
    struct Case {
        FakeHttpReply reply;
        std::int64_t code;
        const char* info;
    };
    // The numbers match those of a GET, but the texts for 3010007 and 3010008 differ. "\xc3(" is
    // broken UTF-8: the byte C3 needs a continuation byte after it, and "(" is none.
    const Case cases[] = {
        {FakeHttpReply::json(R"({"resultCode":"000000","data":{"x":1}})"), 0, "数据提交成功"},
        {FakeHttpReply::json(R"({"resultCode":"900003"})"), 3010009, "900003"},
        {FakeHttpReply::text(200, "oops"), 3010008, "json数据解析失败"},
        {FakeHttpReply::text(200, "\xc3("), 3010007, "请求结果转码失败"},
        {FakeHttpReply::drop(), 3010006, "发送http请求失败"},
    };
    const auto body = platform::Value::object({{"data", platform::Value::object({{"userName", "林晓"}})}});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.info);
        // Forgetting earlier requests makes the count and the index 0 below belong to this row.
        server.clearRequests();
        server.route("POST", "/zk-vimbo/user/favpoint", c.reply);
        auto outcome = ZKSharedServerObject::postToServers(signedAddress("/user/favpoint"), body);
        EXPECT_EQ(outcome.code, c.code);
        EXPECT_EQ(outcome.info, c.info);
        // A POST hands back no data, even in the first row, where the server sends some.
        EXPECT_TRUE(outcome.data.isAbsent());
        // Exactly one request, also when the connection is dropped: a failed POST is not repeated.
        ASSERT_EQ(server.requestCount(), 1u);
        // Both sides are compared as parsed values, so the spacing or escaping of the JSON text
        // does not matter.
        EXPECT_EQ(platform::Value::parseJSON(server.requests()[0].body), body);
    }
    EXPECT_EQ(ZKSharedServerObject::postToServers(std::nullopt, body).code, 3010002);
    // An unusable address is 3010003 here but 3010004 for a GET, so callers cannot share one
    // check.
    EXPECT_EQ(ZKSharedServerObject::postToServers(std::string("nowhere"), body).code, 3010003);
}

}  // namespace
