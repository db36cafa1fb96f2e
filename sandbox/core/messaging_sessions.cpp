/*
 * Keeps one logged-in hub connection per account and runs operations on it by account name. signIn
 * must succeed before as() can do anything for that account, and the destructor logs off and
 * detaches each connection. The hub is held by reference, so it has to outlive the object.
 */
#include "sandbox/core/messaging_sessions.h"

#include "platform/messaging/hub.h"

namespace sandbox {

namespace {

class SilentLink : public platform::im::HubLink {
public:
    void deliverPush(const platform::im::Push&) override {}
    void linkStateChanged(bool) override {}
};

}  // namespace

MessagingSessions::MessagingSessions(platform::im::Hub& hub) : hub_(hub), link_(std::make_shared<SilentLink>()) {}

MessagingSessions::~MessagingSessions() {
    for (const auto& [account, connection] : connections_) {
        hub_.handle(connection, {"logoff", platform::Value::object()});
        hub_.detach(connection);
    }
}

bool MessagingSessions::signIn(const std::string& account, const std::string& password) {
    // An account already signed in keeps its connection, and the password given this time is not
    // looked at.
    if (connections_.contains(account)) return true;
    const auto connection = hub_.attach(link_);
    auto response = hub_.handle(
        connection, {"login", platform::Value::object({{"username", account}, {"password", password}})});
    if (response.error) {
        hub_.detach(connection);
        return false;
    }
    connections_[account] = connection;
    return true;
}

std::optional<platform::Value> MessagingSessions::as(const std::string& account, const std::string& op,
                                                     platform::Value args) {
    auto it = connections_.find(account);
    // An account that never signed in gives the same nullopt as an operation the hub refuses.
    if (it == connections_.end()) return std::nullopt;
    auto response = hub_.handle(it->second, {op, std::move(args)});
    if (response.error) return std::nullopt;
    return response.result;
}

}  // namespace sandbox
