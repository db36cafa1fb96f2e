#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/value/value.h"

namespace platform::im {

// Group styles, numbered as callers store them.
enum class GroupStyle {
    PrivateOnlyOwnerInvite = 0,
    PrivateMemberCanInvite = 1,
    PublicJoinNeedApproval = 2,
    PublicOpenJoin = 3,
};

struct GroupStyleSetting {
    GroupStyle style = GroupStyle::PrivateOnlyOwnerInvite;
    int maxUsers = 200;
};

// Why the user is no longer in a group; 1 is "removed by the owner".
enum class GroupLeaveReason { UserLeft = 0, BeRemoved = 1, Destroyed = 2 };

// A group as the service reports it to one user. The push and blocked flags
// are that user's own settings for the group.
struct Group {
    std::string groupId;
    std::string subject;
    std::string description;
    std::string owner;
    // Every account in the group, the owner first.
    std::vector<std::string> occupants;
    // Banned accounts; only reported to the owner.
    std::vector<std::string> bans;
    GroupStyleSetting setting;
    bool isPushNotificationEnabled = true;
    bool isBlocked = false;

    // A record that knows only its id (no occupants).
    static Group withId(std::string groupId);

    bool isPublic() const;
    // The occupants without the owner.
    std::vector<std::string> members() const;
    bool hasOccupant(const std::string& account) const;

    Value toValue() const;
    static std::optional<Group> fromValue(const Value& value);
};

}  // namespace platform::im
