#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/messaging/buddy.h"
#include "platform/messaging/error.h"
#include "platform/messaging/transport.h"

namespace platform::im {

struct ClientCore;

// Buddies and the blocked list. The synchronous operations wait for the
// server's answer on the calling thread.
class BuddyManager {
public:
    using ListCompletion = std::function<void(const std::vector<Buddy>&, const OptionalError&)>;
    using Completion = std::function<void(const OptionalError&)>;

    explicit BuddyManager(ClientCore& core) : core_(core) {}

    // The buddy list held in memory (from the last fetch or the local store).
    std::vector<Buddy> buddyList() const;
    void fetchBuddyList(ListCompletion completion);

    OptionalError sendBuddyRequest(const std::string& username, const std::string& message);
    OptionalError acceptBuddyRequest(const std::string& username);
    OptionalError rejectBuddyRequest(const std::string& username, const std::string& reason);
    // With removeFromRemote the friendship ends on the server too.
    OptionalError removeBuddy(const std::string& username, bool removeFromRemote);

    std::vector<std::string> blockedList() const;
    std::pair<std::vector<std::string>, OptionalError> fetchBlockedList();
    // `relationship` is kept for callers; blocking is always both ways here.
    void blockBuddy(const std::string& username, int relationship, Completion completion);
    OptionalError unblockBuddy(const std::string& username);

private:
    friend struct ClientCore;
    bool handlePush(const Push& push);
    ClientCore& core_;
};

}  // namespace platform::im
