#pragma once

#include <map>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/crypto/bytes.h"
#include "platform/messaging/transport.h"
#include "platform/value/value.h"

namespace platform::im {

// What a hub keeps across runs. The hub owns the meaning of every record;
// a store only keeps them (a server process puts them in its database).
struct HubAccountRecord {
    Bytes salt;
    Bytes passwordHash;
    // Buddies, friend requests, blocked list, push options and group flags,
    // in the hub's own form.
    Value data;
};

struct HubSnapshot {
    std::map<std::string, HubAccountRecord> accounts;
    std::map<std::string, Value> groups;
    // The pushes kept for each account, oldest first, each with its sequence number.
    std::map<std::string, std::vector<Push>> queues;
    std::map<std::string, Bytes> files;
    // A digest of each open session's token (never the token).
    std::map<std::string, Bytes> sessions;
    Value counters;
};

// A push kept for an account, with its payload already in the archive form.
struct HubQueuedPush {
    std::string account;
    Push push;
    std::string archivedPayload;
};

// What one or more operations changed. For accounts, groups and sessions
// nullopt means the record is gone; kept pushes change one row at a time
// (a store applies the dropped queues first, then the added pushes, then
// the confirmed ones); files are only ever added.
struct HubChanges {
    std::map<std::string, std::optional<HubAccountRecord>> accounts;
    std::map<std::string, std::optional<Value>> groups;
    std::set<std::string> droppedQueues;  // every kept push of these accounts is gone
    std::vector<HubQueuedPush> queued;
    std::vector<std::pair<std::string, std::uint64_t>> confirmed;  // (account, seq)
    std::map<std::string, Bytes> files;
    std::map<std::string, std::optional<Bytes>> sessions;
    Value counters;  // absent when unchanged

    bool empty() const {
        return accounts.empty() && groups.empty() && droppedQueues.empty() && queued.empty() && confirmed.empty() &&
               files.empty() && sessions.empty() && counters.isAbsent();
    }
};

class HubStore {
public:
    virtual ~HubStore() = default;
    // Everything kept; false with a reason when the store cannot be read.
    virtual bool load(HubSnapshot& snapshot, std::string* error) = 0;
    // Applies the changes all together or not at all.
    virtual bool save(const HubChanges& changes) = 0;
};

}  // namespace platform::im
