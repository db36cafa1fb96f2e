#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/fake_http_server.h"

// The hall server's frame on loopback: every operation at
// "/qnmp/<module>/<operation>", a form body in, a {"flag", "data"} reply
// out. Replies are scripted per operation (an operation with no script gets
// a 404 page); the replies below cover the ways the server, or what stands
// in its place, answers.
class FakeHallServer {
public:
    static constexpr std::string_view kContext = "/qnmp";

    FakeHallServer() = default;

    // Points "governmentServerBase" of the current home at this server.
    void pointSettings() const;
    std::string base() const { return http.baseUrl() + std::string(kContext); }

    void answer(std::string_view operation, FakeHttpReply reply);
    void answer(std::string_view operation, FakeHttpServer::Handler handler);

    // --- Replies ---
    // {"flag": <number>, "data": <json>}
    static FakeHttpReply flag(int flag, std::string_view dataJson);
    // {"flag": "<text>", "data": <json>}
    static FakeHttpReply flagText(std::string_view flag, std::string_view dataJson);
    // A write's confirmation, flag 1 and "result" "true" (with `extraMembers`,
    // e.g. R"("newsxid":"N1")").
    static FakeHttpReply confirmed(std::string_view extraMembers = "");
    // Flag 1 with "result" "false", or with no "result" at all.
    static FakeHttpReply resultFalse();
    static FakeHttpReply resultMissing();
    // A refusal with the message.
    static FakeHttpReply refused(std::string_view message);
    // A bare JSON value at the top ("1", "\"ok\"", "[1]").
    static FakeHttpReply bareValue(std::string_view json);
    static FakeHttpReply notJson(std::string_view body = "<html>not json</html>");
    // The application server's error page, HTTP 500.
    static FakeHttpReply errorPage();
    // No reply: the connection closes without a byte.
    static FakeHttpReply silence();

    // --- What arrived ---
    std::vector<FakeHttpRequest> requests(std::string_view operation) const;
    // The form fields of the last request to the operation (none when none
    // came), decoded, in order.
    std::optional<std::vector<platform::FormField>> lastFields(std::string_view operation) const;
    std::optional<std::string> lastField(std::string_view operation, std::string_view name) const;
    size_t count(std::string_view operation) const { return requests(operation).size(); }

    FakeHttpServer http;

private:
    static std::string path(std::string_view operation);
};
