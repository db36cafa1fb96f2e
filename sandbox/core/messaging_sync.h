#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/value/value.h"

namespace platform::im {
class Hub;
class HubLink;
}  // namespace platform::im

namespace sandbox {

struct Context;

// The sandbox's own work in residents' names: each account acts on a
// connection of its own while the object lives (Hub::actAs), with no
// session, so a resident's program signed in meanwhile, or its stored
// session, is left as it is. The pushes these connections raise go to the
// accounts' own sessions as any server change would.
class MessagingSessions {
public:
    explicit MessagingSessions(platform::im::Hub& hub);
    ~MessagingSessions();
    MessagingSessions(const MessagingSessions&) = delete;
    MessagingSessions& operator=(const MessagingSessions&) = delete;

    bool signIn(const std::string& account, const std::string& password);
    // Every resident of the state, by its stored messaging password.
    void signInResidents(Context& context);
    // The result of an operation by a signed-in resident, nullopt on error.
    std::optional<platform::Value> as(const std::string& account, const std::string& op, platform::Value args);

private:
    platform::im::Hub& hub_;
    std::shared_ptr<platform::im::HubLink> link_;
    std::map<std::string, std::uint64_t> connections_;
};

struct Context;

// Brings the messaging hub in line with the city's state, as the
// operator's servers keep the two together: every pair of residents who are
// friends of each other is a buddy pair, and every group has its messaging
// group (a group the hub does not know is made, and the city's group takes
// the hub's id as its code). Acts in each resident's name for the work,
// leaving the residents' sessions as they are.
void syncMessagingRelations(Context& context);

}  // namespace sandbox
