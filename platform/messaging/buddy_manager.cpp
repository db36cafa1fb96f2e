/*
 * Keeps the buddy list and the blocked list, both held in the shared ClientCore, in step with the
 * server. An operation that needs the server asks it first and leaves the lists untouched on an
 * error; on success it changes the list in memory under core_.mutex. Cache writes and delegate
 * notifications come after that lock is released. Events the server sends by itself enter through
 * handlePush and change the buddy list in the same order.
 */
#include "platform/messaging/buddy_manager.h"

#include <algorithm>

#include "platform/messaging/client_core.h"

namespace platform::im {

namespace {

Value buddiesValue(const std::vector<Buddy>& list) {
    Value v = Value::array();
    for (const auto& b : list) v.push(b.toValue());
    return v;
}

// Entries that Buddy::fromValue refuses are skipped, so the result can be shorter than the input.
std::vector<Buddy> readBuddies(const Value& list) {
    std::vector<Buddy> out;
    for (const auto& item : list.items())
        if (auto b = Buddy::fromValue(item)) out.push_back(*b);
    return out;
}

}  // namespace

std::vector<Buddy> BuddyManager::buddyList() const {
    std::lock_guard l(core_.mutex);
    return core_.buddies;
}

void BuddyManager::fetchBuddyList(ListCompletion completion) {
    core_.callAsync("buddyList", Value::object(), [this, completion](const Response& r) {
        // On a failure the completion and the delegates still get this list from memory, together
        // with the error. buddyList() locks core_.mutex itself, so it must not be called inside
        // the locked block below.
        std::vector<Buddy> list = buddyList();
        if (!r.error) {
            list = readBuddies(r.result["buddies"]);
            {
                std::lock_guard l(core_.mutex);
                // The server's answer replaces the whole list, so an entry added by
                // sendBuddyRequest survives only if the server returns it.
                core_.buddies = list;
            }
            core_.cache("buddies", buddiesValue(list));
        }
        OptionalError error = r.error;
        if (completion) completion(list, error);
        core_.chatDelegates.notify([list, error](ChatDelegate& d) { d.didFetchBuddyList(list, error); });
    });
}

OptionalError BuddyManager::sendBuddyRequest(const std::string& username, const std::string& message) {
    // This waits for the server, so it runs before the lock is taken; otherwise every reader of
    // the list would wait with it.
    auto r = core_.call("addBuddy", Value::object({{"username", username}, {"message", message}}));
    if (r.error) return r.error;
    std::lock_guard l(core_.mutex);
    auto& list = core_.buddies;
    auto it = std::find_if(list.begin(), list.end(), [&](const Buddy& b) { return b.username == username; });
    // An unknown name is added as pending. A known one becomes pending only when it is
    // NotFollowed, so a request to an existing friend leaves that entry as Both.
    if (it == list.end()) list.push_back(Buddy{username, FollowState::NotFollowed, true});
    else if (it->followState == FollowState::NotFollowed) it->isPendingApproval = true;
    return std::nullopt;
}

OptionalError BuddyManager::acceptBuddyRequest(const std::string& username) {
    auto r = core_.call("acceptBuddy", Value::object({{"username", username}}));
    if (r.error) return r.error;
    Buddy b{username, FollowState::Both, false};
    Value cached;
    {
        std::lock_guard l(core_.mutex);
        auto& list = core_.buddies;
        // Any earlier entry goes first, so the name appears once, at the end: accepting ann in
        // [ann pending, bob] gives [bob, ann].
        list.erase(std::remove_if(list.begin(), list.end(), [&](const Buddy& x) { return x.username == username; }), list.end());
        list.push_back(b);
        // Built while the lock is still held, so it matches the list just changed; the cache write
        // can then run unlocked.
        cached = buddiesValue(list);
    }
    core_.cache("buddies", cached);
    core_.chatDelegates.notify([username](ChatDelegate& d) { d.didAcceptBuddySucceed(username); });
    // The update carries only the buddy that changed, not the whole list; true marks an addition.
    core_.chatDelegates.notify([b](ChatDelegate& d) { d.didUpdateBuddyList({b}, true); });
    return std::nullopt;
}

OptionalError BuddyManager::rejectBuddyRequest(const std::string& username, const std::string& reason) {
    // Only the server is told: the list in memory stays as it is and no delegate is notified.
    return core_.call("declineBuddy", Value::object({{"username", username}, {"reason", reason}})).error;
}

OptionalError BuddyManager::removeBuddy(const std::string& username, bool removeFromRemote) {
    if (removeFromRemote) {
        auto r = core_.call("removeBuddy", Value::object({{"username", username}}));
        if (r.error) return r.error;
    } else if (core_.currentUser().empty()) {
        return Error::make(ErrorCode::NotLoggedIn);
    }
    // Starts as the bare name and is replaced by the stored entry when there is one. The delegates
    // therefore get a usable buddy, and the event goes out, even when the name was not in the
    // list.
    Buddy removed{username};
    Value cached;
    {
        std::lock_guard l(core_.mutex);
        auto& list = core_.buddies;
        auto it = std::find_if(list.begin(), list.end(), [&](const Buddy& b) { return b.username == username; });
        if (it != list.end()) {
            removed = *it;
            list.erase(it);
        }
        cached = buddiesValue(list);
    }
    core_.cache("buddies", cached);
    core_.chatDelegates.notify([removed](ChatDelegate& d) { d.didUpdateBuddyList({removed}, false); });
    return std::nullopt;
}

std::vector<std::string> BuddyManager::blockedList() const {
    std::lock_guard l(core_.mutex);
    return core_.blocked;
}

std::pair<std::vector<std::string>, OptionalError> BuddyManager::fetchBlockedList() {
    auto r = core_.call("blockedList", Value::object());
    // A failure returns the list in memory beside the error, so callers must look at the error to
    // tell it from a fresh one.
    if (r.error) return {blockedList(), r.error};
    auto list = readStringList(r.result["blocked"]);
    {
        std::lock_guard l(core_.mutex);
        core_.blocked = list;
    }
    core_.cache("blocked", stringList(list));
    return {list, std::nullopt};
}

void BuddyManager::blockBuddy(const std::string& username, int relationship, Completion completion) {
    core_.callAsync("blockBuddy", Value::object({{"username", username}, {"relationship", relationship}}),
                    [this, completion](const Response& r) {
                        if (!r.error) {
                            // The answer carries the complete blocked list, which replaces the one
                            // in memory; the name is not added by hand.
                            auto list = readStringList(r.result["blocked"]);
                            {
                                std::lock_guard l(core_.mutex);
                                core_.blocked = list;
                            }
                            core_.cache("blocked", stringList(list));
                            core_.chatDelegates.notify([list](ChatDelegate& d) { d.didUpdateBlockedList(list); });
                        }
                        // Runs on success and failure alike. On success memory and cache are
                        // already updated, so blockedList() called from here gives the new list.
                        if (completion) completion(r.error);
                    });
}

OptionalError BuddyManager::unblockBuddy(const std::string& username) {
    auto r = core_.call("unblockBuddy", Value::object({{"username", username}}));
    if (r.error) return r.error;
    auto list = readStringList(r.result["blocked"]);
    {
        std::lock_guard l(core_.mutex);
        core_.blocked = list;
    }
    core_.cache("blocked", stringList(list));
    core_.chatDelegates.notify([list](ChatDelegate& d) { d.didUpdateBlockedList(list); });
    return std::nullopt;
}

// True means the event was a buddy event, even when its content was unusable and dropped; false
// means it was some other kind.
bool BuddyManager::handlePush(const Push& push) {
    const Value& p = push.payload;
    if (push.event == "buddyRequest") {
        std::string from = p["from"].stringValue(), message = p["message"].stringValue();
        if (!from.empty())
            core_.chatDelegates.notify([from, message](ChatDelegate& d) { d.didReceiveBuddyRequest(from, message); });
        return true;
    }
    std::string by = p["by"].stringValue();
    bool accepted = push.event == "buddyAccepted";
    bool rejected = push.event == "buddyRejected";
    bool removedBy = push.event == "removedByBuddy";
    if (!accepted && !rejected && !removedBy) return false;
    // Stops before the list is touched: an acceptance without a name would otherwise add an entry
    // that Buddy::fromValue refuses when it is read back.
    if (by.empty()) return true;
    Value cached;
    {
        std::lock_guard l(core_.mutex);
        auto& list = core_.buddies;
        // All three events drop the old entry. A rejection ends a pending request, a removal ends
        // a friendship, and an acceptance puts the name back as Both.
        list.erase(std::remove_if(list.begin(), list.end(), [&](const Buddy& b) { return b.username == by; }), list.end());
        if (accepted) list.push_back(Buddy{by, FollowState::Both, false});
        cached = buddiesValue(list);
    }
    core_.cache("buddies", cached);
    Buddy changed{by, accepted ? FollowState::Both : FollowState::NotFollowed, false};
    if (accepted) {
        core_.chatDelegates.notify([by](ChatDelegate& d) { d.didAcceptedByBuddy(by); });
        core_.chatDelegates.notify([changed](ChatDelegate& d) { d.didUpdateBuddyList({changed}, true); });
    } else if (rejected) {
        // A rejection is reported by this event alone, without a didUpdateBuddyList for the
        // dropped entry.
        core_.chatDelegates.notify([by](ChatDelegate& d) { d.didRejectedByBuddy(by); });
    } else {
        core_.chatDelegates.notify([by](ChatDelegate& d) { d.didRemovedByBuddy(by); });
        core_.chatDelegates.notify([changed](ChatDelegate& d) { d.didUpdateBuddyList({changed}, false); });
    }
    return true;
}

}  // namespace platform::im
