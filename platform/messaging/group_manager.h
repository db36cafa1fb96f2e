#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/messaging/error.h"
#include "platform/messaging/transport.h"
#include "platform/messaging/group.h"

namespace platform::im {

struct ClientCore;

// The user's groups. Asynchronous operations complete on the main run loop
// with the group as the server now has it (or none) and an error; the group
// list in memory follows every answer and event.
class GroupManager {
public:
    using GroupCompletion = std::function<void(const std::optional<Group>&, const OptionalError&)>;
    using ListCompletion = std::function<void(const std::vector<Group>&, const OptionalError&)>;
    using LeaveCompletion = std::function<void(const std::optional<Group>&, GroupLeaveReason, const OptionalError&)>;
    using IdsCompletion = std::function<void(const std::vector<std::string>&, const OptionalError&)>;

    explicit GroupManager(ClientCore& core) : core_(core) {}

    // The locally known groups, in the server's order.
    std::vector<Group> groupList() const;
    // The locally known record of the group, else one that knows only its id.
    Group groupWithId(const std::string& groupId) const;
    void fetchMyGroups(ListCompletion completion);
    void fetchGroupInfo(const std::string& groupId, bool includeMembers, GroupCompletion completion);

    void createGroup(const std::string& subject, const std::string& description, const std::vector<std::string>& invitees,
                     const std::string& welcomeMessage, GroupStyleSetting setting, GroupCompletion completion);
    // Owner only.
    void changeSubject(const std::string& groupId, const std::string& subject, GroupCompletion completion);
    void changeDescription(const std::string& groupId, const std::string& description, GroupCompletion completion);
    // The owner, or any member of a group whose members may invite.
    void addOccupants(const std::string& groupId, const std::vector<std::string>& accounts,
                      const std::string& welcomeMessage, GroupCompletion completion);
    // Owner only.
    void removeOccupants(const std::string& groupId, const std::vector<std::string>& accounts, GroupCompletion completion);
    void blockOccupants(const std::string& groupId, const std::vector<std::string>& accounts, GroupCompletion completion);
    void unblockOccupants(const std::string& groupId, const std::vector<std::string>& accounts, GroupCompletion completion);
    void fetchBans(const std::string& groupId, IdsCompletion completion);

    void leaveGroup(const std::string& groupId, LeaveCompletion completion);
    void destroyGroup(const std::string& groupId, LeaveCompletion completion);

    void fetchPublicGroups(ListCompletion completion);
    void joinPublicGroup(const std::string& groupId, GroupCompletion completion);
    void applyToJoinPublicGroup(const std::string& groupId, const std::string& groupName, const std::string& message,
                                GroupCompletion completion);
    // The owner's answers to applications; the invitee's refusal of an invitation.
    OptionalError acceptApplication(const std::string& groupId, const std::string& groupName, const std::string& applicant);
    OptionalError rejectApplication(const std::string& groupId, const std::string& groupName, const std::string& applicant,
                                    const std::string& reason);
    OptionalError rejectInvitation(const std::string& groupId, const std::string& inviter, const std::string& reason);

    // No push notices for the group's messages (ignore), or again (not).
    void ignoreGroupPushNotification(const std::string& groupId, bool ignore, IdsCompletion completion);
    std::vector<std::string> ignoredGroupIds() const;
    // No messages of the group at all while blocked.
    void blockGroup(const std::string& groupId, GroupCompletion completion);
    void unblockGroup(const std::string& groupId, GroupCompletion completion);

private:
    friend struct ClientCore;
    bool handlePush(const Push& push);
    ClientCore& core_;
};

}  // namespace platform::im
