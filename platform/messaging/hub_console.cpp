/*
 * Turns one line of text into a call on a Hub and gives the outcome back as text. The overload
 * taking a Hub does the work; the one taking a Transport calls it directly when the hub is in the
 * same process, and otherwise sends the line as a request and blocks until the answer or the
 * timeout.
 */
#include "platform/messaging/hub_console.h"

#include <chrono>
#include <future>
#include <sstream>
#include <vector>

#include "platform/log/redactor.h"
#include "platform/messaging/hub_transport.h"

namespace platform::im {

namespace {

// Takes at most `max` words, split at spaces and tabs, and leaves what follows in `rest` with its
// inner spacing intact. With max 3, `inject bob note {"a": 1}` gives three words and `{"a": 1}` as
// the rest.
std::vector<std::string> words(std::string_view line, size_t max, std::string& rest) {
    std::vector<std::string> out;
    size_t i = 0;
    while (out.size() < max) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        if (i >= line.size()) break;
        size_t j = i;
        while (j < line.size() && line[j] != ' ' && line[j] != '\t') ++j;
        out.emplace_back(line.substr(i, j - i));
        i = j;
    }
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    rest = std::string(line.substr(std::min(i, line.size())));
    return out;
}

}  // namespace

std::string runHubCommand(Hub& hub, std::string_view line) {
    std::string rest;
    auto w = words(line, 3, rest);
    if (w.empty()) return "error: empty command";
    const std::string& cmd = w[0];
    // Counts the command word too, so need(3) means two arguments. A command with too few falls
    // through to the final error.
    auto need = [&](size_t n) { return w.size() >= n; };
    if (cmd == "register" && need(3)) {
        auto e = hub.registerAccount(w[1], w[2]);
        return e ? "error: " + e->description : "ok";
    }
    if (cmd == "remove" && need(2)) return hub.removeAccount(w[1]) ? "ok" : "error: no such account";
    if (cmd == "accounts") {
        std::ostringstream out;
        // tellp() is 0 until the first name is written, so only later names get a space before
        // them.
        for (const auto& a : hub.accounts()) out << (out.tellp() > 0 ? " " : "") << a;
        return out.str();
    }
    if (cmd == "drop" && need(2)) return hub.dropConnection(w[1]) ? "ok" : "error: no session";
    if (cmd == "restore" && need(2)) return hub.restoreConnection(w[1]) ? "ok" : "error: no session";
    if (cmd == "online" && need(2)) return hub.isOnline(w[1]) ? "yes" : "no";
    if (cmd == "pending" && need(2)) return std::to_string(hub.pendingCount(w[1]));
    // The count comes before the optional path: `fail-download 2` passes an empty path, which
    // stands for any file.
    if (cmd == "fail-download" && need(2)) {
        int count = 0;
        try { count = std::stoi(w[1]); } catch (...) { return "error: bad count"; }
        if (count <= 0) return "error: bad count";
        hub.failDownloads(w.size() >= 3 ? w[2] : std::string(), count);
        return "ok";
    }
    if (cmd == "inject" && need(3)) {
        Value payload = Value::object();
        // The payload comes from `rest`, so its JSON may contain spaces; without one, an empty
        // object is pushed.
        if (!rest.empty()) {
            auto parsed = Value::parseJSON(rest);
            if (!parsed || !parsed->isObject()) return "error: the payload is not a JSON object";
            payload = *parsed;
        }
        return hub.inject(w[1], Push{w[2], payload}) ? "ok" : "error: no such account";
    }
    return "error: unknown or incomplete command";
}

std::string runHubCommand(Transport& transport, std::string_view line, const std::string& adminToken, double timeout) {
    // On this path neither the token nor the timeout is used.
    if (auto* local = dynamic_cast<HubTransport*>(&transport)) return runHubCommand(*local->hub(), line);
    if (!adminToken.empty()) Redactor::shared().registerSecret(adminToken);
    // Shared with the callback, so an answer arriving after the timeout still finds a live
    // promise.
    auto answer = std::make_shared<std::promise<Response>>();
    auto future = answer->get_future();
    transport.send(Request{kHubCommandOperation, Value::object({{"line", std::string(line)}, {"token", adminToken}})},
                   [answer](Response r) { answer->set_value(std::move(r)); });
    if (future.wait_for(std::chrono::duration<double>(timeout)) != std::future_status::ready)
        return "error: the messaging server did not answer";
    Response r = future.get();
    if (r.error) return "error: " + r.error->description;
    auto text = r.result["answer"].asString();
    // Tests for presence, not length: an empty answer is returned as it is.
    return text ? *text : "error: the messaging server gave no answer";
}

}  // namespace platform::im
