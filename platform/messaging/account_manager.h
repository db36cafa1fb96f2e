#pragma once

#include <functional>
#include <string>

#include "platform/crypto/bytes.h"
#include "platform/messaging/delegates.h"
#include "platform/messaging/error.h"
#include "platform/messaging/transport.h"
#include "platform/messaging/push_options.h"
#include "platform/value/value.h"

namespace platform::im {

struct ClientCore;

// The signed-in account: registration, login and log-off, automatic login,
// the local data, client options and push options. Completions run on the
// main run loop; the account events go to the chat delegates.
class AccountManager {
public:
    using Completion = std::function<void(const OptionalError&)>;
    using LoginCompletion = std::function<void(const Value& loginInfo, const OptionalError&)>;
    using PushOptionsCompletion = std::function<void(const PushOptions&, const OptionalError&)>;

    explicit AccountManager(ClientCore& core) : core_(core) {}

    void registerAccount(const std::string& username, const std::string& password, Completion completion);
    // The login information is an object whose "username" is the account.
    void login(const std::string& username, const std::string& password, LoginCompletion completion);
    // Without a session the completion gets NotLoggedIn (1002). The local
    // session ends even when the server refuses; the completion gets its
    // error (none when the server had no session left to end).
    void logoff(bool unbindDeviceToken, Completion completion);

    bool isLoggedIn() const;
    // {"username": account} while logged in, else absent.
    Value loginInfo() const;
    std::string currentUsername() const;
    ConnectionState connectionState() const;

    // Kept across launches.
    bool isAutoLoginEnabled() const;
    void setAutoLoginEnabled(bool enabled);
    // At launch: resumes the last account's session when automatic login is
    // on and its credentials are kept (a session the server no longer keeps
    // is replaced by a new login with the kept password). False (and no
    // events) otherwise; with nothing kept automatic login goes off. A
    // refusal (signed in elsewhere, password changed, account removed) ends
    // the session, and automatic login with it, before didAutoLogin reports it.
    bool startAutoLogin();

    // Fills a newly created local database from the server (buddies, blocked
    // list, groups, push options); true when it did, false when the account's
    // database was there before (then loadDataFromDatabase serves).
    bool importDataToNewDatabase();
    // Reads the cached buddies, blocked list, groups and options from the
    // local database into memory.
    bool loadDataFromDatabase();

    // Client options, kept across launches.
    bool usesIpAddress() const;
    void setUsesIpAddress(bool use);
    bool deletesConversationWhenLeavingGroup() const;
    void setDeletesConversationWhenLeavingGroup(bool remove);

    // The push options as last read from the server.
    PushOptions pushOptions() const;
    void fetchPushOptions(PushOptionsCompletion completion);
    void updatePushOptions(const PushOptions& options, PushOptionsCompletion completion);
    void setPushNickname(const std::string& nickname, Completion completion);

    void bindDeviceToken(const Bytes& token);

    // The library's version text.
    static std::string version();

private:
    friend struct ClientCore;
    bool handlePush(const Push& push);
    ClientCore& core_;
};

}  // namespace platform::im
