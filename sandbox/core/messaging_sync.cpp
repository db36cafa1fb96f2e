/*
 * Repeats the city's friendships and groups on the messaging hub by acting as the residents
 * concerned. syncMessagingRelations opens a connection for each resident, then adds the missing
 * buddy pairs, then creates the missing groups and writes their ids back to the database. What the
 * hub already knows is skipped, so the work can be run again. The connections last until the local
 * MessagingSessions goes out of scope.
 */
#include "sandbox/core/messaging_sync.h"

#include <map>
#include <memory>
#include <string>

#include "platform/log/log.h"
#include "platform/messaging/hub.h"
#include "sandbox/core/context.h"
#include "sandbox/core/database.h"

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
    // Only a detach is needed: signIn uses actAs and not a login, so there is no session to log
    // off.
    for (const auto& [account, connection] : connections_) hub_.detach(connection);
}

bool MessagingSessions::signIn(const std::string& account, const std::string& password) {
    if (connections_.count(account)) return true;
    const auto connection = hub_.attach(link_);
    // A true result here means the hub refused; the fresh connection is then detached and not
    // recorded.
    if (hub_.actAs(connection, account, password)) {
        hub_.detach(connection);
        return false;
    }
    connections_[account] = connection;
    return true;
}

void MessagingSessions::signInResidents(Context& context) {
    for (const auto& row : context.db.query("SELECT account, messaging_password FROM residents"))
        if (!signIn(row[0].value_or(""), row[1].value_or("")))
            platform::logWarning("sandbox: messaging account " + row[0].value_or("") + " does not sign in");
}

std::optional<platform::Value> MessagingSessions::as(const std::string& account, const std::string& op,
                                                     platform::Value args) {
    auto it = connections_.find(account);
    if (it == connections_.end()) return std::nullopt;
    auto response = hub_.handle(it->second, {op, std::move(args)});
    if (response.error) return std::nullopt;
    return response.result;
}

void syncMessagingRelations(Context& context) {
    if (!context.hub) return;
    platform::im::Hub& hub = *context.hub;
    MessagingSessions sessions(hub);
    sessions.signInResidents(context);

    // The join keeps only friendships stored in both directions, and owner_id < friend_id takes
    // one side of each. Rows (3,7) and (7,3) give the pair once, from 3; a lone (3,7) gives
    // nothing.
    for (const auto& pair : context.db.query(
             "SELECT a.account, b.account FROM friends f JOIN friends back ON back.owner_id = f.friend_id AND "
             "back.friend_id = f.owner_id JOIN residents a ON a.id = f.owner_id JOIN residents b ON b.id = "
             "f.friend_id WHERE f.owner_id < f.friend_id")) {
        const std::string a = pair[0].value_or(""), b = pair[1].value_or("");
        bool known = false;
        if (auto list = sessions.as(a, "buddyList", platform::Value::object()))
            for (const auto& buddy : (*list)["buddies"].items())
                known = known || buddy["username"].stringValue() == b;
        if (known) continue;
        // The request has to come before the acceptance, each in the name of its own side. If the
        // buddy list could not be read, known is still false and the pair is tried anyway.
        sessions.as(a, "addBuddy", platform::Value::object({{"username", b}}));
        sessions.as(b, "acceptBuddy", platform::Value::object({{"username", a}}));
    }

    for (const auto& group : context.db.query(
             "SELECT g.id, g.code, g.name, r.account FROM groups g JOIN residents r ON r.id = g.owner_id")) {
        // The stored code is the hub's group id once a group has been made, so this test keeps a
        // later run from creating it twice.
        if (hub.group(group[1].value_or(""))) continue;
        const long long id = std::stoll(group[0].value_or("0"));
        platform::Value invitees = platform::Value::array();
        for (const auto& member : context.db.query(
                 "SELECT r.account FROM group_members m JOIN residents r ON r.id = m.resident_id WHERE m.group_id = ?",
                 {id}))
            invitees.push(member[0].value_or(""));
        auto made = sessions.as(group[3].value_or(""), "createGroup",
                                platform::Value::object({{"subject", group[2].value_or("")}, {"invitees", invitees}}));
        // An owner who is not signed in, a refused createGroup and a missing id all end as an
        // empty code; the group's row then keeps its old code.
        const std::string code = made ? (*made)["group"]["groupId"].stringValue() : "";
        if (code.empty()) {
            platform::logWarning("sandbox: no messaging group for " + group[2].value_or(""));
            continue;
        }
        context.db.run("UPDATE groups SET code = ? WHERE id = ?", {code, id});
    }
}

}  // namespace sandbox
