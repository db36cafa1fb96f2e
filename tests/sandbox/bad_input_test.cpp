// What a client that does not speak the protocol gets: the servers' own
// failure replies, never a crash, and a sandbox that serves on.
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/net/http_client.h"
#include "tests/sandbox/sandbox_fixture.h"

namespace {

// Runs a table of bad requests against the sandbox over HTTP: exchange() sends one and waits for
// its reply, and the row's Expect value picks which failure shape that reply must have. All rows
// go to the same server within one test, so damage done by an early row can still surface in a
// later one or in the closing sign-in. The second test sends nothing: it reads the kernel's socket
// tables to see which address the sandbox's port is bound to.
class SandboxBadInputTest : public SandboxTest {
protected:
    // Empty when no result came within the 10.0 limit or the client reports a failure. A 404 has
    // to come back as a response, because the NotFound rows read its status.
    std::optional<platform::HttpResponse> exchange(platform::HttpRequest request) {
        std::optional<platform::HttpResult> result;
        platform::HttpClient::shared().send(std::move(request), [&](platform::HttpResult r) { result = std::move(r); });
        if (!runUntil([&] { return result.has_value(); }, 10.0) || !result->ok()) return std::nullopt;
        return result->response;
    }
};

TEST_F(SandboxBadInputTest, EachMalformedRequestGetsItsServersFailureReply) {
    // ResultOne wants JSON with "result" of "1" and a non-empty "message", FlagZero wants JSON
    // with "flag" of "0", and NotFound looks at the status alone.
    enum class Expect { ResultOne, FlagZero, NotFound };
    struct Case {
        const char* method;
        const char* path;
        // A std::string because one row's body starts with a NUL byte; its explicit length of 5
        // keeps the bytes after it.
        std::string body;
        // Empty means the form type below.
        const char* contentType;
        Expect expect;
    };
    const std::string form = "application/x-www-form-urlencoded";
    const std::vector<Case> cases = {
        {"POST", "/city/city/kqmuser.cw?operate=nosuchoperation", "a=1", "", Expect::ResultOne},
        {"POST", "/city/city/kqmuser.cw", "model.user_account=10001", "", Expect::ResultOne},
        {"POST", "/city/city/kqmuser.cw?operate=kqmlogin", "%%%&&==&model.user_account&%zz=%", "", Expect::ResultOne},
        {"POST", "/city/city/kqmuser.cw?operate=kqmlogin", std::string("\0\xff\xfe=\x01", 5), "", Expect::ResultOne},
        {"POST", "/city/city/kqmuser.cw?operate=kqmlogin", R"({"model.user_account":"10001"})", "application/json",
         Expect::ResultOne},
        {"POST", "/city/city/kqmuser.cw?operate=getuserinfobyaccount", "", "", Expect::ResultOne},
        {"POST", "/city/city/groupuser.cw?operate=getgroupusers", "model.group_code=20001&model.user_id=x' OR 1=1",
         "", Expect::ResultOne},
        {"POST", "/city/city/kqmuserlink.cw?operate=getremark", "model.user1_account=10001", "", Expect::ResultOne},
        {"POST", "/city/vurizado/mobile/wapuser.cw?operate=getversion", "", "", Expect::ResultOne},
        {"POST", "/city/upload.do", "file=not-a-part", "", Expect::ResultOne},
        {"POST", "/ca/user/info", "", "", Expect::FlagZero},
        {"POST", "/ca/user/info", "userToken=%00", "", Expect::FlagZero},
        {"POST", "/www/web/region/info", "Region=380702", "", Expect::FlagZero},
        {"POST", "/qnmp/wyzx/wyzx_consultPhoto", "userToken=x", "", Expect::FlagZero},
        {"POST", "/wallet/user/accountUserInfoProcess", "param=x", "", Expect::FlagZero},
        {"GET", "/city/upload/../sandbox.db", "", "", Expect::NotFound},
        {"GET", "/city/upload/%2e%2e%2fsandbox.db", "", "", Expect::NotFound},
        {"GET", "/city/upload/nosuchfile.png", "", "", Expect::NotFound},
        {"POST", "/nowhere", "", "", Expect::NotFound},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.method) + " " + c.path);
        const std::string url = server.address() + c.path;
        platform::HttpHeaders headers;
        headers.push_back({"Content-Type", *c.contentType ? c.contentType : form});
        // A GET row's body and content type are not sent.
        auto response = exchange(std::string(c.method) == "GET" ? platform::HttpRequest::get(url)
                                                                : platform::HttpRequest::postRaw(url, c.body, headers));
        // A missing reply or one that is not JSON ends the whole test, while a wrong value is
        // recorded and the loop goes on.
        ASSERT_TRUE(response);
        if (c.expect == Expect::NotFound) {
            EXPECT_EQ(response->status, 404);
            continue;
        }
        auto reply = platform::Value::parseJSON(response->body);
        ASSERT_TRUE(reply) << response->body;
        if (c.expect == Expect::ResultOne) {
            EXPECT_EQ((*reply)["result"].stringValue(), "1") << response->body;
            EXPECT_FALSE((*reply)["message"].stringValue().empty()) << response->body;
        } else {
            EXPECT_EQ((*reply)["flag"].stringValue(), "0") << response->body;
        }
    }
    // And it still serves.
    EXPECT_TRUE(signIn("10001", "vimbo-1001"));
}

}  // namespace

namespace {

// The listening socket of a port as the kernel lists it: "ADDRESS:PORT" in
// hex, e.g. "0100007F:1F90" for 127.0.0.1:8080.
std::vector<std::string> listeningAddresses(int port) {
    std::vector<std::string> found;
    char wanted[8];
    // Four upper-case digits with leading zeros, as the tables print a port: 8080 gives "1F90", 80
    // gives "0050".
    std::snprintf(wanted, sizeof wanted, "%04X", port);
    // IPv6 sockets are listed only in the second table, which may be absent; a table that cannot
    // be opened is skipped.
    for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        std::FILE* file = std::fopen(table, "r");
        if (!file) continue;
        char line[512];
        while (std::fgets(line, sizeof line, file)) {
            char local[64] = {}, remote[64] = {};
            unsigned state = 0;
            // The slot number is read but not counted, hence 3 fields. The heading line fails to
            // parse, and state 0x0A is LISTEN, so connections on the same port are left out.
            if (std::sscanf(line, " %*d: %63s %63s %x", local, remote, &state) != 3 || state != 0x0A) continue;
            const std::string address = local;
            if (address.size() > 5 && address.substr(address.size() - 4) == wanted) found.push_back(address);
        }
        std::fclose(file);
    }
    return found;
}

TEST_F(SandboxBadInputTest, ItListensOnLoopbackOnly) {
    const auto addresses = listeningAddresses(server.sandbox().port());
    ASSERT_EQ(addresses.size(), 1u);
    EXPECT_EQ(addresses[0].substr(0, 8), "0100007F") << addresses[0];
}

}  // namespace
