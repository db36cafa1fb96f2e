/*
 * Sends the user's group operations to the server and keeps the local group list in step with the
 * answers and with pushed events. A group in an answer or event first updates the shared list in
 * ClientCore and its cached copy, then reaches the completion and the delegates, so code called
 * back sees the new list; leaving and destroying call their completion before the list changes.
 * The list is read and written under the core's mutex, while caching, completions and delegate
 * calls happen after it is released. Most operations share one helper, and pushed events enter
 * through handlePush().
 */
#include "platform/messaging/group_manager.h"

#include <algorithm>

#include "platform/messaging/client_core.h"

namespace platform::im {

namespace {

// Keeps the group list in memory (and in the store) in step with a group the
// server reported: listed while the user is in it, gone once not.
void absorb(ClientCore& core, const Group& g) {
    // currentUser() is called before the lock is taken, so nothing here depends on how it does its
    // own locking.
    std::string me = core.currentUser();
    Value cached;
    {
        std::lock_guard l(core.mutex);
        auto& list = core.groups;
        auto it = std::find_if(list.begin(), list.end(), [&](const Group& x) { return x.groupId == g.groupId; });
        // No occupants means that the answer left them out, as a group info request without
        // members does. Such an answer can refresh a listed group but cannot add one, since it
        // does not tell whether the user is in it.
        if (g.occupants.empty()) {
            if (it == list.end()) return;
            // The known occupants are taken out before the record is overwritten and put back
            // afterwards; otherwise every brief answer would wipe the member list.
            auto occupants = it->occupants;
            *it = g;
            it->occupants = std::move(occupants);
        } else if (g.hasOccupant(me)) {
            if (it == list.end()) list.push_back(g);
            else *it = g;
        } else if (it != list.end()) {
            // Occupants were reported and the user is not among them, so the user is out. A group
            // that was not listed either needs no change and no write to the cache.
            list.erase(it);
        } else {
            return;
        }
        // The cached form is built under the lock, from exactly the list just changed; the write
        // itself waits until the lock is gone.
        cached = groupsValue(list);
    }
    core.cache("groups", cached);
}

// Drops the group by id, whatever its occupants say, and returns a copy of what remains, so that
// callers can hand the list to delegates without taking the lock again. An id that is not listed
// leaves the list as it was.
std::vector<Group> forget(ClientCore& core, const std::string& groupId) {
    std::vector<Group> now;
    Value cached;
    {
        std::lock_guard l(core.mutex);
        auto& list = core.groups;
        list.erase(std::remove_if(list.begin(), list.end(), [&](const Group& g) { return g.groupId == groupId; }), list.end());
        now = list;
        cached = groupsValue(list);
    }
    core.cache("groups", cached);
    return now;
}

// Gives no group both for an error and for a successful answer without a usable group, so a
// completion can receive neither a group nor an error.
std::optional<Group> groupOf(const Response& r) {
    if (r.error) return std::nullopt;
    return Group::fromValue(r.result["group"]);
}

// A number outside 0 to 2 reads as UserLeft, so a 7 from the server never becomes an invalid
// GroupLeaveReason.
GroupLeaveReason reasonOf(const Value& v) {
    long long r = v.integerValue();
    return (r >= 0 && r <= 2) ? static_cast<GroupLeaveReason>(r) : GroupLeaveReason::UserLeft;
}

// The user is out of the group: the list, the conversation (when the option
// says so) and the delegates follow.
void left(ClientCore& core, const Group& g, GroupLeaveReason reason) {
    // The list goes first: when the conversation is removed and the delegates run, groupList() no
    // longer holds the group.
    auto list = forget(core, g.groupId);
    bool removeConversation;
    {
        std::lock_guard l(core.mutex);
        // The option is copied under the lock so that the chat manager below is called without
        // holding it.
        removeConversation = core.deleteConversationOnLeave;
    }
    if (removeConversation) core.chat.removeConversation(g.groupId, true, true);
    // The lambdas capture copies, so they do not depend on the caller's group or list staying
    // alive until a delegate runs.
    core.chatDelegates.notify([g, reason](ChatDelegate& d) { d.didLeaveGroup(g, reason, std::nullopt); });
    core.chatDelegates.notify([list](ChatDelegate& d) { d.didUpdateGroupList(list, std::nullopt); });
}

}  // namespace

std::vector<Group> GroupManager::groupList() const {
    std::lock_guard l(core_.mutex);
    return core_.groups;
}

// Returns a copy, so later changes to the list do not show in it. With an unknown id the result
// has no occupants, which makes hasOccupant() false for everyone.
Group GroupManager::groupWithId(const std::string& groupId) const {
    std::lock_guard l(core_.mutex);
    for (const auto& g : core_.groups)
        if (g.groupId == groupId) return g;
    return Group::withId(groupId);
}

void GroupManager::fetchMyGroups(ListCompletion completion) {
    core_.callAsync("myGroups", Value::object(), [this, completion](const Response& r) {
        // On an error the completion and the delegates still get the last known list together with
        // the error, not an empty one.
        std::vector<Group> list = groupList();
        if (!r.error) {
            list = readGroups(r.result["groups"]);
            {
                std::lock_guard l(core_.mutex);
                // The whole list is replaced, so groups that the server no longer reports
                // disappear here without a leave event.
                core_.groups = list;
            }
            core_.cache("groups", groupsValue(list));
        }
        OptionalError error = r.error;
        if (completion) completion(list, error);
        core_.chatDelegates.notify([list, error](ChatDelegate& d) { d.didUpdateGroupList(list, error); });
    });
}

void GroupManager::fetchGroupInfo(const std::string& groupId, bool includeMembers, GroupCompletion completion) {
    core_.callAsync("groupInfo", Value::object({{"groupId", groupId}, {"includeMembers", includeMembers}}),
                    [this, completion](const Response& r) {
                        auto g = groupOf(r);
                        // With includeMembers false the group comes without occupants, and
                        // absorb() then keeps the ones already known. The completion is handed the
                        // answer itself, so its group has none.
                        if (g) absorb(core_, *g);
                        if (completion) completion(g, r.error);
                        if (g) {
                            Group group = *g;
                            core_.chatDelegates.notify([group](ChatDelegate& d) { d.didUpdateGroupInfo(group, std::nullopt); });
                        }
                    });
}

namespace {

// Common path of the operations that answer with a group: absorb it, complete, then tell the
// delegates if asked to. The core is captured by reference and has to outlive the pending call.
void groupOp(ClientCore& core, const char* op, Value args, GroupManager::GroupCompletion completion, bool announce = false) {
    core.callAsync(op, std::move(args), [&core, completion, announce](const Response& r) {
        auto g = groupOf(r);
        if (g) absorb(core, *g);
        if (completion) completion(g, r.error);
        // announce is set for changes of subject and description: the hub sends groupUpdated to
        // the other occupants but not to the one who made the change, so this client's delegates
        // hear of it here.
        if (g && announce) {
            Group group = *g;
            core.chatDelegates.notify([group](ChatDelegate& d) { d.didUpdateGroupInfo(group, std::nullopt); });
        }
    });
}

}  // namespace

void GroupManager::createGroup(const std::string& subject, const std::string& description,
                               const std::vector<std::string>& invitees, const std::string& welcomeMessage,
                               GroupStyleSetting setting, GroupCompletion completion) {
    groupOp(core_, "createGroup",
            Value::object({{"subject", subject}, {"description", description}, {"invitees", stringList(invitees)},
                           {"welcome", welcomeMessage}, {"style", static_cast<int>(setting.style)}, {"maxUsers", setting.maxUsers}}),
            std::move(completion));
}

void GroupManager::changeSubject(const std::string& groupId, const std::string& subject, GroupCompletion completion) {
    groupOp(core_, "changeSubject", Value::object({{"groupId", groupId}, {"subject", subject}}), std::move(completion), true);
}

void GroupManager::changeDescription(const std::string& groupId, const std::string& description, GroupCompletion completion) {
    groupOp(core_, "changeDescription", Value::object({{"groupId", groupId}, {"description", description}}),
            std::move(completion), true);
}

void GroupManager::addOccupants(const std::string& groupId, const std::vector<std::string>& accounts,
                                const std::string& welcomeMessage, GroupCompletion completion) {
    groupOp(core_, "addOccupants",
            Value::object({{"groupId", groupId}, {"occupants", stringList(accounts)}, {"welcome", welcomeMessage}}),
            std::move(completion));
}

void GroupManager::removeOccupants(const std::string& groupId, const std::vector<std::string>& accounts,
                                   GroupCompletion completion) {
    groupOp(core_, "removeOccupants", Value::object({{"groupId", groupId}, {"occupants", stringList(accounts)}}),
            std::move(completion));
}

void GroupManager::blockOccupants(const std::string& groupId, const std::vector<std::string>& accounts,
                                  GroupCompletion completion) {
    groupOp(core_, "blockOccupants", Value::object({{"groupId", groupId}, {"occupants", stringList(accounts)}}),
            std::move(completion));
}

void GroupManager::unblockOccupants(const std::string& groupId, const std::vector<std::string>& accounts,
                                    GroupCompletion completion) {
    groupOp(core_, "unblockOccupants", Value::object({{"groupId", groupId}, {"occupants", stringList(accounts)}}),
            std::move(completion));
}

void GroupManager::fetchBans(const std::string& groupId, IdsCompletion completion) {
    core_.callAsync("groupBans", Value::object({{"groupId", groupId}}), [this, completion](const Response& r) {
        // The answer carries the group as the owner sees it, bans included, so the listed record
        // is refreshed along with the completion.
        if (auto g = groupOf(r)) absorb(core_, *g);
        if (completion) completion(readStringList(r.result["bans"]), r.error);
    });
}

void GroupManager::leaveGroup(const std::string& groupId, LeaveCompletion completion) {
    core_.callAsync("leaveGroup", Value::object({{"groupId", groupId}}), [this, completion](const Response& r) {
        auto g = groupOf(r);
        GroupLeaveReason reason = reasonOf(r.result["reason"]);
        // The completion runs before the group is dropped, so groupList() called from it still
        // holds the group; left() then updates the list and the delegates.
        if (completion) completion(g, reason, r.error);
        if (g) left(core_, *g, reason);
    });
}

void GroupManager::destroyGroup(const std::string& groupId, LeaveCompletion completion) {
    core_.callAsync("destroyGroup", Value::object({{"groupId", groupId}}), [this, completion](const Response& r) {
        auto g = groupOf(r);
        // A failed request has no reason in its result, so the completion gets Destroyed beside
        // the error and not the UserLeft that reasonOf() falls back to.
        GroupLeaveReason reason = r.error ? GroupLeaveReason::Destroyed : reasonOf(r.result["reason"]);
        if (completion) completion(g, reason, r.error);
        if (g) left(core_, *g, reason);
    });
}

void GroupManager::fetchPublicGroups(ListCompletion completion) {
    // These groups go to the completion alone. They are not absorbed, because the list holds the
    // groups the user is in and not those the user could join.
    core_.callAsync("publicGroups", Value::object(), [completion](const Response& r) {
        if (completion) completion(readGroups(r.result["groups"]), r.error);
    });
}

void GroupManager::joinPublicGroup(const std::string& groupId, GroupCompletion completion) {
    groupOp(core_, "joinGroup", Value::object({{"groupId", groupId}}), std::move(completion));
}

void GroupManager::applyToJoinPublicGroup(const std::string& groupId, const std::string& groupName, const std::string& message,
                                          GroupCompletion completion) {
    // The group in the answer lists occupants without the applicant, so absorb() does not add it;
    // it joins the list once joinAccepted arrives.
    groupOp(core_, "applyJoin", Value::object({{"groupId", groupId}, {"groupName", groupName}, {"message", message}}),
            std::move(completion));
}

OptionalError GroupManager::acceptApplication(const std::string& groupId, const std::string& groupName,
                                              const std::string& applicant) {
    // Uses call(), whose response is at hand when it returns, so the list is already up to date
    // when the caller gets the result.
    auto r = core_.call("acceptApplication",
                        Value::object({{"groupId", groupId}, {"groupName", groupName}, {"applicant", applicant}}));
    if (auto g = groupOf(r)) absorb(core_, *g);
    return r.error;
}

OptionalError GroupManager::rejectApplication(const std::string& groupId, const std::string& groupName,
                                              const std::string& applicant, const std::string& reason) {
    // A refusal changes no membership, so just the error is passed on and the list stays as it is.
    return core_
        .call("declineApplication",
              Value::object({{"groupId", groupId}, {"groupName", groupName}, {"applicant", applicant}, {"reason", reason}}))
        .error;
}

OptionalError GroupManager::rejectInvitation(const std::string& groupId, const std::string& inviter, const std::string& reason) {
    auto r = core_.call("declineInvitation", Value::object({{"groupId", groupId}, {"inviter", inviter}, {"reason", reason}}));
    if (!r.error) {
        // The hub makes an invited account an occupant at once, so refusing the invitation means
        // leaving: the group has to go from the list here.
        auto list = forget(core_, groupId);
        core_.chatDelegates.notify([list](ChatDelegate& d) { d.didUpdateGroupList(list, std::nullopt); });
    }
    return r.error;
}

void GroupManager::ignoreGroupPushNotification(const std::string& groupId, bool ignore, IdsCompletion completion) {
    core_.callAsync("ignoreGroup", Value::object({{"groupId", groupId}, {"ignore", ignore}}), [this, completion](const Response& r) {
        // On failure the ids known so far are reported with the error, and nothing is stored.
        std::vector<std::string> ids = ignoredGroupIds();
        if (!r.error) {
            ids = readStringList(r.result["ignored"]);
            Value cachedGroups;
            {
                std::lock_guard l(core_.mutex);
                core_.ignoredGroups = ids;
                // The answer is the complete list of ignored groups, so each flag is set anew in
                // both directions: with ids {"5"}, group "5" gets false and "6" gets true, even if
                // "6" was ignored before.
                for (auto& g : core_.groups)
                    g.isPushNotificationEnabled = std::find(ids.begin(), ids.end(), g.groupId) == ids.end();
                cachedGroups = groupsValue(core_.groups);
            }
            core_.cache("ignoredGroups", stringList(ids));
            core_.cache("groups", cachedGroups);
        }
        OptionalError error = r.error;
        if (completion) completion(ids, error);
        core_.chatDelegates.notify([ids, error](ChatDelegate& d) { d.didIgnoreGroupPushNotification(ids, error); });
    });
}

std::vector<std::string> GroupManager::ignoredGroupIds() const {
    std::lock_guard l(core_.mutex);
    return core_.ignoredGroups;
}

void GroupManager::blockGroup(const std::string& groupId, GroupCompletion completion) {
    groupOp(core_, "blockGroup", Value::object({{"groupId", groupId}}), std::move(completion));
}

void GroupManager::unblockGroup(const std::string& groupId, GroupCompletion completion) {
    groupOp(core_, "unblockGroup", Value::object({{"groupId", groupId}}), std::move(completion));
}

// Applies one pushed event and returns true if its name belongs to groups, even when the payload
// held no usable group. False leaves the event to the caller.
bool GroupManager::handlePush(const Push& push) {
    const Value& p = push.payload;
    const std::string& e = push.event;
    if (e == "groupInvitation") {
        auto g = Group::fromValue(p["group"]);
        // The payload already counts the user among the occupants, so the group is listed before
        // any delegate hears of the invitation.
        if (g) absorb(core_, *g);
        std::string id = p["groupId"].stringValue(), inviter = p["inviter"].stringValue(), message = p["message"].stringValue();
        core_.chatDelegates.notify([id, inviter, message](ChatDelegate& d) { d.didReceiveGroupInvitation(id, inviter, message); });
        if (g) {
            Group group = *g;
            auto list = groupList();
            // No answer is needed to enter the group, so the invitation is followed at once by the
            // accepted notice and the new list.
            core_.chatDelegates.notify([group](ChatDelegate& d) { d.didAcceptInvitationFromGroup(group, std::nullopt); });
            core_.chatDelegates.notify([list](ChatDelegate& d) { d.didUpdateGroupList(list, std::nullopt); });
        }
        return true;
    }
    if (e == "groupUpdated") {
        if (auto g = Group::fromValue(p["group"])) {
            absorb(core_, *g);
            Group group = *g;
            core_.chatDelegates.notify([group](ChatDelegate& d) { d.didUpdateGroupInfo(group, std::nullopt); });
        }
        return true;
    }
    if (e == "leftGroup") {
        // Goes through left() and not absorb(): when a group is destroyed its payload still names
        // the user as an occupant, and absorb() would keep it listed.
        if (auto g = Group::fromValue(p["group"])) left(core_, *g, reasonOf(p["reason"]));
        return true;
    }
    if (e == "joinApplication") {
        std::string id = p["groupId"].stringValue(), name = p["groupName"].stringValue();
        std::string applicant = p["applicant"].stringValue(), reason = p["reason"].stringValue();
        core_.chatDelegates.notify([id, name, applicant, reason](ChatDelegate& d) {
            d.didReceiveJoinApplication(id, name, applicant, reason, std::nullopt);
        });
        return true;
    }
    if (e == "joinAccepted") {
        if (auto g = Group::fromValue(p["group"])) absorb(core_, *g);
        std::string id = p["groupId"].stringValue(), name = p["groupName"].stringValue();
        // Read after absorb(), so the list passed to the delegates already contains the joined
        // group.
        auto list = groupList();
        core_.chatDelegates.notify([id, name](ChatDelegate& d) { d.didAcceptJoinApplication(id, name); });
        core_.chatDelegates.notify([list](ChatDelegate& d) { d.didUpdateGroupList(list, std::nullopt); });
        return true;
    }
    if (e == "joinRefused") {
        std::string id = p["groupId"].stringValue(), name = p["groupName"].stringValue(), reason = p["reason"].stringValue();
        core_.chatDelegates.notify([id, name, reason](ChatDelegate& d) { d.didReceiveJoinRejection(id, name, reason, std::nullopt); });
        return true;
    }
    if (e == "invitationDeclined") {
        std::string id = p["groupId"].stringValue(), invitee = p["invitee"].stringValue(), reason = p["reason"].stringValue();
        core_.chatDelegates.notify([id, invitee, reason](ChatDelegate& d) { d.didReceiveGroupRejection(id, invitee, reason); });
        return true;
    }
    return false;
}

}  // namespace platform::im
