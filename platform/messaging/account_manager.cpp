/*
 * Carries out the account operations: registration, login, automatic login, log-off, and the
 * account's settings and push options. The shared state, the server calls and the delegate list
 * live in core_. Requests go out through callAsync(), and their handlers update core_ first, then
 * call the completion, then notify the chat delegates where the operation has a delegate method.
 * State fields touched directly here are guarded by core_.mutex, which is let go before flags are
 * saved or callbacks run. importDataToNewDatabase() fills the store from the server, and
 * loadDataFromDatabase() copies the store into core_.
 */
#include "platform/messaging/account_manager.h"

#include "platform/log/log.h"
#include "platform/messaging/account_name.h"
#include "platform/messaging/client_core.h"
#include "platform/store/secure_store.h"

namespace platform::im {

namespace {

Value infoFor(const std::string& user) { return Value::object({{"username", user}}); }

}  // namespace

std::string AccountManager::version() { return "Vimbo messaging 1.0.0"; }

// Registers only; a successful answer does not start a session, so the caller still has to log in.
// A bad name is refused without asking the server, and the error goes through onMain() and not
// straight from this call.
void AccountManager::registerAccount(const std::string& username, const std::string& password, Completion completion) {
    if (!isValidAccountName(username)) {
        core_.onMain([completion] { if (completion) completion(Error::make(ErrorCode::InvalidAccountName)); });
        return;
    }
    core_.callAsync("register", Value::object({{"username", username}, {"password", password}}),
                    [completion](const Response& r) { if (completion) completion(r.error); });
}

void AccountManager::login(const std::string& username, const std::string& password, LoginCompletion completion) {
    // Reports a local refusal the way a server refusal is reported: completion first, then
    // didLogin() with an empty info value.
    auto fail = [this, completion](Error e) {
        core_.onMain([this, completion, e] {
            if (completion) completion(Value(), e);
            core_.chatDelegates.notify([e](ChatDelegate& d) { d.didLogin(Value(), e); });
        });
    };
    if (!isValidAccountName(username)) return fail(Error::make(ErrorCode::InvalidAccountName));
    // An empty password is answered as a failed authentication without a server call.
    if (password.empty()) return fail(Error::make(ErrorCode::AuthenticationFailed));
    core_.callAsync("login", Value::object({{"username", username}, {"password", password}}),
                    [this, username, password, completion](const Response& r) {
                        OptionalError error = r.error;
                        std::string why;
                        if (!error) {
                            std::string previous = core_.currentUser();
                            // Another account's session has to end before the new one begins.
                            // Logging in again as the same user skips this step.
                            if (!previous.empty() && previous != username) core_.endSession();
                            // The password is handed over here, unlike in startAutoLogin(), which
                            // begins the session without one.
                            if (!core_.beginSession(username, r.result["token"].stringValue(), &why, password)) {
                                logError("messaging: cannot open the local store: " + why);
                                error = Error::make(ErrorCode::StoreFailed);
                                // The server has accepted the login but there is no local session
                                // to go with it, so the server is told to log off again. The
                                // caller gets StoreFailed, and the outcome of this request is not
                                // reported.
                                core_.callAsync("logoff", Value::object(), nullptr);
                            }
                        }
                        Value info = error ? Value() : infoFor(username);
                        if (completion) completion(info, error);
                        core_.chatDelegates.notify([info, error](ChatDelegate& d) { d.didLogin(info, error); });
                        // Started after the completion and the delegates have been told of the
                        // login, so they can prepare for what the sync brings.
                        if (!error) core_.syncOffline();
                    });
}

void AccountManager::logoff(bool unbindDeviceToken, Completion completion) {
    // Returns before automatic login is touched, so a log-off without a session leaves that
    // setting as it was.
    if (!isLoggedIn()) {
        core_.onMain([this, completion] {
            Error e = Error::make(ErrorCode::NotLoggedIn);
            if (completion) completion(e);
            core_.chatDelegates.notify([e](ChatDelegate& d) { d.didLogoff(e); });
        });
        return;
    }
    {
        std::lock_guard l(core_.mutex);
        // Switched off and saved before the request goes out, so the next start does not sign in
        // again even if no answer arrives.
        core_.autoLogin = false;
    }
    core_.saveFlags();
    core_.callAsync("logoff", Value::object({{"unbindDeviceToken", unbindDeviceToken}}), [this, completion](const Response& r) {
        // The local session ends whatever the server said: an unreachable
        // server must not keep the user signed in here. The caller still
        // hears the server's error, as the service reports it, unless the
        // server had no session left to end (signed out elsewhere): then the
        // log-off is simply done.
        if (r.error) logWarning("messaging: the server did not confirm the log-off: " + r.error->description);
        core_.endSession();
        const OptionalError error = r.error && !r.error->is(ErrorCode::NotLoggedIn) ? r.error : std::nullopt;
        if (completion) completion(error);
        core_.chatDelegates.notify([error](ChatDelegate& d) { d.didLogoff(error); });
    });
}

bool AccountManager::isLoggedIn() const {
    std::lock_guard l(core_.mutex);
    return core_.loggedIn;
}

Value AccountManager::loginInfo() const {
    std::lock_guard l(core_.mutex);
    return core_.loggedIn ? infoFor(core_.username) : Value();
}

std::string AccountManager::currentUsername() const { return core_.currentUser(); }

ConnectionState AccountManager::connectionState() const {
    std::lock_guard l(core_.mutex);
    return core_.connection;
}

bool AccountManager::isAutoLoginEnabled() const {
    std::lock_guard l(core_.mutex);
    return core_.autoLogin;
}

// The braces end the lock before saveFlags() runs; the other setters below follow the same
// pattern.
void AccountManager::setAutoLoginEnabled(bool enabled) {
    {
        std::lock_guard l(core_.mutex);
        core_.autoLogin = enabled;
    }
    core_.saveFlags();
}

// Returns true once an attempt has been announced with willAutoLogin(), even if it fails at once;
// the outcome comes through didAutoLogin(). False means that there was nothing to attempt and no
// delegate is told.
bool AccountManager::startAutoLogin() {
    std::string user;
    {
        std::lock_guard l(core_.mutex);
        if (!core_.autoLogin || core_.loggedIn || core_.lastAccount.empty()) return false;
        // Copied under the lock, because the rest of the method works without it.
        user = core_.lastAccount;
    }
    auto token = SecureStore::shared().get(core_.tokenKey(user));
    auto password = SecureStore::shared().get(core_.passwordKey(user));
    // Either credential is enough to go on: a missing token with a stored password still leads to
    // an attempt.
    if ((!token || token->empty()) && (!password || password->empty())) {
        // Nothing left to sign in with: automatic login ends with it.
        setAutoLoginEnabled(false);
        return false;
    }
    std::string why;
    OptionalError localError;
    if (!core_.beginSession(user, token.value_or(""), &why)) localError = Error::make(ErrorCode::StoreFailed, why);
    Value info = localError ? Value() : infoFor(user);
    // Delegates hear willAutoLogin() before didAutoLogin() on the failure path too, and both then
    // carry the store error.
    core_.chatDelegates.notify([info, localError](ChatDelegate& d) { d.willAutoLogin(info, localError); });
    if (localError) {
        core_.chatDelegates.notify([localError](ChatDelegate& d) { d.didAutoLogin(Value(), localError); });
        return true;
    }
    core_.resumeSession(user, token, [this, info, user](const OptionalError& error) {
        // Only a refused authentication ends the session; after other errors the session and the
        // setting stay. The user comparison keeps a late refusal from ending the session of an
        // account that has signed in since.
        if (error && error->is(ErrorCode::AuthenticationFailed) && core_.currentUser() == user) {
            // A real refusal: the session cannot come back, so automatic
            // login ends before anyone hears of the failure.
            core_.endSession();
            setAutoLoginEnabled(false);
        }
        core_.chatDelegates.notify([info, error](ChatDelegate& d) { d.didAutoLogin(error ? Value() : info, error); });
        if (!error) core_.syncOffline();
    });
    return true;
}

// Fills a newly created store from the server, once. Returns false if there is no store, if it
// existed before or was already imported, or if a request fails.
bool AccountManager::importDataToNewDatabase() {
    auto store = core_.currentStore();
    if (!store || store->existedBefore() || store->value("imported").boolValue()) return false;
    // These calls return their responses directly, so this method waits for four answers in turn.
    auto buddies = core_.call("buddyList", Value::object());
    auto blocked = core_.call("blockedList", Value::object());
    auto groups = core_.call("myGroups", Value::object());
    auto options = core_.call("pushOptions", Value::object());
    // Nothing is written unless all four requests succeeded, so a failed import leaves no partial
    // data and can be tried again.
    if (buddies.error || blocked.error || groups.error || options.error) return false;
    store->setValue("buddies", buddies.result["buddies"]);
    store->setValue("blocked", blocked.result["blocked"]);
    store->setValue("groups", groups.result["groups"]);
    store->setValue("pushOptions", options.result["options"]);
    // Set after the data, so the mark is not there before the lists it vouches for.
    store->setValue("imported", true);
    return loadDataFromDatabase();
}

// Reads and converts the stored data without holding the lock, then replaces the lists in core_
// together under one lock, so that other threads do not see a mixture of old and new.
bool AccountManager::loadDataFromDatabase() {
    auto store = core_.currentStore();
    if (!store) return false;
    std::vector<Buddy> buddies;
    // Held in a local variable so that it outlives the loop over its items. Entries that do not
    // convert to a Buddy are skipped.
    Value stored = store->value("buddies");
    for (const auto& item : stored.items())
        if (auto b = Buddy::fromValue(item)) buddies.push_back(*b);
    auto blocked = readStringList(store->value("blocked"));
    auto groups = readGroups(store->value("groups"));
    auto ignored = readStringList(store->value("ignoredGroups"));
    auto options = PushOptions::fromValue(store->value("pushOptions"));
    std::lock_guard l(core_.mutex);
    // The session may have changed during the unlocked reading. The data then belongs to a store
    // that is no longer current and must not end up in another session's lists.
    if (core_.store != store) return false;
    core_.buddies = std::move(buddies);
    core_.blocked = std::move(blocked);
    core_.groups = std::move(groups);
    core_.ignoredGroups = std::move(ignored);
    core_.pushOptions = options;
    return true;
}

bool AccountManager::usesIpAddress() const {
    std::lock_guard l(core_.mutex);
    return core_.useIp;
}

void AccountManager::setUsesIpAddress(bool use) {
    {
        std::lock_guard l(core_.mutex);
        core_.useIp = use;
    }
    core_.saveFlags();
}

bool AccountManager::deletesConversationWhenLeavingGroup() const {
    std::lock_guard l(core_.mutex);
    return core_.deleteConversationOnLeave;
}

void AccountManager::setDeletesConversationWhenLeavingGroup(bool remove) {
    {
        std::lock_guard l(core_.mutex);
        core_.deleteConversationOnLeave = remove;
    }
    core_.saveFlags();
}

PushOptions AccountManager::pushOptions() const {
    std::lock_guard l(core_.mutex);
    return core_.pushOptions;
}

void AccountManager::fetchPushOptions(PushOptionsCompletion completion) {
    core_.callAsync("pushOptions", Value::object(), [this, completion](const Response& r) {
        // Starts from the options already known, so the completion gets usable values along with
        // the error when the request fails.
        PushOptions options = pushOptions();
        if (!r.error) {
            options = PushOptions::fromValue(r.result["options"]);
            {
                std::lock_guard l(core_.mutex);
                core_.pushOptions = options;
            }
            // Cached under the key that loadDataFromDatabase() reads.
            core_.cache("pushOptions", options.toValue());
        }
        if (completion) completion(options, r.error);
    });
}

void AccountManager::updatePushOptions(const PushOptions& options, PushOptionsCompletion completion) {
    core_.callAsync("updatePushOptions", Value::object({{"options", options.toValue()}}), [this, completion](const Response& r) {
        PushOptions now = pushOptions();
        if (!r.error) {
            // What the server returns becomes current, not what was passed in, so a value the
            // server adjusted is kept as adjusted.
            now = PushOptions::fromValue(r.result["options"]);
            {
                std::lock_guard l(core_.mutex);
                core_.pushOptions = now;
            }
            core_.cache("pushOptions", now.toValue());
        }
        OptionalError error = r.error;
        if (completion) completion(now, error);
        core_.chatDelegates.notify([now, error](ChatDelegate& d) { d.didUpdatePushOptions(now, error); });
    });
}

void AccountManager::setPushNickname(const std::string& nickname, Completion completion) {
    // The request sends a whole set of options, so it begins with a copy of the current ones;
    // otherwise changing the nickname would reset the rest.
    PushOptions options = pushOptions();
    options.nickname = nickname;
    updatePushOptions(options, [completion](const PushOptions&, const OptionalError& e) {
        if (completion) completion(e);
    });
}

void AccountManager::bindDeviceToken(const Bytes& token) {
    // There is no completion here: success and failure both reach the application through
    // didBindDeviceToken().
    core_.callAsync("bindDevice", Value::object({{"token", Value::bytes(token)}}), [this](const Response& r) {
        OptionalError error = r.error;
        core_.chatDelegates.notify([error](ChatDelegate& d) { d.didBindDeviceToken(error); });
    });
}

// The result says whether the push was one of the two session events handled here, not whether
// anyone was notified.
bool AccountManager::handlePush(const Push& push) {
    bool other = push.event == "loginFromOtherDevice";
    if (!other && push.event != "removedFromServer") return false;
    // Without a local session the event has nothing to report, but it still counts as handled.
    if (!isLoggedIn()) return true;
    // The server has ended the session; the local one stays until the
    // application logs off, as it does on this notice, so that its log-off
    // also ends automatic login.
    if (other) core_.chatDelegates.notify([](ChatDelegate& d) { d.didLoginFromOtherDevice(); });
    else core_.chatDelegates.notify([](ChatDelegate& d) { d.didRemovedFromServer(); });
    return true;
}

}  // namespace platform::im
