#pragma once

// The shared state behind one Client and its managers. Internal to the
// messaging client; not for application code.

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/messaging/chat_store.h"
#include "platform/messaging/client.h"
#include "platform/messaging/delegate_list.h"
#include "platform/runtime/run_loop.h"

namespace platform::im {

struct ClientCore final : ConversationObserver, std::enable_shared_from_this<ClientCore> {
    ClientCore(std::shared_ptr<Transport> transport, ClientOptions options);
    // Connects the transport's handlers and reads the kept flags.
    void start();

    ClientOptions options;
    std::shared_ptr<Transport> transport;

    mutable std::mutex mutex;
    // Session.
    std::string username;
    bool loggedIn = false;
    ConnectionState connection = ConnectionState::Connected;
    std::shared_ptr<ChatStore> store;
    std::map<std::string, std::shared_ptr<Conversation>> conversationCache;
    // Cached account data.
    std::vector<Buddy> buddies;
    std::vector<std::string> blocked;
    std::vector<Group> groups;
    std::vector<std::string> ignoredGroups;
    PushOptions pushOptions;
    // Kept in <storeRoot>/client.json.
    bool autoLogin = false;
    bool useIp = true;
    bool deleteConversationOnLeave = true;
    std::string lastAccount;

    DelegateList<ChatDelegate> chatDelegates;
    DelegateList<DeviceDelegate> deviceDelegates;
    DelegateList<CallDelegate> callDelegates;

    AccountManager account{*this};
    ChatManager chat{*this};
    BuddyManager buddyManager{*this};
    GroupManager groupManager{*this};
    DeviceManager device{*this};
    CallManager calls{*this};

    // Server calls. call() waits for the answer (up to the request time-out);
    // callAsync() hands it to `onMain` on the main run loop while the client
    // lives. Neither may run with `mutex` held.
    Response call(const std::string& op, Value args);
    void callAsync(const std::string& op, Value args, std::function<void(const Response&)> onMain);
    // Runs `block` on the main run loop while the client lives.
    void onMain(std::function<void()> block);

    // Opens the account's store and makes it the session; false with a
    // reason. A token or password given is kept in the credential store for
    // automatic login.
    bool beginSession(const std::string& user, const std::string& token, std::string* why,
                      const std::string& password = {});
    // Takes up the account's kept session on the server again; when the
    // server keeps none any more (it ended there, or the server lost it), signs
    // in anew with the kept password. A refusal (a login elsewhere took the
    // session, the password changed, the account is gone) is
    // AuthenticationFailed. `done` runs on the main loop.
    void resumeSession(const std::string& user, const std::optional<std::string>& token,
                       std::function<void(const OptionalError&)> done);
    // Closes the session: the store, caches and the kept credentials go.
    void endSession();
    std::shared_ptr<ChatStore> currentStore() const;
    std::string currentUser() const;
    // Fetches what queued on the server while this account was away.
    void syncOffline();

    void saveFlags();
    void loadFlags();
    std::string tokenKey(const std::string& user) const;
    std::string passwordKey(const std::string& user) const;
    std::string accountFolder(const std::string& user) const;
    void cache(const char* key, const Value& value);

    void handlePush(const Push& push);
    void dispatchPush(const Push& push);
    void handleConnection(bool up);
    void conversationUnreadCountChanged() override;
    void notifyConversationList();
};

// Helpers shared by the managers.
Value stringList(const std::vector<std::string>& items);
std::vector<std::string> readStringList(const Value& value);
std::vector<Group> readGroups(const Value& list);
Value groupsValue(const std::vector<Group>& groups);

}  // namespace platform::im
