/*
 * Plays the government hall's server on top of a fake HTTP server. A test points the settings
 * here, registers a reply or handler for an operation, and afterwards reads the requests that
 * arrived. Registration and reading build the address with the same `path`, so an operation's name
 * is enough for both.
 */
#include "tests/support/fake_hall_server.h"

#include "platform/bundle/settings.h"

std::string FakeHallServer::path(std::string_view operation) {
    return std::string(kContext) + "/" + std::string(operation);
}

void FakeHallServer::pointSettings() const { platform::Settings::shared().setOverride("governmentServerBase", base()); }

void FakeHallServer::answer(std::string_view operation, FakeHttpReply reply) {
    http.route("POST", path(operation), std::move(reply));
}

void FakeHallServer::answer(std::string_view operation, FakeHttpServer::Handler handler) {
    http.route("POST", path(operation), std::move(handler));
}

// The flag is written as a number, whereas `flagText` writes it in quotes. The data is inserted as
// it stands and must be valid JSON.
FakeHttpReply FakeHallServer::flag(int flag, std::string_view dataJson) {
    return FakeHttpReply::json(R"({"flag":)" + std::to_string(flag) + R"(,"data":)" + std::string(dataJson) + "}");
}

FakeHttpReply FakeHallServer::flagText(std::string_view flag, std::string_view dataJson) {
    return FakeHttpReply::json(R"({"flag":")" + std::string(flag) + R"(","data":)" + std::string(dataJson) + "}");
}

// The extra members follow the result without outer braces: "a":1 gives {"result":"true","a":1}.
FakeHttpReply FakeHallServer::confirmed(std::string_view extraMembers) {
    std::string data = R"({"result":"true")";
    if (!extraMembers.empty()) data += "," + std::string(extraMembers);
    return flag(1, data + "}");
}

FakeHttpReply FakeHallServer::resultFalse() { return flag(1, R"({"result":"false"})"); }
FakeHttpReply FakeHallServer::resultMissing() { return flag(1, R"({"msg":"ok"})"); }

// The message is not escaped, so it must not contain quotation marks or backslashes.
FakeHttpReply FakeHallServer::refused(std::string_view message) {
    return flagText("0", "\"" + std::string(message) + "\"");
}

FakeHttpReply FakeHallServer::bareValue(std::string_view json) { return FakeHttpReply::json(std::string(json)); }

// The status stays 200, so only the body shows that this is no JSON answer.
FakeHttpReply FakeHallServer::notJson(std::string_view body) {
    return FakeHttpReply::text(200, std::string(body), "text/html; charset=utf-8");
}

FakeHttpReply FakeHallServer::errorPage() {
    return FakeHttpReply::text(500, "<html><body><h1>HTTP Status 500 - Internal Server Error</h1></body></html>",
                               "text/html; charset=utf-8");
}

FakeHttpReply FakeHallServer::silence() { return FakeHttpReply::drop(); }

// Keeps the order of the server's record, on which the two readers below rely when they take the
// last entry.
std::vector<FakeHttpRequest> FakeHallServer::requests(std::string_view operation) const {
    std::vector<FakeHttpRequest> found;
    const std::string wanted = path(operation);
    for (auto& request : http.requests())
        if (request.path == wanted) found.push_back(request);
    return found;
}

std::optional<std::vector<platform::FormField>> FakeHallServer::lastFields(std::string_view operation) const {
    auto all = requests(operation);
    if (all.empty()) return std::nullopt;
    return all.back().formFields;
}

std::optional<std::string> FakeHallServer::lastField(std::string_view operation, std::string_view name) const {
    auto all = requests(operation);
    if (all.empty()) return std::nullopt;
    return all.back().formField(name);
}
