#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/messaging/group.h"
#include "platform/messaging/push_options.h"
#include "platform/messaging/transport.h"

namespace platform::im {

class HubStore;

// One connection's end inside the hub (a HubTransport).
class HubLink {
public:
    virtual ~HubLink() = default;
    virtual void deliverPush(const Push& push) = 0;
    virtual void linkStateChanged(bool connected) = 0;
    // True when the client behind the link confirms the kept pushes it
    // handled; a push delivered to a link that never confirms is not kept.
    virtual bool confirmsPushes() const { return false; }
};

// The in-process messaging server: it keeps the registered accounts (a
// salted hash of each password, never the password), sessions, buddy
// relations, blocked lists, groups, push options, uploaded files, calls in
// progress, and a queue of pushes for each account that is not connected,
// handed over at its next login. Pushes that matter (messages, friend and
// group events) stay queued until the client confirms them, so one on its
// way as the client logs off or loses its connection is handed over again.
//
// With a store, everything but calls, connections and scripted failures is
// kept there as it changes and read back at creation, so a server process
// keeps its accounts and queued messages across runs.
//
// Besides serving its connections it offers a small scripting surface for
// tests and the device console: register and remove accounts, drop and
// restore an account's connection, inject a push, make downloads fail.
// Safe from any thread.
class Hub : public std::enable_shared_from_this<Hub> {
public:
    static std::shared_ptr<Hub> create();
    // A hub that keeps its state in `store` (read now); null with a reason
    // when the store cannot be read.
    static std::shared_ptr<Hub> create(std::shared_ptr<HubStore> store, std::string* error = nullptr);
    // The process's hub, which the shared client talks to.
    static std::shared_ptr<Hub> shared();

    // Scripting.
    OptionalError registerAccount(const std::string& username, const std::string& password);
    // Deletes the account with its relations; its connection hears that it
    // was removed. False when there is no such account.
    bool removeAccount(const std::string& username);
    bool hasAccount(const std::string& username) const;
    // True when the account exists and `password` is its password.
    bool checkPassword(const std::string& username, const std::string& password) const;
    std::vector<std::string> accounts() const;
    // Cuts or restores the connection of the account's session; pushes for
    // it queue meanwhile. False when the account has no session.
    bool dropConnection(const std::string& username);
    bool restoreConnection(const std::string& username);
    bool isOnline(const std::string& username) const;
    // Sends `push` to the account as if the server had raised it.
    bool inject(const std::string& username, Push push);
    // The next `count` downloads of `remotePath` (of any file when empty) fail.
    void failDownloads(const std::string& remotePath, int count);
    int downloadCount() const;
    // Pushes waiting for an account that is not connected.
    size_t pendingCount(const std::string& username) const;
    // What an account's kept pushes may take at most (their archive form);
    // a message past it is refused with ReceiverQueueFull, and nothing kept
    // is ever dropped to make room.
    static constexpr size_t kDefaultQueueBudget = 256u << 20;
    void setQueueBudget(size_t bytes);
    // The stored copy of a group (with every occupant and ban).
    std::optional<Group> group(const std::string& groupId) const;

    // Connections (used by HubTransport).
    std::uint64_t attach(std::weak_ptr<HubLink> link);
    void detach(std::uint64_t connection);
    bool isConnectionUp(std::uint64_t connection) const;
    // Lets the server's own work run operations in the account's name on
    // `connection` (the account's password proves it may), without a
    // session: the account's sessions and the pushes on their way to them
    // stay as they are, so a client signed in elsewhere is not disturbed.
    // Session operations (login, resume, logoff, sync, confirm) are refused
    // on such a connection. Not reachable by a client's request.
    OptionalError actAs(std::uint64_t connection, const std::string& username, const std::string& password);
    Response handle(std::uint64_t connection, const Request& request);

    // Batching for a server: until commitHeld(), what the calling thread's
    // operations change stays in memory, and commitHeld() keeps it all in
    // one transaction (false when the store failed). The caller answers its
    // clients only after commitHeld(). Other threads' operations commit as
    // they go (and so also write whatever is held). One holder at a time.
    void holdCommits();
    bool commitHeld();

    struct State;
    ~Hub();

private:
    Hub();
    bool setConnectionState(const std::string& username, bool up);
    std::unique_ptr<State> state_;
    mutable std::mutex mutex_;
};

}  // namespace platform::im
