#pragma once

#include <memory>
#include <string>

#include "platform/messaging/account_manager.h"
#include "platform/messaging/buddy_manager.h"
#include "platform/messaging/call_manager.h"
#include "platform/messaging/chat_manager.h"
#include "platform/messaging/device_manager.h"
#include "platform/messaging/group_manager.h"
#include "platform/messaging/transport.h"

namespace platform::im {

struct ClientOptions {
    // Where the per-account stores (accounts/<account>/), recordings and the
    // client's own settings (client.json) live; Library/chatstore in the
    // sandbox when empty. The application's own chat files may share it.
    std::string storeRoot;
    // How long synchronous operations wait for the server.
    double requestTimeout = 10.0;
};

// The messaging client: one account at a time, talking to the server
// through its transport. The application uses the one shared client; tests
// make several, each with its own transport to a hub of their own.
class Client {
public:
    // The application's client: on the messaging server that the setting
    // "messagingServerAddress" ("host:port") names, else on the process's hub.
    static std::shared_ptr<Client> shared();
    // Replaces the application's client (tests put one on a hub and home of
    // their own); with none, the next shared() makes a fresh one on the
    // process's hub in the current home.
    static void setShared(std::shared_ptr<Client> client);
    static std::shared_ptr<Client> create(std::shared_ptr<Transport> transport, ClientOptions options = {});
    // Library/chatstore in the current sandbox home.
    static std::string defaultStoreRoot();

    ~Client();
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    AccountManager& account();
    ChatManager& chat();
    BuddyManager& buddies();
    GroupManager& groups();
    DeviceManager& device();
    CallManager& calls();
    const std::string& storeRoot() const;
    const std::shared_ptr<Transport>& transport() const;
    // Where an account's local store lives (<storeRoot>/accounts/<account>);
    // empty for a name that cannot be a file name.
    std::string accountFolder(const std::string& account) const;

private:
    explicit Client(std::shared_ptr<ClientCore> core) : core_(std::move(core)) {}
    std::shared_ptr<ClientCore> core_;
};

}  // namespace platform::im
