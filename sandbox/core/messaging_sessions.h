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

// Residents (or the sandbox's service account) signed in on the hub, each on
// a connection of its own, while the object lives; their operations run as
// they would from a client. The pushes these connections get go nowhere.
class MessagingSessions {
public:
    explicit MessagingSessions(platform::im::Hub& hub);
    ~MessagingSessions();
    MessagingSessions(const MessagingSessions&) = delete;
    MessagingSessions& operator=(const MessagingSessions&) = delete;

    bool signIn(const std::string& account, const std::string& password);
    // The result of an operation by a signed-in account, nullopt on error.
    std::optional<platform::Value> as(const std::string& account, const std::string& op, platform::Value args);

private:
    platform::im::Hub& hub_;
    std::shared_ptr<platform::im::HubLink> link_;
    std::map<std::string, std::uint64_t> connections_;
};

}  // namespace sandbox
