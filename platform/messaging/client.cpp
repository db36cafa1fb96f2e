/*
 * Connects the messaging managers to a server transport and keeps the signed-in account's session.
 * `Client` is a thin handle; the state sits in `ClientCore`, whose `mutex` guards the account
 * name, store and cached lists. Requests leave through `call`, which blocks, or `callAsync`, which
 * answers on the main loop. Pushes come in through `handlePush`, are offered to the managers in
 * turn and are then confirmed to the server. When the connection returns, the session is resumed
 * first and the pushes kept by the server are fetched after that.
 */
#include "platform/messaging/client.h"

#include <chrono>
#include <filesystem>
#include <future>
#include <mutex>

#include "platform/log/log.h"
#include "platform/messaging/account_name.h"
#include "platform/messaging/client_core.h"
#include "platform/messaging/hub_transport.h"
#include "platform/messaging/socket_transport.h"
#include "platform/bundle/settings.h"
#include "platform/store/atomic_file.h"
#include "platform/store/sandbox.h"
#include "platform/store/secure_store.h"

namespace platform::im {

namespace fs = std::filesystem;

// Client

namespace {

// A function-local static is built on first use, so the shared client can be asked for even while
// other statics are being initialised.
std::mutex& sharedMutex() {
    static std::mutex mutex;
    return mutex;
}

// Hands out a reference to the slot itself; hold `sharedMutex()` for as long as it is used.
std::shared_ptr<Client>& sharedSlot() {
    static std::shared_ptr<Client> client;
    return client;
}

}  // namespace

namespace {

// The messaging server named by the settings, else the process's hub.
std::shared_ptr<Transport> defaultTransport() {
    std::string address = Settings::shared().string("messagingServerAddress");
    if (address.empty()) return HubTransport::create(Hub::shared());
    auto parsed = SocketTransport::parseAddress(address);
    if (!parsed) {
        logError("messaging: the messaging server address \"" + address + "\" is not host:port; the in-process hub serves instead");
        return HubTransport::create(Hub::shared());
    }
    return SocketTransport::create(parsed->first, parsed->second);
}

}  // namespace

std::shared_ptr<Client> Client::shared() {
    std::lock_guard lock(sharedMutex());
    auto& client = sharedSlot();
    // Created under the lock, so two threads asking first get the same client. Nothing on the
    // creation path may call `shared()`, which would lock the mutex again.
    if (!client) client = create(defaultTransport());
    return client;
}

void Client::setShared(std::shared_ptr<Client> client) {
    std::lock_guard lock(sharedMutex());
    sharedSlot() = std::move(client);
}

std::shared_ptr<Client> Client::create(std::shared_ptr<Transport> transport, ClientOptions options) {
    if (!transport) return nullptr;
    // Settled before the core exists, because `start()` reads client.json from this folder.
    if (options.storeRoot.empty()) options.storeRoot = defaultStoreRoot();
    auto core = std::make_shared<ClientCore>(std::move(transport), std::move(options));
    // Separate from the constructor because `weak_from_this()` is empty until a `shared_ptr` owns
    // the core.
    core->start();
    return std::shared_ptr<Client>(new Client(std::move(core)));
}

std::string Client::defaultStoreRoot() { return (fs::path(Sandbox::libraryPath()) / "chatstore").string(); }

Client::~Client() {
    // The transport may be held by others and outlive the client, so it is told to stop delivering
    // pushes and connection changes here.
    if (core_) core_->transport->setHandlers(nullptr, nullptr);
}

AccountManager& Client::account() { return core_->account; }
ChatManager& Client::chat() { return core_->chat; }
BuddyManager& Client::buddies() { return core_->buddyManager; }
GroupManager& Client::groups() { return core_->groupManager; }
DeviceManager& Client::device() { return core_->device; }
CallManager& Client::calls() { return core_->calls; }
const std::string& Client::storeRoot() const { return core_->options.storeRoot; }
const std::shared_ptr<Transport>& Client::transport() const { return core_->transport; }
std::string Client::accountFolder(const std::string& account) const { return core_->accountFolder(account); }

// Helpers

Value stringList(const std::vector<std::string>& items) {
    Value v = Value::array();
    for (const auto& s : items) v.push(s);
    return v;
}

std::vector<std::string> readStringList(const Value& value) {
    std::vector<std::string> out;
    for (const auto& item : value.items())
        if (auto s = item.asString(); s && !s->empty()) out.push_back(*s);
    return out;
}

std::vector<Group> readGroups(const Value& list) {
    // Entries that `Group::fromValue` rejects are left out, so one bad entry does not lose the
    // rest of the list.
    std::vector<Group> out;
    for (const auto& item : list.items())
        if (auto g = Group::fromValue(item)) out.push_back(std::move(*g));
    return out;
}

Value groupsValue(const std::vector<Group>& groups) {
    Value v = Value::array();
    for (const auto& g : groups) v.push(g.toValue());
    return v;
}

// ClientCore

ClientCore::ClientCore(std::shared_ptr<Transport> t, ClientOptions o) : options(std::move(o)), transport(std::move(t)) {}

void ClientCore::start() {
    // The core owns the transport, and the transport keeps these handlers. A strong pointer in
    // them would form a cycle and neither would be freed.
    std::weak_ptr<ClientCore> weak = weak_from_this();
    transport->setHandlers(
        [weak](const Push& push) {
            if (auto self = weak.lock()) self->handlePush(push);
        },
        [weak](bool up) {
            if (auto self = weak.lock()) self->handleConnection(up);
        });
    loadFlags();
}

Response ClientCore::call(const std::string& op, Value args) {
    // Shared with the reply callback, because a reply may come after the wait has timed out and
    // this function has returned. The promise can be set once only, so the transport must answer a
    // request at most once.
    auto promise = std::make_shared<std::promise<Response>>();
    auto future = promise->get_future();
    transport->send(Request{op, std::move(args)}, [promise](Response r) { promise->set_value(std::move(r)); });
    // A zero or negative timeout falls back to 10 seconds instead of failing at once.
    auto wait = std::chrono::duration<double>(options.requestTimeout > 0 ? options.requestTimeout : 10.0);
    if (future.wait_for(wait) != std::future_status::ready) return Response::failure(ErrorCode::ServerTimeout);
    return future.get();
}

void ClientCore::callAsync(const std::string& op, Value args, std::function<void(const Response&)> onMainBlock) {
    std::weak_ptr<ClientCore> weak = weak_from_this();
    transport->send(Request{op, std::move(args)}, [weak, onMainBlock](Response r) {
        RunLoop::main().post([weak, onMainBlock, r = std::move(r)] {
            // The core is held while the block runs, so blocks passed by the core's own methods
            // may capture a plain `this`. If the core is gone, the reply is dropped. A null block
            // suits requests whose answer does not matter, such as "confirm".
            auto self = weak.lock();
            if (self && onMainBlock) onMainBlock(r);
        });
    });
}

void ClientCore::onMain(std::function<void()> block) {
    std::weak_ptr<ClientCore> weak = weak_from_this();
    RunLoop::main().post([weak, block = std::move(block)] {
        // The block is skipped when the core was destroyed before the main loop reached it.
        if (auto self = weak.lock()) block();
    });
}

std::string ClientCore::accountFolder(const std::string& user) const {
    // The name becomes one path component, so it is checked before it is joined. With store root
    // /r, the account u1 gives /r/accounts/u1; callers must expect an empty string for a rejected
    // name.
    if (!isValidAccountName(user)) return {};
    return (fs::path(options.storeRoot) / "accounts" / user).string();
}

std::string ClientCore::tokenKey(const std::string& user) const {
    // The secure store is shared by the process, so the store root is part of the key: clients
    // with different roots keep separate sessions for the same account.
    return "messaging.session:" + options.storeRoot + ":" + user;
}

std::string ClientCore::passwordKey(const std::string& user) const {
    return "messaging.password:" + options.storeRoot + ":" + user;
}

void ClientCore::resumeSession(const std::string& user, const std::optional<std::string>& token,
                               std::function<void(const OptionalError&)> done) {
    // The fallback when there is no usable token: logs in with the kept password. Without one,
    // `done` is called directly on the current thread, not later on the main loop.
    auto signInAgain = [this, user, done] {
        auto password = SecureStore::shared().get(passwordKey(user));
        // The account may have been signed out or changed while "resume" was under way; its
        // password must then not open a session again.
        if (!password || password->empty() || currentUser() != user) {
            done(Error::make(ErrorCode::AuthenticationFailed, "The session has ended"));
            return;
        }
        callAsync("login", Value::object({{"username", user}, {"password", *password}}), [this, user, done](const Response& r) {
            // Checked again when the reply arrives. Otherwise a late reply would store a token for
            // an account whose credentials `endSession` has just removed.
            if (!r.error && currentUser() == user) {
                if (!SecureStore::shared().set(tokenKey(user), r.result["token"].stringValue()))
                    logWarning("messaging: the session could not be kept for automatic login");
            }
            done(r.error);
        });
    };
    if (!token || token->empty()) {
        signInAgain();
        return;
    }
    callAsync("resume", Value::object({{"username", user}, {"token", *token}}), [signInAgain, done](const Response& r) {
        // Only an expired session leads to the password. Other errors, such as a timeout, go to
        // `done` as they are and leave the token in place for another try.
        if (r.error && r.error->is(ErrorCode::SessionExpired)) signInAgain();
        else done(r.error);
    });
}

bool ClientCore::beginSession(const std::string& user, const std::string& token, std::string* why,
                              const std::string& password) {
    if (!isValidAccountName(user)) {
        if (why) *why = "invalid account name";
        return false;
    }
    {
        // A new login of the signed-in account keeps its store, so that the
        // conversation objects callers hold stay live.
        std::lock_guard l(mutex);
        // Returns before the caches are cleared and before a second store is opened on the same
        // file; only the credentials that were given are renewed.
        if (loggedIn && username == user && store) {
            lastAccount = user;
            if (!token.empty()) SecureStore::shared().set(tokenKey(user), token);
            if (!password.empty()) SecureStore::shared().set(passwordKey(user), password);
            return true;
        }
    }
    // Opened before any state changes, so a failure leaves the previous session as it was, with
    // the reason in `why`. The disk work also stays outside the lock.
    auto opened = ChatStore::open(accountFolder(user), why);
    if (!opened) return false;
    {
        std::lock_guard l(mutex);
        username = user;
        loggedIn = true;
        // Taken from the transport, since the connection may have come up before the login.
        connection = transport->isConnected() ? ConnectionState::Connected : ConnectionState::Disconnected;
        store = opened;
        // What was cached for the previous account must not show up under the new one.
        conversationCache.clear();
        buddies.clear();
        blocked.clear();
        groups.clear();
        ignoredGroups.clear();
        pushOptions = PushOptions{};
        lastAccount = user;
    }
    // The session stays open when the secure store refuses; only later automatic login suffers.
    if ((!token.empty() && !SecureStore::shared().set(tokenKey(user), token)) ||
        (!password.empty() && !SecureStore::shared().set(passwordKey(user), password)))
        logWarning("messaging: the session could not be kept for automatic login");
    saveFlags();
    return true;
}

void ClientCore::endSession() {
    std::string user;
    {
        std::lock_guard l(mutex);
        // Copied first, because the credential keys below are built from the name. It stays empty
        // when nobody was signed in, and the removal is then skipped. `lastAccount` is kept.
        user = username;
        username.clear();
        loggedIn = false;
        // Releases only the core's reference; a caller still holding the store from
        // `currentStore()` can finish its work with it.
        store.reset();
        conversationCache.clear();
        buddies.clear();
        blocked.clear();
        groups.clear();
        ignoredGroups.clear();
        pushOptions = PushOptions{};
    }
    if (!user.empty()) {
        SecureStore::shared().remove(tokenKey(user));
        SecureStore::shared().remove(passwordKey(user));
    }
}

std::shared_ptr<ChatStore> ClientCore::currentStore() const {
    std::lock_guard l(mutex);
    // Returns a counted copy, null without a session, so the store outlives a sign-out that
    // happens during the caller's work.
    return store;
}

std::string ClientCore::currentUser() const {
    std::lock_guard l(mutex);
    // An empty string stands for no session, which is how `handlePush` and `syncOffline` test for
    // one.
    return loggedIn ? username : std::string();
}

void ClientCore::cache(const char* key, const Value& value) {
    // Goes to the store of whoever is signed in now; without a session the value is dropped.
    if (auto s = currentStore()) s->setValue(key, value);
}

void ClientCore::saveFlags() {
    Value v = Value::object();
    {
        // The flags are copied under the lock and the file is written after its release, so slow
        // disk work does not block other users of the state.
        std::lock_guard l(mutex);
        v.set("autoLogin", autoLogin);
        v.set("useIp", useIp);
        v.set("deleteConversationOnLeave", deleteConversationOnLeave);
        v.set("lastAccount", lastAccount);
    }
    std::error_code ec;
    // The error code is not looked at: if the folder could not be made, the write below fails and
    // gives the warning.
    fs::create_directories(options.storeRoot, ec);
    if (!writeFileAtomically((fs::path(options.storeRoot) / "client.json").string(), v.toJSON(true)))
        logWarning("messaging: the client settings could not be written");
}

void ClientCore::loadFlags() {
    auto text = readFile((fs::path(options.storeRoot) / "client.json").string());
    // A missing or unreadable file is normal on a first start and leaves the flags at their
    // initial values.
    if (!text) return;
    auto v = Value::parseJSON(*text);
    if (!v || !v->isObject()) return;
    std::lock_guard l(mutex);
    autoLogin = (*v)["autoLogin"].boolValue();
    // A key missing from the file leaves the flag as it is, instead of overwriting it with an
    // absent value.
    if (v->contains("useIp")) useIp = (*v)["useIp"].boolValue();
    if (v->contains("deleteConversationOnLeave")) deleteConversationOnLeave = (*v)["deleteConversationOnLeave"].boolValue();
    std::string last = (*v)["lastAccount"].stringValue();
    // The file can be edited from outside, so the name is checked again before it is used.
    lastAccount = isValidAccountName(last) ? last : std::string();
}

void ClientCore::syncOffline() {
    callAsync("sync", Value::object(), [this](const Response& r) {
        if (r.error) {
            logWarning("messaging: offline messages could not be fetched: " + r.error->description);
            return;
        }
        std::vector<std::shared_ptr<Message>> messages, commands;
        // Read before the pushes are handled, so a handler that ends the session does not change
        // whether they count as handled.
        bool session = !currentUser().empty();
        Value seqs = Value::array();
        for (const auto& item : r.result["pushes"].items()) {
            long long seq = item["seq"].integerValue();
            // A missing or negative number becomes 0, meaning nothing to confirm. Cast directly,
            // -1 would turn into a huge unsigned number.
            Push push{item["event"].stringValue(), item["payload"], seq > 0 ? static_cast<std::uint64_t>(seq) : 0};
            // Messages and commands are gathered into the two lists so that delegates hear of them
            // as one batch; other events are dispatched at once, in the server's order.
            if (push.event == "message") chat.handlePush(push, &messages, &commands);
            else dispatchPush(push);
            if (push.seq) seqs.push(static_cast<unsigned long long>(push.seq));
        }
        // One request confirms the whole batch, for example 4, 5 and 7 together. It follows the
        // handling, so pushes cut off midway stay unconfirmed and can be sent again.
        if (session && seqs.count() > 0) callAsync("confirm", Value::object({{"seqs", seqs}}), nullptr);
        if (!messages.empty()) {
            // Delegates get the start, the messages, the end and then the new unread count, in
            // this order; a batch without messages skips all four.
            chatDelegates.notify([](ChatDelegate& d) { d.willReceiveOfflineMessages(); });
            chatDelegates.notify([messages](ChatDelegate& d) { d.didReceiveOfflineMessages(messages); });
            chatDelegates.notify([messages](ChatDelegate& d) { d.didFinishReceivingOfflineMessages(messages); });
            chatDelegates.notify([](ChatDelegate& d) { d.didUnreadMessagesCountChanged(); });
        }
        if (!commands.empty()) {
            chatDelegates.notify([commands](ChatDelegate& d) { d.didReceiveOfflineCommandMessages(commands); });
            chatDelegates.notify([commands](ChatDelegate& d) { d.didFinishReceivingOfflineCommandMessages(commands); });
        }
    });
}

void ClientCore::handlePush(const Push& push) {
    // Only a push handled with a session open is confirmed: the server keeps
    // the others for the account's next login.
    bool session = !currentUser().empty();
    // Handled first and confirmed after, so an interruption between the two leads to a repeat, not
    // a loss. `noteHandledCommand` in the store recognises repeated commands.
    dispatchPush(push);
    if (push.seq && session)
        callAsync("confirm", Value::object({{"seqs", Value::array({static_cast<unsigned long long>(push.seq)})}}), nullptr);
}

void ClientCore::dispatchPush(const Push& push) {
    // The first manager to return true ends the search. The null lists mark a live push, with no
    // batch to gather it into. A push that nobody takes is only logged, yet `handlePush` still
    // confirms it, so it does not come back.
    if (chat.handlePush(push, nullptr, nullptr)) return;
    if (account.handlePush(push)) return;
    if (buddyManager.handlePush(push)) return;
    if (groupManager.handlePush(push)) return;
    if (calls.handlePush(push)) return;
    logDebug("messaging: unhandled push " + push.event);
}

void ClientCore::handleConnection(bool up) {
    bool session;
    {
        std::lock_guard l(mutex);
        connection = up ? ConnectionState::Connected : ConnectionState::Disconnected;
        session = loggedIn;
    }
    ConnectionState state = up ? ConnectionState::Connected : ConnectionState::Disconnected;
    // Notified after the lock is released, since a delegate may well ask the client for its state
    // in return.
    chatDelegates.notify([state](ChatDelegate& d) { d.didConnectionStateChanged(state); });
    // Without a session there is nothing to resume, so a connection change ends with the state
    // notification.
    if (!session) return;
    if (!up) {
        chatDelegates.notify([](ChatDelegate& d) { d.willAutoReconnect(); });
        return;
    }
    std::string user = currentUser();
    resumeSession(user, SecureStore::shared().get(tokenKey(user)), [this, user](const OptionalError& error) {
        // Only a refused login ends the session; after a timeout it stays open for the next
        // reconnection. The name check spares an account that signed in meanwhile. Ending comes
        // before the notification, so delegates already see the signed-out state.
        if (error && error->is(ErrorCode::AuthenticationFailed) && currentUser() == user) endSession();
        chatDelegates.notify([error](ChatDelegate& d) { d.didAutoReconnectFinished(error); });
        // Offline pushes are fetched only once the server has accepted the session again.
        if (!error) syncOffline();
    });
}

void ClientCore::conversationUnreadCountChanged() {
    chatDelegates.notify([](ChatDelegate& d) { d.didUnreadMessagesCountChanged(); });
}

void ClientCore::notifyConversationList() {
    // The list is built once, so each delegate receives the same snapshot.
    auto list = chat.conversations();
    chatDelegates.notify([list](ChatDelegate& d) { d.didUpdateConversationList(list); });
}

}  // namespace platform::im
