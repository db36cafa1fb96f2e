/*
 * An in-process messaging server that holds accounts, sessions, buddies, groups, files, calls and
 * undelivered pushes in one State guarded by mutex_. A request enters through Hub::handle(), which
 * finds the connection, runs one operation on a Context, marks the records it may have changed and
 * commits them to the store if there is one. Operations do not call a client directly: they put
 * pushes in an Outbox, which is delivered after the lock is released. Pushes worth keeping are
 * also queued per account and handed over again by sync until the client confirms them, so they
 * outlive a lost connection. A session can exist without a connection and be resumed with its
 * token.
 */
#include "platform/messaging/hub.h"

#include <algorithm>
#include <thread>

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include "platform/crypto/digest.h"
#include "platform/crypto/hex.h"
#include "platform/crypto/random_bytes.h"
#include "platform/log/log.h"
#include "platform/messaging/account_name.h"
#include "platform/messaging/buddy.h"
#include "platform/messaging/call_session.h"
#include "platform/messaging/hub_store.h"
#include "platform/messaging/message.h"
#include "platform/text/uuid.h"

namespace platform::im {

namespace {

// 64 MiB, which is 67,108,864 bytes. opSend() applies it to each attachment or thumbnail by
// itself, not to the message as a whole.
constexpr size_t kMaxFileBytes = 64u << 20;
// What one sync hands over at most (a frame's worth, well within the
// server's buffers); the rest follows a page at a time as the client confirms.
constexpr size_t kSyncPageBytes = 4u << 20;
// The PBKDF2 rounds of every password hash. The number is not kept with the account, so after a
// change the hashes already stored no longer match their passwords.
constexpr int kHashIterations = 2000;

struct Account {
    Bytes salt;
    Bytes hash;
};
// Connection 0 means that the session is waiting for its client: it still accepts its token
// through resume, and pushes for the account queue up meanwhile.
struct Session {
    Bytes tokenDigest;  // the token itself is only ever with the client
    std::uint64_t connection = 0;
};
// A push kept until the client confirms it; `connection` is the one it is
// on its way to (0 while it waits for the account's next sync).
struct Queued {
    Push push;
    std::uint64_t connection = 0;
    size_t bytes = 0;  // what it counts against the account's budget
};
// What the operation under way changed, for the store.
struct Dirty {
    // Names only. flush() looks each one up when it runs, so several changes to a record become
    // one write, and a name that is no longer found is written as a deletion.
    std::set<std::string> accounts, groups, sessions, droppedQueues;
    std::vector<HubQueuedPush> queued;
    std::vector<std::pair<std::string, std::uint64_t>> confirmed;
    std::vector<std::string> files;
    bool counters = false;
    bool empty() const {
        return accounts.empty() && groups.empty() && sessions.empty() && droppedQueues.empty() && queued.empty() &&
               confirmed.empty() && files.empty() && !counters;
    }
};
// An empty account means that nobody is logged in, either not yet or no longer, for example after
// a login elsewhere took the session.
struct Connection {
    std::weak_ptr<HubLink> link;
    bool up = true;
    std::string account;
    bool confirms = false;  // the link's confirmsPushes(), read once at attach
    // The server's own work in the account's name (Hub::actAs): no session
    // of its own, so the account's sessions stay as they are.
    bool acting = false;
};
// pending is true on the requester's side while the other account has not answered.
struct Relation {
    FollowState follow = FollowState::NotFollowed;
    bool pending = false;
};
struct Application {
    std::string applicant;
    std::string reason;
};
struct GroupRecord {
    Group group;
    std::vector<Application> applications;
};
// An entry exists from the start of a call until it ends; accepted becomes true when the callee
// answers, and frames pass only after that.
struct Call {
    std::string caller;
    std::string callee;
    int type = 0;
    bool accepted = false;
};
// An empty path matches any download; remaining counts the failures still to come.
struct DownloadFailure {
    std::string path;
    int remaining = 0;
};

using Outbox = std::vector<std::pair<std::weak_ptr<HubLink>, Push>>;

// PBKDF2 with HMAC-SHA256 and a 32-byte result. An empty result means failure, which
// registerAccount() refuses and passwordMatches() cannot take for a match, since the sizes differ.
Bytes hashPassword(const std::string& password, const Bytes& salt) {
    Bytes out(32);
    if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt.data(), static_cast<int>(salt.size()),
                          kHashIterations, EVP_sha256(), static_cast<int>(out.size()), out.data()) != 1)
        return {};
    return out;
}

bool passwordMatches(const Account& account, const std::string& password) {
    Bytes hash = hashPassword(password, account.salt);
    // The sizes are compared first because CRYPTO_memcmp reads the same length from both. Its
    // running time does not depend on where the bytes differ, so it tells nothing about how close
    // a guess was.
    return hash.size() == account.hash.size() && CRYPTO_memcmp(hash.data(), account.hash.data(), hash.size()) == 0;
}

std::string text(const Value& args, const char* key) { return args[key].stringValue(); }

// Skips empty strings and repeats and keeps the first of each in order: ["b", "", "a", "b"] gives
// "b", "a". Adding occupants relies on this, as it does not check new names against each other.
std::vector<std::string> textList(const Value& args, const char* key) {
    std::vector<std::string> out;
    for (const auto& item : args[key].items())
        if (auto s = item.asString(); s && !s->empty() && std::find(out.begin(), out.end(), *s) == out.end())
            out.push_back(*s);
    return out;
}

Value listValue(const std::vector<std::string>& items) {
    Value v = Value::array();
    for (const auto& s : items) v.push(s);
    return v;
}

void eraseValue(std::vector<std::string>& items, const std::string& value) {
    items.erase(std::remove(items.begin(), items.end(), value), items.end());
}

bool contains(const std::vector<std::string>& items, const std::string& value) {
    return std::find(items.begin(), items.end(), value) != items.end();
}

}  // namespace

// What the server knows. The methods take no lock themselves, so callers hold Hub::mutex_ around
// them, and a reference into these maps is good only while they do.
struct Hub::State {
    std::map<std::string, Account> accounts;
    std::map<std::string, Session> sessions;
    std::map<std::uint64_t, Connection> connections;
    // Starts at 1 because 0 stands for "no connection" in sessions and queued pushes.
    std::uint64_t nextConnection = 1;
    std::map<std::string, std::deque<Queued>> pending;
    std::map<std::string, size_t> pendingBytes;
    size_t queueBudget = Hub::kDefaultQueueBudget;
    std::map<std::string, std::map<std::string, Relation>> relations;
    std::map<std::string, std::set<std::string>> requests;  // target -> requesters
    std::map<std::string, std::vector<std::string>> blocked;
    std::map<std::string, GroupRecord> groups;
    std::map<std::string, std::set<std::string>> ignoredGroups;
    std::map<std::string, std::set<std::string>> blockedGroups;
    std::map<std::string, PushOptions> pushOptions;
    std::map<std::string, Bytes> files;
    std::map<std::string, Call> calls;
    std::vector<DownloadFailure> failures;
    long long nextGroup = 1;
    std::uint64_t nextSeq = 1;
    int downloads = 0;
    std::shared_ptr<HubStore> store;
    Dirty dirty;
    // The thread whose operations wait for Hub::commitHeld (none when empty).
    std::optional<std::thread::id> holder;

    // The account's live connection, or 0.
    std::uint64_t liveConnection(const std::string& account) const {
        // A session counts as live only if its connection exists, is up and still has its link
        // object. The last test matters when a link was destroyed without a detach.
        auto si = sessions.find(account);
        if (si == sessions.end() || !si->second.connection) return 0;
        auto ci = connections.find(si->second.connection);
        bool live = ci != connections.end() && ci->second.up && !ci->second.link.expired();
        return live ? ci->first : 0;
    }

    // Sends a push to the account's live connection. A kept push is queued
    // as well, until the client confirms it; a push of the moment is sent
    // only when the account is reachable.
    // `archived` is the payload's archive form when the caller has it already.
    void route(Outbox& out, const std::string& account, Push push, bool keep = true, std::string archived = {}) {
        // Pushes to unknown accounts vanish here, so callers may pass a name that no longer
        // exists, such as an inviter who has been removed.
        if (!accounts.count(account)) return;
        std::uint64_t live = liveConnection(account);
        // A push to a link that never confirms is not kept (it would come again at every login).
        if (live && keep) keep = connections[live].confirms;
        if (keep) {
            // Numbers come from one counter shared by all accounts. The client confirms by number,
            // so each kept push needs its own, and the counter is marked for the store so that a
            // restart does not hand one out twice.
            push.seq = nextSeq++;
            dirty.counters = true;
            if (archived.empty()) archived = push.payload.archive();
            size_t bytes = queuedSize(push, archived);
            // With a live connection the entry is marked as on its way there, and the next sync
            // skips it; with none the mark is 0 and the push waits.
            pending[account].push_back(Queued{push, live, bytes});
            pendingBytes[account] += bytes;
            dirty.queued.push_back(HubQueuedPush{account, push, std::move(archived)});
        }
        // Moved last, after the queue and the store record have taken their copies. It only enters
        // the outbox here; the link is called later, without the lock.
        if (live) out.emplace_back(connections[live].link, std::move(push));
    }

    // Event name plus archived payload: "message" with a payload of 100 bytes counts 107. The same
    // sum is used for the budget check, the queue and the restored queues, which keeps the totals
    // comparable.
    static size_t queuedSize(const Push& push, const std::string& archivedPayload) {
        return push.event.size() + archivedPayload.size();
    }

    // True when `bytes` more fit in the account's kept pushes.
    bool hasRoom(const std::string& account, size_t bytes) const {
        // Filling the budget exactly is allowed: with 900 of 1000 used, 100 more bytes fit and 101
        // do not. route() does not ask, so a caller that wants the limit applied checks before it
        // routes.
        auto it = pendingBytes.find(account);
        size_t used = it == pendingBytes.end() ? 0 : it->second;
        return used + bytes <= queueBudget;
    }

    // Every kept push of the account is gone (the account is).
    void dropQueue(const std::string& account) {
        pending.erase(account);
        pendingBytes.erase(account);
        // Queue entries and confirmations not yet written are taken back too; otherwise the next
        // flush would store pushes for a queue it also drops.
        auto& q = dirty.queued;
        q.erase(std::remove_if(q.begin(), q.end(), [&](const HubQueuedPush& p) { return p.account == account; }), q.end());
        auto& c = dirty.confirmed;
        c.erase(std::remove_if(c.begin(), c.end(), [&](const auto& e) { return e.first == account; }), c.end());
        dirty.droppedQueues.insert(account);
    }

    // Kept pushes on their way to `connection` (to any when 0) wait for the
    // account's next sync again.
    void release(const std::string& account, std::uint64_t connection) {
        // Nothing is sent here. Resetting the mark to 0 makes the next sync pick up these pushes
        // again in their old order.
        auto it = pending.find(account);
        if (it == pending.end()) return;
        for (auto& q : it->second)
            if (connection == 0 || q.connection == connection) q.connection = 0;
    }

    bool reachable(const std::string& account) const { return liveConnection(account) != 0; }

    // Everything stored for an account besides its password and queue. restoreAccount() reads the
    // same keys back, so the two change together.
    Value accountData(const std::string& account) const {
        Value relationList = Value::array();
        if (auto it = relations.find(account); it != relations.end())
            for (const auto& [other, rel] : it->second)
                relationList.push(Value::object({{"username", other}, {"follow", static_cast<int>(rel.follow)}, {"pending", rel.pending}}));
        auto names = [](const auto& map, const std::string& key) {
            Value list = Value::array();
            if (auto it = map.find(key); it != map.end())
                for (const auto& name : it->second) list.push(name);
            return list;
        };
        Value data = Value::object({{"relations", relationList},
                                    {"requests", names(requests, account)},
                                    {"blocked", names(blocked, account)},
                                    {"ignoredGroups", names(ignoredGroups, account)},
                                    {"blockedGroups", names(blockedGroups, account)}});
        // Left out when the account never used push options, so that a restore does not create an
        // entry for it.
        if (auto it = pushOptions.find(account); it != pushOptions.end()) data.set("pushOptions", it->second.toValue());
        return data;
    }

    void restoreAccount(const std::string& account, const Value& data) {
        for (const auto& item : data["relations"].items()) {
            std::string other = item["username"].stringValue();
            long long follow = item["follow"].integerValue();
            // Bad entries are skipped one at a time, and the range test keeps the cast below
            // within the four follow states 0 to 3.
            if (other.empty() || follow < 0 || follow > 3) continue;
            relations[account][other] = Relation{static_cast<FollowState>(follow), item["pending"].boolValue()};
        }
        auto names = [](const Value& list) {
            std::vector<std::string> out;
            for (const auto& item : list.items())
                if (auto s = item.asString(); s && !s->empty()) out.push_back(*s);
            return out;
        };
        for (const auto& r : names(data["requests"])) requests[account].insert(r);
        if (auto list = names(data["blocked"]); !list.empty()) blocked[account] = list;
        for (const auto& g : names(data["ignoredGroups"])) ignoredGroups[account].insert(g);
        for (const auto& g : names(data["blockedGroups"])) blockedGroups[account].insert(g);
        if (data.contains("pushOptions")) pushOptions[account] = PushOptions::fromValue(data["pushOptions"]);
    }

    Value groupData(const GroupRecord& rec) const {
        Value apps = Value::array();
        for (const auto& a : rec.applications) apps.push(Value::object({{"applicant", a.applicant}, {"reason", a.reason}}));
        return Value::object({{"group", rec.group.toValue()}, {"applications", apps}});
    }

    // Hands what changed to the store, if there is one, unless this thread
    // holds its commits.
    void commit() {
        // Between holdCommits() and commitHeld() the holding thread's changes gather in dirty, so
        // that several operations can reach the store in one save.
        if (holder && *holder == std::this_thread::get_id()) return;
        flush();
    }

    bool flush() {
        // Without a store there is nobody to write to, but the notes are still cleared, or they
        // would grow for as long as the server runs. This counts as success.
        if (!store || dirty.empty()) {
            dirty = Dirty{};
            return true;
        }
        HubChanges changes;
        for (const auto& name : dirty.accounts) {
            auto it = accounts.find(name);
            // No value means "delete this record". An account still present is written whole, with
            // its salt, hash and data, and not just the field that changed.
            if (it == accounts.end()) changes.accounts[name] = std::nullopt;
            else changes.accounts[name] = HubAccountRecord{it->second.salt, it->second.hash, accountData(name)};
        }
        for (const auto& id : dirty.groups) {
            auto it = groups.find(id);
            changes.groups[id] = it == groups.end() ? std::nullopt : std::optional<Value>(groupData(it->second));
        }
        changes.droppedQueues = std::move(dirty.droppedQueues);
        changes.queued = std::move(dirty.queued);
        changes.confirmed = std::move(dirty.confirmed);
        for (const auto& name : dirty.sessions) {
            auto it = sessions.find(name);
            changes.sessions[name] = it == sessions.end() ? std::nullopt : std::optional<Bytes>(it->second.tokenDigest);
        }
        // File contents are looked up by path here, so dirty does not hold a second copy of them
        // while the operation runs.
        for (const auto& path : dirty.files)
            if (auto it = files.find(path); it != files.end()) changes.files[path] = it->second;
        if (dirty.counters)
            changes.counters = Value::object({{"nextGroup", nextGroup}, {"nextSeq", static_cast<unsigned long long>(nextSeq)}});
        // Cleared before the save, so that whatever its outcome the next operation begins with an
        // empty set of changes.
        dirty = Dirty{};
        if (store->save(changes)) return true;
        logError("messaging hub: the changes could not be kept; they last until the server stops");
        return false;
    }

    void restore(HubSnapshot& snapshot) {
        // Accounts come first because queues and sessions below are taken over only for names
        // found here. One without a valid name, salt or hash could not log in and is left out.
        for (auto& [name, rec] : snapshot.accounts) {
            if (!isValidAccountName(name) || rec.salt.empty() || rec.passwordHash.empty()) continue;
            accounts[name] = Account{rec.salt, rec.passwordHash};
            restoreAccount(name, rec.data);
        }
        for (auto& [id, data] : snapshot.groups) {
            auto g = Group::fromValue(data["group"]);
            // The record must carry the id it is stored under; with two different ids, lookups by
            // key and the id told to clients would disagree.
            if (!g || g->groupId != id) continue;
            GroupRecord rec{*g, {}};
            for (const auto& a : data["applications"].items())
                if (auto who = a["applicant"].asString(); who && !who->empty())
                    rec.applications.push_back({*who, a["reason"].stringValue()});
            groups[id] = std::move(rec);
        }
        for (auto& [name, list] : snapshot.queues) {
            if (!accounts.count(name)) continue;
            auto& q = pending[name];
            for (auto& push : list) {
                // Keeps the counter above every restored push: a queue that ends with 41 makes the
                // next number at least 42, even if the stored counter is missing or behind.
                nextSeq = std::max(nextSeq, push.seq + 1);
                size_t bytes = queuedSize(push, push.payload.archive());
                pendingBytes[name] += bytes;
                // No connection exists yet, so each restored push waits for the account's first
                // sync.
                q.push_back(Queued{std::move(push), 0, bytes});
            }
        }
        files = std::move(snapshot.files);
        // Sessions come back without a connection. A client that still has its token can resume
        // after a restart without its password.
        for (auto& [name, digest] : snapshot.sessions)
            if (accounts.count(name) && !digest.empty()) sessions[name] = Session{std::move(digest), 0};
        nextGroup = std::max<long long>(nextGroup, snapshot.counters["nextGroup"].integerValue());
        long long seq = snapshot.counters["nextSeq"].integerValue();
        if (seq > 0) nextSeq = std::max<std::uint64_t>(nextSeq, static_cast<std::uint64_t>(seq));
    }

    // The group as one user may see it: bans are for the owner alone, and the push and blocked
    // flags come from that user's own sets, not from the stored record. Anything sent to a client
    // should pass through here.
    Group view(const std::string& user, const Group& g) const {
        Group v = g;
        if (user != g.owner) v.bans.clear();
        auto ig = ignoredGroups.find(user);
        v.isPushNotificationEnabled = !(ig != ignoredGroups.end() && ig->second.count(g.groupId));
        auto bg = blockedGroups.find(user);
        v.isBlocked = bg != blockedGroups.end() && bg->second.count(g.groupId);
        return v;
    }

    // Ends the account's calls and tells only the other party, since the account itself is going
    // away or unreachable. These pushes are not kept: news of a call is of no use at a later
    // login.
    void endCallsOf(Outbox& out, const std::string& account) {
        for (auto it = calls.begin(); it != calls.end();) {
            if (it->second.caller != account && it->second.callee != account) {
                ++it;
                continue;
            }
            Value p = Value::object({{"sessionId", it->first}, {"state", 0}, {"reason", static_cast<int>(CallEndReason::Failure)}});
            // The push uses the call's names and id, so it is routed before the entry is erased.
            route(out, it->second.caller == account ? it->second.callee : it->second.caller, Push{"callState", p}, false);
            it = calls.erase(it);
        }
    }

    // Finds unanswered calls as well, so a phone that is still ringing already counts as busy.
    // Empty means that the account has none.
    std::string activeCallOf(const std::string& account) const {
        for (const auto& [id, c] : calls)
            if (c.caller == account || c.callee == account) return id;
        return {};
    }

    void removeFromGroup(Outbox& out, GroupRecord& rec, const std::string& account, GroupLeaveReason reason) {
        // Removal comes before view(), so the group sent to the removed account no longer lists
        // it.
        eraseValue(rec.group.occupants, account);
        // Someone who left by their own request learns it from the response; a push is needed only
        // when another account caused it.
        if (reason != GroupLeaveReason::UserLeft)
            route(out, account, Push{"leftGroup", Value::object({{"group", view(account, rec.group).toValue()},
                                                                  {"reason", static_cast<int>(reason)}})});
    }

    // Each occupant gets a separate view because flags and bans differ by user. The exception is
    // normally the caller, whose response already holds the group. The pushes are kept, so
    // occupants who are offline catch up later.
    void announceUpdate(Outbox& out, const GroupRecord& rec, const std::string& except) {
        for (const auto& o : rec.group.occupants)
            if (o != except) route(out, o, Push{"groupUpdated", Value::object({{"group", view(o, rec.group).toValue()}})});
    }
};

Hub::Hub() : state_(std::make_unique<State>()) {}
Hub::~Hub() = default;

std::shared_ptr<Hub> Hub::create() { return std::shared_ptr<Hub>(new Hub()); }

std::shared_ptr<Hub> Hub::create(std::shared_ptr<HubStore> store, std::string* error) {
    if (!store) return create();
    HubSnapshot snapshot;
    // A store that cannot be read gives no hub at all. Starting empty instead would let the first
    // commits write over what the store still holds.
    if (!store->load(snapshot, error)) return nullptr;
    auto hub = create();
    hub->state_->restore(snapshot);
    // Attached after the restore, so nothing is saved while the state is still being filled.
    hub->state_->store = std::move(store);
    return hub;
}

std::shared_ptr<Hub> Hub::shared() {
    // Created on first use, which C++ guarantees to happen once even with several threads. It has
    // no store, so its contents end with the process.
    static std::shared_ptr<Hub> hub = create();
    return hub;
}

namespace {

// Called after mutex_ is released, so a link may call back into the hub from deliverPush(). A link
// that has gone is skipped; if the push was kept, it is still in the account's queue.
void deliver(Outbox& out) {
    for (auto& [weak, push] : out)
        if (auto link = weak.lock()) link->deliverPush(push);
}

}  // namespace

OptionalError Hub::registerAccount(const std::string& username, const std::string& password) {
    if (!isValidAccountName(username)) return Error::make(ErrorCode::InvalidAccountName);
    if (password.empty()) return Error::make(ErrorCode::InvalidArgument, "An empty password is not allowed");
    auto salt = randomBytes(16);
    if (!salt) return Error::make(ErrorCode::InvalidArgument, "No random source");
    // Hashing is slow on purpose, so it is done before the lock and other clients need not wait
    // for it.
    Bytes hash = hashPassword(password, *salt);
    if (hash.empty()) return Error::make(ErrorCode::InvalidArgument, "Password hashing failed");
    std::lock_guard l(mutex_);
    // Checked under the same lock as the insertion: of two simultaneous registrations of a name,
    // the second to get here receives AccountExists.
    if (state_->accounts.count(username)) return Error::make(ErrorCode::AccountExists);
    state_->accounts[username] = Account{std::move(*salt), std::move(hash)};
    state_->dirty.accounts.insert(username);
    state_->commit();
    return std::nullopt;
}

bool Hub::removeAccount(const std::string& username) {
    Outbox out;
    {
        std::lock_guard l(mutex_);
        auto& s = *state_;
        if (!s.accounts.count(username)) return false;
        // Relations to the account are everywhere: keep every record anew.
        for (const auto& [name, a] : s.accounts) s.dirty.accounts.insert(name);
        for (const auto& [id, g] : s.groups) s.dirty.groups.insert(id);
        s.dirty.sessions.insert(username);
        if (auto si = s.sessions.find(username); si != s.sessions.end()) {
            auto ci = s.connections.find(si->second.connection);
            if (ci != s.connections.end() && ci->second.up) {
                // Put into the outbox directly and not through route(), which would keep a copy in
                // a queue that is about to be dropped.
                out.emplace_back(ci->second.link, Push{"removedFromServer", Value::object()});
                ci->second.account.clear();
            }
            s.sessions.erase(si);
        }
        // Owned groups go; in the others the account just leaves.
        for (auto it = s.groups.begin(); it != s.groups.end();) {
            auto& rec = it->second;
            if (rec.group.owner == username) {
                for (const auto& o : rec.group.occupants)
                    if (o != username)
                        s.route(out, o, Push{"leftGroup", Value::object({{"group", s.view(o, rec.group).toValue()},
                                                                          {"reason", static_cast<int>(GroupLeaveReason::Destroyed)}})});
                it = s.groups.erase(it);
                continue;
            }
            if (rec.group.hasOccupant(username)) {
                eraseValue(rec.group.occupants, username);
                s.announceUpdate(out, rec, username);
            }
            ++it;
        }
        // Other accounts' records about this one are cleaned first, then its own. Leftovers would
        // attach themselves to a new account registered later under the same name.
        for (auto& [other, rel] : s.relations) rel.erase(username);
        for (auto& [target, reqs] : s.requests) reqs.erase(username);
        for (auto& [owner, list] : s.blocked) eraseValue(list, username);
        s.relations.erase(username);
        s.requests.erase(username);
        s.blocked.erase(username);
        s.dropQueue(username);
        s.pushOptions.erase(username);
        s.ignoredGroups.erase(username);
        s.blockedGroups.erase(username);
        s.accounts.erase(username);
        s.commit();
    }
    deliver(out);
    return true;
}

bool Hub::hasAccount(const std::string& username) const {
    std::lock_guard l(mutex_);
    return state_->accounts.count(username) > 0;
}

bool Hub::checkPassword(const std::string& username, const std::string& password) const {
    Account account;
    {
        std::lock_guard l(mutex_);
        auto it = state_->accounts.find(username);
        if (it == state_->accounts.end()) return false;
        // Copied out so that the slow hashing runs without the lock; a removal in the meantime
        // does not disturb the copy.
        account = it->second;
    }
    return passwordMatches(account, password);
}

std::vector<std::string> Hub::accounts() const {
    std::lock_guard l(mutex_);
    std::vector<std::string> out;
    for (const auto& [name, a] : state_->accounts) out.push_back(name);
    return out;
}

// Switches the account's connection off or on while it stays attached and logged in, which lets
// network loss be simulated. False means that the account has no connected session; asking for the
// current state does nothing and succeeds.
bool Hub::setConnectionState(const std::string& username, bool up) {
    std::shared_ptr<HubLink> link;
    Outbox out;
    {
        std::lock_guard l(mutex_);
        auto si = state_->sessions.find(username);
        if (si == state_->sessions.end() || !si->second.connection) return false;
        auto ci = state_->connections.find(si->second.connection);
        if (ci == state_->connections.end()) return false;
        if (ci->second.up == up) return true;
        ci->second.up = up;
        // The strong reference keeps the link alive until linkStateChanged() is called below,
        // which has to happen without the lock.
        link = ci->second.link.lock();
        if (!up) state_->endCallsOf(out, username);
    }
    deliver(out);
    if (link) link->linkStateChanged(up);
    return true;
}

bool Hub::dropConnection(const std::string& username) { return setConnectionState(username, false); }
bool Hub::restoreConnection(const std::string& username) { return setConnectionState(username, true); }

bool Hub::isOnline(const std::string& username) const {
    std::lock_guard l(mutex_);
    return state_->reachable(username);
}

// Sends a push as if an operation had caused it: it is kept, numbered and stored like the others,
// and waits if the account is offline.
bool Hub::inject(const std::string& username, Push push) {
    Outbox out;
    {
        std::lock_guard l(mutex_);
        if (!state_->accounts.count(username)) return false;
        state_->route(out, username, std::move(push));
        state_->commit();
    }
    deliver(out);
    return true;
}

// Makes the next count downloads of this path fail, or of any path when it is empty. A count of
// zero or less is ignored.
void Hub::failDownloads(const std::string& remotePath, int count) {
    std::lock_guard l(mutex_);
    if (count > 0) state_->failures.push_back({remotePath, count});
}

int Hub::downloadCount() const {
    std::lock_guard l(mutex_);
    return state_->downloads;
}

size_t Hub::pendingCount(const std::string& username) const {
    std::lock_guard l(mutex_);
    auto it = state_->pending.find(username);
    if (it == state_->pending.end()) return 0;
    // Counts only what waits for a sync. Pushes already on their way but not yet confirmed are
    // still in the queue and are left out.
    return static_cast<size_t>(std::count_if(it->second.begin(), it->second.end(), [](const Queued& q) { return q.connection == 0; }));
}

void Hub::setQueueBudget(size_t bytes) {
    std::lock_guard l(mutex_);
    state_->queueBudget = bytes;
}

// Belongs with a later commitHeld(). The hold applies to the calling thread, so the operations to
// be saved together have to run on this same thread.
void Hub::holdCommits() {
    std::lock_guard l(mutex_);
    state_->holder = std::this_thread::get_id();
}

// Ends the hold and writes what has gathered; false means that the store refused it, which lets
// the caller report a whole batch as not saved.
bool Hub::commitHeld() {
    std::lock_guard l(mutex_);
    state_->holder.reset();
    return state_->flush();
}

std::optional<Group> Hub::group(const std::string& groupId) const {
    std::lock_guard l(mutex_);
    auto it = state_->groups.find(groupId);
    if (it == state_->groups.end()) return std::nullopt;
    return it->second.group;
}

std::uint64_t Hub::attach(std::weak_ptr<HubLink> link) {
    auto locked = link.lock();
    // Asked before the lock because it runs the link's own code. A link that is already gone
    // counts as one that does not confirm, so pushes sent to it are not kept.
    bool confirms = locked && locked->confirmsPushes();
    locked.reset();  // never the link's last end under the lock
    std::lock_guard l(mutex_);
    std::uint64_t id = state_->nextConnection++;
    state_->connections[id] = Connection{std::move(link), true, {}, confirms};
    return id;
}

void Hub::detach(std::uint64_t connection) {
    Outbox out;
    {
        std::lock_guard l(mutex_);
        auto& s = *state_;
        auto ci = s.connections.find(connection);
        if (ci == s.connections.end()) return;
        // The session survives (its pushes queue) until it logs in elsewhere;
        // what was on its way here and not confirmed waits for the next sync.
        const std::string account = ci->second.account;
        bool holdsSession = false;
        // True only if the session still points to this connection. After a login elsewhere the
        // account was cleared here, and for a connection that only acts for the account the
        // session belongs to another; in both cases its calls go on.
        if (auto si = s.sessions.find(account); si != s.sessions.end() && si->second.connection == connection) {
            si->second.connection = 0;
            holdsSession = true;
        }
        s.release(account, connection);
        s.connections.erase(ci);
        // A party that is gone cannot hang up: its calls end here.
        if (holdsSession) s.endCallsOf(out, account);
    }
    deliver(out);
}

// Lets a connection work in an account's name after checking the password, without creating or
// taking over a session. An unknown name and a wrong password give the same error, so the answer
// does not reveal which names exist.
OptionalError Hub::actAs(std::uint64_t connection, const std::string& username, const std::string& password) {
    std::lock_guard l(mutex_);
    auto ci = state_->connections.find(connection);
    if (ci == state_->connections.end()) return Error::make(ErrorCode::ConnectionFailed);
    auto it = state_->accounts.find(username);
    if (it == state_->accounts.end()) return Error::make(ErrorCode::AuthenticationFailed);
    if (!passwordMatches(it->second, password)) return Error::make(ErrorCode::AuthenticationFailed);
    // An acting connection may switch to another account, but a logged-in one may not: its session
    // would still point here while the requests ran under another name.
    if (!ci->second.account.empty() && !ci->second.acting) return Error::make(ErrorCode::InvalidArgument, "The connection holds a session");
    ci->second.account = username;
    ci->second.acting = true;
    return std::nullopt;
}

bool Hub::isConnectionUp(std::uint64_t connection) const {
    std::lock_guard l(mutex_);
    auto ci = state_->connections.find(connection);
    return ci != state_->connections.end() && ci->second.up;
}

namespace {

// What an operation works with. It refers to locked state and to the request, so it must not
// outlive the call. user is a copy, so opLogoff() can clear the connection's account and still use
// the name.
struct Context {
    Hub::State& s;
    Outbox& out;
    std::uint64_t connection;
    std::string user;  // the session's account; empty before login
    const Value& args;
};

// On success rec points into the groups map and stays valid until that group is erased, since a
// std::map does not move its elements. On failure rec is unchanged, so callers return at once.
Response needGroup(Context& c, GroupRecord*& rec) {
    auto it = c.s.groups.find(text(c.args, "groupId"));
    if (it == c.s.groups.end()) return Response::failure(ErrorCode::NotFound, "No such group");
    rec = &it->second;
    return Response::ok();
}

Response groupReply(Context& c, const GroupRecord& rec) {
    return Response::ok(Value::object({{"group", c.s.view(c.user, rec.group).toValue()}}));
}

// Account.

Response startSession(Context& c, const std::string& username) {
    auto& s = c.s;
    auto si = s.sessions.find(username);
    if (si != s.sessions.end() && si->second.connection && si->second.connection != c.connection) {
        auto ci = s.connections.find(si->second.connection);
        if (ci != s.connections.end()) {
            if (ci->second.up) c.out.emplace_back(ci->second.link, Push{"loginFromOtherDevice", Value::object()});
            // The older device stays attached, but with no account its further requests are
            // answered with NotLoggedIn.
            ci->second.account.clear();
        }
    }
    // A connection holds one session at a time.
    auto& conn = s.connections[c.connection];
    // Logging in under another name on the same connection leaves the earlier account's session
    // waiting without a connection, and its unconfirmed pushes go back to waiting.
    if (!conn.account.empty() && conn.account != username) {
        auto old = s.sessions.find(conn.account);
        if (old != s.sessions.end() && old->second.connection == c.connection) old->second.connection = 0;
        s.release(conn.account, c.connection);
    }
    auto random = randomBytes(32);
    if (!random) return Response::failure(ErrorCode::AuthenticationFailed, "No random source");
    std::string token = hexEncode(*random);
    // Only the digest is kept, so the store's contents are no use as a login. Replacing the
    // session makes any earlier token fail, which opResume() reports as a login elsewhere.
    s.sessions[username] = Session{sha256(token), c.connection};
    conn.account = username;
    // Released from all connections: whatever an older device had not confirmed will not be
    // confirmed any more, so the new one gets it with its first sync.
    s.release(username, 0);
    s.dirty.sessions.insert(username);
    return Response::ok(Value::object({{"username", username}, {"token", token}}));
}

Response opLogin(Context& c) {
    std::string username = text(c.args, "username");
    if (!isValidAccountName(username)) return Response::failure(ErrorCode::InvalidAccountName);
    auto it = c.s.accounts.find(username);
    if (it == c.s.accounts.end()) return Response::failure(ErrorCode::AuthenticationFailed);
    if (!passwordMatches(it->second, text(c.args, "password"))) return Response::failure(ErrorCode::AuthenticationFailed);
    return startSession(c, username);
}

Response opResume(Context& c) {
    std::string username = text(c.args, "username");
    std::string token = text(c.args, "token");
    if (!c.s.accounts.count(username)) return Response::failure(ErrorCode::AuthenticationFailed, "No such account");
    auto si = c.s.sessions.find(username);
    // No session at all: it ended on the server's side (or the server lost
    // it), and the client may sign in anew. A session of another token was
    // made by a login elsewhere: that one is final.
    if (si == c.s.sessions.end()) return Response::failure(ErrorCode::SessionExpired);
    Bytes digest = sha256(token);
    // The length test has to precede CRYPTO_memcmp, which reads digest.size() bytes from both
    // sides. An empty token is refused outright.
    if (token.empty() || digest.size() != si->second.tokenDigest.size() ||
        CRYPTO_memcmp(digest.data(), si->second.tokenDigest.data(), digest.size()) != 0)
        return Response::failure(ErrorCode::AuthenticationFailed, "The account signed in elsewhere");
    if (si->second.connection && si->second.connection != c.connection) {
        auto ci = c.s.connections.find(si->second.connection);
        if (ci != c.s.connections.end()) {
            if (ci->second.up) c.out.emplace_back(ci->second.link, Push{"loginFromOtherDevice", Value::object()});
            ci->second.account.clear();
        }
    }
    // The session moves here with the same token, so unlike after a login the client can go on
    // using the one it has, and nothing needs to be stored.
    si->second.connection = c.connection;
    c.s.connections[c.connection].account = username;
    c.s.release(username, 0);
    return Response::ok(Value::object({{"username", username}, {"token", token}}));
}

Response opLogoff(Context& c) {
    auto si = c.s.sessions.find(c.user);
    // With the session gone its token can no longer be resumed. The name is marked as well, and
    // the flush then deletes the stored session.
    if (si != c.s.sessions.end()) c.s.sessions.erase(si);
    c.s.connections[c.connection].account.clear();
    // A push on its way as the client logs off is not lost: it waits for
    // the account's next login.
    c.s.release(c.user, 0);
    c.s.dirty.sessions.insert(c.user);
    return Response::ok();
}

// The next page of kept pushes not on their way yet, now on their way to
// the context's connection (they stay kept until the client confirms them).
template <typename Take>
void nextPage(Context& c, Take take) {
    auto it = c.s.pending.find(c.user);
    if (it == c.s.pending.end()) return;
    size_t bytes = 0;
    for (auto& q : it->second) {
        // Pushes already on their way are passed over, so a second sync before any confirmation
        // continues after the first page and does not repeat it.
        if (q.connection != 0) continue;
        // The first push is taken whatever its size, or one above the page limit would block the
        // queue for good. With waiting pushes of 3, 2 and 1 MiB the page ends after the first, as
        // 3 + 2 exceeds 4; the last is not pulled forward, because that would change the order.
        if (bytes > 0 && bytes + q.bytes > kSyncPageBytes) break;
        bytes += q.bytes;
        q.connection = c.connection;
        take(q.push);
    }
}

// Hands over the first page of the kept pushes that are not on their way.
Response opSync(Context& c) {
    Value pushes = Value::array();
    nextPage(c, [&](const Push& p) {
        // The number travels with each push because confirm refers to it. The entries stay in the
        // queue, so a client that fails before confirming gets them again after its next login.
        pushes.push(Value::object({{"event", p.event}, {"payload", p.payload}, {"seq", static_cast<unsigned long long>(p.seq)}}));
    });
    return Response::ok(Value::object({{"pushes", pushes}}));
}

// Removes the pushes named by the client. Items that are not positive integers and numbers not in
// the queue are ignored, so repeating a confirmation does no harm.
Response opConfirm(Context& c) {
    std::set<std::uint64_t> seqs;
    for (const auto& item : c.args["seqs"].items())
        if (item.type() == Value::Type::Integer && item.integerValue() > 0) seqs.insert(static_cast<std::uint64_t>(item.integerValue()));
    auto it = c.s.pending.find(c.user);
    if (it == c.s.pending.end() || seqs.empty()) return Response::ok();
    auto& q = it->second;
    size_t& bytes = c.s.pendingBytes[c.user];
    q.erase(std::remove_if(q.begin(), q.end(),
                           [&](const Queued& e) {
                               if (!seqs.count(e.push.seq)) return false;
                               c.s.dirty.confirmed.emplace_back(c.user, e.push.seq);
                               // The total is unsigned, and taking off no more than it holds keeps
                               // it from wrapping around to a huge number that would leave no room
                               // for messages.
                               bytes -= std::min(bytes, e.bytes);
                               return true;
                           }),
            q.end());
    if (q.empty()) {
        // Empty entries are removed from both maps together. The reference to the byte count is
        // invalid after this and is not used again.
        c.s.pending.erase(it);
        c.s.pendingBytes.erase(c.user);
    } else if (std::uint64_t live = c.s.liveConnection(c.user); live == c.connection) {
        // What a sync left for later follows, a page per confirmation.
        auto link = c.s.connections[live].link;
        // Sent as ordinary pushes, since the client asked for a confirmation and not for a sync.
        // This happens only on the account's live connection, so an acting connection draws no
        // pages.
        nextPage(c, [&](const Push& p) { c.out.emplace_back(link, p); });
    }
    return Response::ok();
}

// Messages.

Response opSend(Context& c) {
    // Stores the attached files, works out the receivers, checks their budgets and then routes.
    // The sender's name comes from the session, so a client cannot write as someone else.
    auto m = Message::fromValue(c.args["message"]);
    if (!m) return Response::failure(ErrorCode::InvalidArgument, "Malformed message");
    m->setFrom(c.user);
    auto bodies = m->bodies();
    const Value& files = c.args["files"];
    for (size_t i = 0; i < bodies.size(); ++i) {
        // Handles one attachment and returns false only if its data is too large. Keys are made
        // from the body's index, so a second body uses "1.file" and "1.thumbnail". Without data
        // the attachment passes unchanged.
        auto put = [&](const std::shared_ptr<Attachment>& a, const std::string& key) -> bool {
            const Value& data = files[key];
            if (!a || !data.isBytes()) return true;
            if (data.byteData().size() > kMaxFileBytes) return false;
            std::string path = "/files/" + uuidString();
            c.s.files[path] = data.byteData();
            c.s.dirty.files.push_back(path);
            // The path and length enter the message before it is serialized below, so receivers
            // and the sender's response both carry the address to download from.
            a->setRemotePath(path);
            a->setFileLength(static_cast<long long>(data.byteData().size()));
            return true;
        };
        if (!put(bodies[i]->attachment(), std::to_string(i) + ".file") ||
            !put(bodies[i]->thumbnail(), std::to_string(i) + ".thumbnail"))
            return Response::failure(ErrorCode::InvalidArgument, "The file is too large");
    }
    std::vector<std::string> receivers;
    if (m->isGroup()) {
        auto it = c.s.groups.find(m->to());
        if (it == c.s.groups.end()) return Response::failure(ErrorCode::NotFound, "No such group");
        if (!it->second.group.hasOccupant(c.user)) return Response::failure(ErrorCode::NotGroupMember);
        m->setGroupSenderName(c.user);
        for (const auto& o : it->second.group.occupants) {
            if (o == c.user) continue;
            auto bg = c.s.blockedGroups.find(o);
            // A member who blocked the group stays an occupant and is simply left out of the
            // receivers.
            if (bg != c.s.blockedGroups.end() && bg->second.count(m->to())) continue;
            receivers.push_back(o);
        }
    } else {
        if (!c.s.accounts.count(m->to())) return Response::failure(ErrorCode::NotFound, "No such account");
        // Cleared for a direct message, so that a name supplied by the client does not get
        // through.
        m->setGroupSenderName({});
        auto bl = c.s.blocked.find(m->to());
        // A receiver who blocked the sender gets nothing; the sender is not told.
        if (bl == c.s.blocked.end() || !contains(bl->second, c.user)) receivers.push_back(m->to());
    }
    Value wire = m->toValue(false);
    Value payload = Value::object({{"message", wire}});
    // Archived once and reused for every receiver; in a large group this saves one serialization
    // for each member.
    std::string archived = payload.archive();
    // Nothing kept is ever dropped: past a receiver's budget the send is refused instead.
    size_t bytes = Hub::State::queuedSize(Push{"message", {}, 0}, archived);
    // All receivers are checked before the first is served, so a group message reaches everyone or
    // nobody: if the third of three is full, the first two do not get it either.
    for (const auto& r : receivers)
        if (!c.s.hasRoom(r, bytes)) return Response::failure(ErrorCode::ReceiverQueueFull);
    for (const auto& r : receivers) c.s.route(c.out, r, Push{"message", payload}, true, archived);
    return Response::ok(Value::object({{"message", wire}}));
}

Response opAck(Context& c) {
    std::string to = text(c.args, "to");
    std::string id = text(c.args, "messageId");
    if (to.empty() || id.empty()) return Response::failure(ErrorCode::InvalidArgument);
    if (!c.s.accounts.count(to)) return Response::failure(ErrorCode::NotFound, "No such account");
    // A kept push, so a sender who is offline still learns later that the message was read.
    c.s.route(c.out, to, Push{"readAck", Value::object({{"messageId", id}, {"from", c.user}})});
    return Response::ok();
}

Response opDownload(Context& c) {
    std::string path = text(c.args, "path");
    // Counts every attempt, including those that fail below, so that retries can be seen.
    ++c.s.downloads;
    for (auto it = c.s.failures.begin(); it != c.s.failures.end(); ++it) {
        if (it->path.empty() || it->path == path) {
            // With a count of 2 the first failure leaves 1 and the second removes the entry.
            // Erasing ends the loop's iterator, which is why the return follows directly.
            if (--it->remaining <= 0) c.s.failures.erase(it);
            return Response::failure(ErrorCode::DownloadFailed);
        }
    }
    auto f = c.s.files.find(path);
    if (f == c.s.files.end()) return Response::failure(ErrorCode::NotFound, "No such file");
    return Response::ok(Value::object({{"data", Value::bytes(f->second)}}));
}

// Buddies.

Response opBuddyList(Context& c) {
    Value list = Value::array();
    for (const auto& [other, rel] : c.s.relations[c.user])
        list.push(Buddy{other, rel.follow, rel.pending}.toValue());
    return Response::ok(Value::object({{"buddies", list}}));
}

Response opAddBuddy(Context& c) {
    std::string other = text(c.args, "username");
    if (other == c.user) return Response::failure(ErrorCode::InvalidArgument, "Cannot add oneself");
    if (!c.s.accounts.count(other)) return Response::failure(ErrorCode::NotFound, "No such account");
    auto& rel = c.s.relations[c.user][other];
    // Already friends: the relation stays as it is and no new request is sent. Without this the
    // next line would put a finished friendship back to pending.
    if (rel.follow == FollowState::Both) return Response::ok();
    rel = Relation{FollowState::NotFollowed, true};
    // A set, so asking again does not add a second request, though the other side is sent the new
    // message.
    c.s.requests[other].insert(c.user);
    c.s.route(c.out, other, Push{"buddyRequest", Value::object({{"from", c.user}, {"message", text(c.args, "message")}})});
    return Response::ok();
}

Response opAnswerBuddy(Context& c, bool accept) {
    std::string requester = text(c.args, "username");
    auto& reqs = c.s.requests[c.user];
    // An answer needs an open request, which is used up here; nobody can make a friendship by
    // accepting one that was never asked for.
    if (!reqs.count(requester)) return Response::failure(ErrorCode::NotFound, "No such friend request");
    reqs.erase(requester);
    if (accept) {
        c.s.relations[c.user][requester] = Relation{FollowState::Both, false};
        c.s.relations[requester][c.user] = Relation{FollowState::Both, false};
        c.s.route(c.out, requester, Push{"buddyAccepted", Value::object({{"by", c.user}})});
    } else {
        auto& rel = c.s.relations[requester];
        // Declining removes only a relation that is still pending. If two accounts asked each
        // other and one has accepted, both are friends already, and declining the leftover request
        // leaves the friendship alone.
        if (auto it = rel.find(c.user); it != rel.end() && it->second.pending) rel.erase(it);
        c.s.route(c.out, requester, Push{"buddyRejected", Value::object({{"by", c.user}, {"reason", text(c.args, "reason")}})});
    }
    return Response::ok();
}

Response opRemoveBuddy(Context& c) {
    std::string other = text(c.args, "username");
    // Both directions are deleted, but the other account is told only if the caller had an entry,
    // so repeating the removal sends nothing.
    bool had = c.s.relations[c.user].erase(other) > 0;
    c.s.relations[other].erase(c.user);
    if (had) c.s.route(c.out, other, Push{"removedByBuddy", Value::object({{"by", c.user}})});
    return Response::ok();
}

Response opBlockBuddy(Context& c, bool block) {
    std::string other = text(c.args, "username");
    if (other.empty()) return Response::failure(ErrorCode::InvalidArgument);
    // The name need not belong to an account, and blocking twice leaves one entry. The answer is
    // the full list, so the client can replace its own.
    auto& list = c.s.blocked[c.user];
    if (block && !contains(list, other)) list.push_back(other);
    if (!block) eraseValue(list, other);
    return Response::ok(Value::object({{"blocked", listValue(list)}}));
}

Response opBlockedList(Context& c) { return Response::ok(Value::object({{"blocked", listValue(c.s.blocked[c.user])}})); }

// Groups.

Response opCreateGroup(Context& c) {
    GroupRecord rec;
    Group& g = rec.group;
    // The first group gets 10000000000001. The counter is stored so that ids are not used again
    // after a restart; a refusal below still uses up its number.
    g.groupId = std::to_string(10000000000000LL + c.s.nextGroup++);
    c.s.dirty.counters = true;
    g.subject = text(c.args, "subject");
    g.description = text(c.args, "description");
    g.owner = c.user;
    long long style = c.args["style"].integerValue();
    g.setting.style = (style >= 0 && style <= 3) ? static_cast<GroupStyle>(style) : GroupStyle::PrivateOnlyOwnerInvite;
    g.setting.maxUsers = c.args.contains("maxUsers") ? c.args["maxUsers"].intValue() : 200;
    if (g.setting.maxUsers < 1) return Response::failure(ErrorCode::InvalidArgument, "The member limit must be positive");
    // The owner goes in before the invitees, which keeps the owner first among the occupants.
    g.occupants.push_back(c.user);
    for (const auto& i : textList(c.args, "invitees"))
        if (i != c.user && c.s.accounts.count(i)) g.occupants.push_back(i);
    // The limit includes the owner: with maxUsers 3, two invitees fit and a third gives GroupFull.
    // Nothing has been stored or routed at this point, so a refusal leaves no trace but the used
    // number.
    if (static_cast<int>(g.occupants.size()) > g.setting.maxUsers) return Response::failure(ErrorCode::GroupFull);
    std::string welcome = text(c.args, "welcome");
    for (const auto& o : g.occupants)
        if (o != c.user)
            c.s.route(c.out, o, Push{"groupInvitation", Value::object({{"groupId", g.groupId}, {"inviter", c.user},
                                                                         {"message", welcome}, {"group", c.s.view(o, g).toValue()}})});
    // rec is moved into the map, so g must not be read after this and the reply is made from the
    // stored record.
    auto& stored = c.s.groups[g.groupId] = std::move(rec);
    return groupReply(c, stored);
}

Response opGroupInfo(Context& c) {
    GroupRecord* rec = nullptr;
    if (auto r = needGroup(c, rec); r.error) return r;
    // Public groups can be looked up by anyone; a private one only by its occupants.
    if (!rec->group.isPublic() && !rec->group.hasOccupant(c.user)) return Response::failure(ErrorCode::NotGroupMember);
    Group v = c.s.view(c.user, rec->group);
    // An empty list tells the client that members were not included; its absorb() keeps those it
    // knows.
    if (!c.args["includeMembers"].boolValue()) v.occupants.clear();
    return Response::ok(Value::object({{"group", v.toValue()}}));
}

Response opMyGroups(Context& c) {
    Value list = Value::array();
    for (const auto& [id, rec] : c.s.groups)
        if (rec.group.hasOccupant(c.user)) list.push(c.s.view(c.user, rec.group).toValue());
    return Response::ok(Value::object({{"groups", list}}));
}

Response opPublicGroups(Context& c) {
    Value list = Value::array();
    for (const auto& [id, rec] : c.s.groups)
        if (rec.group.isPublic()) {
            Group v = c.s.view(c.user, rec.group);
            // Occupants are not shown in the public listing, not even to someone who is in the
            // group.
            v.occupants.clear();
            list.push(v.toValue());
        }
    return Response::ok(Value::object({{"groups", list}}));
}

// Like needGroup(), with the added rule that the caller owns the group. A missing group is
// reported before a missing right.
Response ownerOnly(Context& c, GroupRecord*& rec) {
    if (auto r = needGroup(c, rec); r.error) return r;
    if (rec->group.owner != c.user) return Response::failure(ErrorCode::PermissionDenied);
    return Response::ok();
}

Response opChangeGroup(Context& c, bool subject) {
    GroupRecord* rec = nullptr;
    if (auto r = ownerOnly(c, rec); r.error) return r;
    (subject ? rec->group.subject : rec->group.description) = text(c.args, subject ? "subject" : "description");
    // The caller is left out because the response brings the changed group.
    c.s.announceUpdate(c.out, *rec, c.user);
    return groupReply(c, *rec);
}

Response opAddOccupants(Context& c) {
    GroupRecord* rec = nullptr;
    if (auto r = needGroup(c, rec); r.error) return r;
    Group& g = rec->group;
    bool allowed = g.owner == c.user || (g.setting.style == GroupStyle::PrivateMemberCanInvite && g.hasOccupant(c.user));
    if (!allowed) return Response::failure(ErrorCode::PermissionDenied);
    std::vector<std::string> added;
    for (const auto& i : textList(c.args, "occupants"))
        if (c.s.accounts.count(i) && !g.hasOccupant(i) && !contains(g.bans, i)) added.push_back(i);
    // All or nothing: with 198 of 200 places taken, three new names make 201 and none of them is
    // added.
    if (static_cast<int>(g.occupants.size() + added.size()) > g.setting.maxUsers) return Response::failure(ErrorCode::GroupFull);
    // All are added before the first invitation is made, so each invitation shows the complete
    // list, including the others invited with it.
    for (const auto& a : added) g.occupants.push_back(a);
    std::string welcome = text(c.args, "welcome");
    for (const auto& a : added)
        c.s.route(c.out, a, Push{"groupInvitation", Value::object({{"groupId", g.groupId}, {"inviter", c.user},
                                                                     {"message", welcome}, {"group", c.s.view(a, g).toValue()}})});
    // Reaches the new members too, after their invitation, since only the caller is excepted.
    if (!added.empty()) c.s.announceUpdate(c.out, *rec, c.user);
    return groupReply(c, *rec);
}

Response opRemoveOccupants(Context& c, bool ban) {
    GroupRecord* rec = nullptr;
    if (auto r = ownerOnly(c, rec); r.error) return r;
    for (const auto& o : textList(c.args, "occupants")) {
        if (o == rec->group.owner) continue;
        // A ban can name an account that is not in the group, which keeps it from joining,
        // applying or being added later. The owner is skipped above and so can be neither banned
        // nor removed.
        if (ban && !contains(rec->group.bans, o)) rec->group.bans.push_back(o);
        // Tested after the ban is recorded, so an outsider is banned without getting a leftGroup
        // push.
        if (rec->group.hasOccupant(o)) c.s.removeFromGroup(c.out, *rec, o, GroupLeaveReason::BeRemoved);
    }
    c.s.announceUpdate(c.out, *rec, c.user);
    return groupReply(c, *rec);
}

Response opUnblockOccupants(Context& c) {
    GroupRecord* rec = nullptr;
    if (auto r = ownerOnly(c, rec); r.error) return r;
    // Lifts the ban without bringing the account back. The other occupants are not informed,
    // because view() hides bans from them.
    for (const auto& o : textList(c.args, "occupants")) eraseValue(rec->group.bans, o);
    return groupReply(c, *rec);
}

Response opGroupBans(Context& c) {
    GroupRecord* rec = nullptr;
    if (auto r = ownerOnly(c, rec); r.error) return r;
    return Response::ok(Value::object({{"bans", listValue(rec->group.bans)}, {"group", c.s.view(c.user, rec->group).toValue()}}));
}

Response opLeaveGroup(Context& c) {
    GroupRecord* rec = nullptr;
    if (auto r = needGroup(c, rec); r.error) return r;
    // A group has to keep an owner, so the owner cannot simply leave.
    if (rec->group.owner == c.user) return Response::failure(ErrorCode::PermissionDenied, "The owner destroys the group instead");
    if (!rec->group.hasOccupant(c.user)) return Response::failure(ErrorCode::NotGroupMember);
    // Done before the announcement, so the remaining occupants get a list without the one who
    // left.
    c.s.removeFromGroup(c.out, *rec, c.user, GroupLeaveReason::UserLeft);
    c.s.announceUpdate(c.out, *rec, c.user);
    Value reply = Value::object({{"group", c.s.view(c.user, rec->group).toValue()}, {"reason", static_cast<int>(GroupLeaveReason::UserLeft)}});
    return Response::ok(reply);
}

Response opDestroyGroup(Context& c) {
    GroupRecord* rec = nullptr;
    if (auto r = ownerOnly(c, rec); r.error) return r;
    // A copy, because the record is erased below while the pushes and the reply still need the
    // group. The occupants are left in it, so each receiver is still listed in its own farewell
    // push.
    Group g = rec->group;
    for (const auto& o : g.occupants)
        if (o != c.user)
            c.s.route(c.out, o, Push{"leftGroup", Value::object({{"group", c.s.view(o, g).toValue()},
                                                                  {"reason", static_cast<int>(GroupLeaveReason::Destroyed)}})});
    Value reply = Value::object({{"group", c.s.view(c.user, g).toValue()}, {"reason", static_cast<int>(GroupLeaveReason::Destroyed)}});
    c.s.groups.erase(g.groupId);
    return Response::ok(reply);
}

Response opJoinPublic(Context& c) {
    GroupRecord* rec = nullptr;
    if (auto r = needGroup(c, rec); r.error) return r;
    Group& g = rec->group;
    if (g.setting.style != GroupStyle::PublicOpenJoin)
        return Response::failure(ErrorCode::PermissionDenied, "The group is not open to join");
    if (g.hasOccupant(c.user)) return Response::failure(ErrorCode::AlreadyMember);
    if (contains(g.bans, c.user)) return Response::failure(ErrorCode::PermissionDenied, "Banned from the group");
    // The comparison is >= because one more is about to be added: at 200 of 200 the next one is
    // refused.
    if (static_cast<int>(g.occupants.size()) >= g.setting.maxUsers) return Response::failure(ErrorCode::GroupFull);
    g.occupants.push_back(c.user);
    c.s.announceUpdate(c.out, *rec, c.user);
    return groupReply(c, *rec);
}

Response opApplyJoin(Context& c) {
    GroupRecord* rec = nullptr;
    if (auto r = needGroup(c, rec); r.error) return r;
    Group& g = rec->group;
    if (g.setting.style != GroupStyle::PublicJoinNeedApproval)
        return Response::failure(ErrorCode::PermissionDenied, "The group takes no applications");
    if (g.hasOccupant(c.user)) return Response::failure(ErrorCode::AlreadyMember);
    if (contains(g.bans, c.user)) return Response::failure(ErrorCode::PermissionDenied, "Banned from the group");
    std::string reason = text(c.args, "message");
    auto& apps = rec->applications;
    // An earlier application by the same account is replaced, so the owner has one open
    // application for each applicant, with the latest reason.
    apps.erase(std::remove_if(apps.begin(), apps.end(), [&](const Application& a) { return a.applicant == c.user; }), apps.end());
    apps.push_back({c.user, reason});
    c.s.route(c.out, g.owner, Push{"joinApplication", Value::object({{"groupId", g.groupId}, {"groupName", g.subject},
                                                                       {"applicant", c.user}, {"reason", reason}})});
    // The applicant is not an occupant yet; the reply only shows the group as it stands.
    return groupReply(c, *rec);
}

Response opAnswerApplication(Context& c, bool accept) {
    GroupRecord* rec = nullptr;
    if (auto r = ownerOnly(c, rec); r.error) return r;
    std::string applicant = text(c.args, "applicant");
    auto& apps = rec->applications;
    auto it = std::find_if(apps.begin(), apps.end(), [&](const Application& a) { return a.applicant == applicant; });
    if (it == apps.end()) return Response::failure(ErrorCode::NotFound, "No such application");
    Group& g = rec->group;
    if (accept) {
        // Tested before the application is erased, so after GroupFull it stays open and can be
        // accepted once there is room.
        if (static_cast<int>(g.occupants.size()) >= g.setting.maxUsers) return Response::failure(ErrorCode::GroupFull);
        apps.erase(it);
        // The applicant may have been added by invitation in the meantime; the check avoids a
        // second entry.
        if (!g.hasOccupant(applicant)) g.occupants.push_back(applicant);
        c.s.route(c.out, applicant, Push{"joinAccepted", Value::object({{"groupId", g.groupId}, {"groupName", g.subject},
                                                                          {"group", c.s.view(applicant, g).toValue()}})});
        // The applicant is excepted because joinAccepted already brings the same group; the
        // caller, who is the owner, does receive this update.
        c.s.announceUpdate(c.out, *rec, applicant);
    } else {
        apps.erase(it);
        c.s.route(c.out, applicant, Push{"joinRefused", Value::object({{"groupId", g.groupId}, {"groupName", g.subject},
                                                                         {"reason", text(c.args, "reason")}})});
    }
    return groupReply(c, *rec);
}

Response opDeclineInvitation(Context& c) {
    GroupRecord* rec = nullptr;
    if (auto r = needGroup(c, rec); r.error) return r;
    // An invitation is not recorded separately: the invited account is simply an occupant, so that
    // is what is tested, and declining removes it.
    if (!rec->group.hasOccupant(c.user) || rec->group.owner == c.user) return Response::failure(ErrorCode::NotGroupMember);
    c.s.removeFromGroup(c.out, *rec, c.user, GroupLeaveReason::UserLeft);
    std::string inviter = text(c.args, "inviter");
    // The client names the inviter; if it does not, the owner is told.
    if (inviter.empty()) inviter = rec->group.owner;
    c.s.route(c.out, inviter, Push{"invitationDeclined", Value::object({{"groupId", rec->group.groupId}, {"invitee", c.user},
                                                                          {"reason", text(c.args, "reason")}})});
    return Response::ok();
}

Response opIgnoreGroup(Context& c) {
    GroupRecord* rec = nullptr;
    if (auto r = needGroup(c, rec); r.error) return r;
    // Only the flag in view() depends on this set: messages still arrive. Unlike blocking, it does
    // not ask for membership.
    auto& set = c.s.ignoredGroups[c.user];
    if (c.args["ignore"].boolValue()) set.insert(rec->group.groupId);
    else set.erase(rec->group.groupId);
    // The whole set is returned and not just the change, in the sorted order of a std::set, so the
    // client can replace its list.
    Value list = Value::array();
    for (const auto& id : set) list.push(id);
    return Response::ok(Value::object({{"ignored", list}}));
}

Response opBlockGroup(Context& c, bool block) {
    GroupRecord* rec = nullptr;
    if (auto r = needGroup(c, rec); r.error) return r;
    if (!rec->group.hasOccupant(c.user)) return Response::failure(ErrorCode::NotGroupMember);
    if (rec->group.owner == c.user) return Response::failure(ErrorCode::PermissionDenied, "The owner cannot block the group");
    // opSend() consults this set and passes the member over; the member still receives
    // groupUpdated pushes.
    auto& set = c.s.blockedGroups[c.user];
    if (block) set.insert(rec->group.groupId);
    else set.erase(rec->group.groupId);
    return groupReply(c, *rec);
}

// Push options.

Response opPushOptions(Context& c, bool update) {
    // The first access creates an entry with default options, so reading works for an account that
    // never set any.
    auto& options = c.s.pushOptions[c.user];
    if (update) options = PushOptions::fromValue(c.args["options"]);
    return Response::ok(Value::object({{"options", options.toValue()}}));
}

// Calls.

Response opCallStart(Context& c) {
    // The callee must exist, be someone else and be online, since a call is not kept for later.
    // The caller may have no other call, not even one still ringing.
    std::string callee = text(c.args, "to");
    if (callee == c.user || !c.s.accounts.count(callee)) return Response::failure(ErrorCode::CallPeerUnavailable);
    if (!c.s.activeCallOf(c.user).empty()) return Response::failure(ErrorCode::CallFailed, "A call is already in progress");
    if (!c.s.reachable(callee)) return Response::failure(ErrorCode::CallPeerUnavailable);
    std::string id = uuidString();
    int type = c.args["type"].intValue() == 1 ? 1 : 0;
    // A busy callee is not disturbed: the caller gets an id as usual and a callState push that
    // ends it, and no call is recorded. Answering or ending that id therefore gives NotFound.
    if (!c.s.activeCallOf(callee).empty()) {
        c.s.route(c.out, c.user, Push{"callState", Value::object({{"sessionId", id}, {"state", 0},
                                                                     {"reason", static_cast<int>(5)}})}, false);
        return Response::ok(Value::object({{"sessionId", id}}));
    }
    c.s.calls[id] = Call{c.user, callee, type, false};
    // Sent without being kept: after a lost connection an old ringing notice would refer to a call
    // that is already over.
    c.s.route(c.out, callee, Push{"callIncoming", Value::object({{"sessionId", id}, {"from", c.user}, {"type", type}})}, false);
    return Response::ok(Value::object({{"sessionId", id}}));
}

Response opCallAnswer(Context& c) {
    auto it = c.s.calls.find(text(c.args, "sessionId"));
    if (it == c.s.calls.end() || it->second.callee != c.user) return Response::failure(ErrorCode::NotFound, "No such call");
    // Only the callee can set this. Both sides get the same push, so each can switch to the
    // running call.
    it->second.accepted = true;
    Value p = Value::object({{"sessionId", it->first}, {"state", 6}, {"reason", 0}});
    c.s.route(c.out, it->second.caller, Push{"callState", p}, false);
    c.s.route(c.out, it->second.callee, Push{"callState", p}, false);
    return Response::ok();
}

Response opCallEnd(Context& c) {
    auto it = c.s.calls.find(text(c.args, "sessionId"));
    if (it == c.s.calls.end() || (it->second.caller != c.user && it->second.callee != c.user))
        return Response::failure(ErrorCode::NotFound, "No such call");
    int reason = c.args["reason"].intValue();
    // Reasons outside 0 to 5 are sent on as 0, so the other client does not get a number beyond
    // that range.
    if (reason < 0 || reason > 5) reason = 0;
    Value p = Value::object({{"sessionId", it->first}, {"state", 0}, {"reason", reason}});
    // Both parties are told, the one who hung up included. The entry is erased last because the
    // pushes take their receivers from it.
    c.s.route(c.out, it->second.caller, Push{"callState", p}, false);
    c.s.route(c.out, it->second.callee, Push{"callState", p}, false);
    c.s.calls.erase(it);
    return Response::ok();
}

Response opCallFrame(Context& c) {
    auto it = c.s.calls.find(text(c.args, "sessionId"));
    if (it == c.s.calls.end() || !it->second.accepted) return Response::failure(ErrorCode::NotFound, "No call in progress");
    if (it->second.caller != c.user && it->second.callee != c.user) return Response::failure(ErrorCode::NotFound);
    // The peer is whichever party did not send the frame. The frame is passed on unchanged and not
    // kept: if the peer cannot be reached it is simply lost.
    const std::string& peer = it->second.caller == c.user ? it->second.callee : it->second.caller;
    c.s.route(c.out, peer, Push{"callFrame", Value::object({{"sessionId", it->first}, {"width", c.args["width"]},
                                                              {"height", c.args["height"]}, {"data", c.args["data"]}})}, false);
    return Response::ok();
}

// What only a client's own session does.
const std::set<std::string> kSessionOperations = {"login", "resume", "logoff", "sync", "confirm"};

// Which records an operation may have changed, beyond the pushes it queued.
void markChanged(Hub::State& s, const std::string& op, const std::string& user, const Value& args, const Response& response) {
    // None of these needs an account or group record written. Where they queue or confirm pushes,
    // route() and opConfirm() have noted that themselves.
    static const std::set<std::string> readOnly = {"sync", "confirm", "ack", "download", "bindDevice", "buddyList",
                                                   "blockedList", "groupInfo", "myGroups", "publicGroups", "groupBans",
                                                   "pushOptions", "callStart", "callAnswer", "callEnd", "callFrame"};
    if (readOnly.count(op)) return;
    if (op == "login" || op == "resume" || op == "logoff") {
        // The two names may differ, or one may be empty: before a login user is empty and the name
        // comes from the arguments.
        for (const auto& name : {user, args["username"].stringValue()})
            if (!name.empty()) s.dirty.sessions.insert(name);
        return;
    }
    // Marked even if the operation failed. The flush writes the current state, so an unneeded mark
    // costs a write but cannot store anything wrong.
    if (!user.empty()) s.dirty.accounts.insert(user);
    // The other side of a buddy operation.
    if (auto other = args["username"].stringValue(); s.accounts.count(other)) s.dirty.accounts.insert(other);
    if (auto id = args["groupId"].stringValue(); !id.empty()) s.dirty.groups.insert(id);
    // A new group's id is not in the request, so it is taken from the response. For a destroyed
    // group the id in the request is enough: the record is missing by then, and the flush deletes
    // it.
    if (auto id = response.result["group"]["groupId"].stringValue(); !id.empty()) s.dirty.groups.insert(id);
}

}  // namespace

Response Hub::handle(std::uint64_t connection, const Request& request) {
    // Handled before the lock because registerAccount() takes it itself. No login is needed, only
    // a connection that is up.
    if (request.op == "register") {
        if (!isConnectionUp(connection)) return Response::failure(ErrorCode::ConnectionFailed);
        auto e = registerAccount(text(request.args, "username"), text(request.args, "password"));
        return e ? Response::failure(*e) : Response::ok();
    }
    Outbox out;
    Response response;
    {
        std::lock_guard l(mutex_);
        auto ci = state_->connections.find(connection);
        if (ci == state_->connections.end() || !ci->second.up) return Response::failure(ErrorCode::ConnectionFailed);
        const std::string& op = request.op;
        // The account is read once, as it was when the request came in, so the operation and
        // markChanged() agree on who asked even after a login or logoff has changed it.
        Context c{*state_, out, connection, ci->second.account, request.args};
        // The order of these tests matters: acting connections are turned away first, login and
        // resume work without an account, and everything after the check for an empty user can
        // rely on one.
        if (ci->second.acting && kSessionOperations.count(op))
            response = Response::failure(ErrorCode::InvalidArgument, "Not on a connection that acts for an account");
        else if (op == "login") response = opLogin(c);
        else if (op == "resume") response = opResume(c);
        else if (c.user.empty()) response = Response::failure(ErrorCode::NotLoggedIn);
        else if (op == "logoff") response = opLogoff(c);
        else if (op == "sync") response = opSync(c);
        else if (op == "confirm") response = opConfirm(c);
        else if (op == "send") response = opSend(c);
        else if (op == "ack") response = opAck(c);
        else if (op == "download") response = opDownload(c);
        else if (op == "bindDevice") response = Response::ok();
        else if (op == "buddyList") response = opBuddyList(c);
        else if (op == "addBuddy") response = opAddBuddy(c);
        else if (op == "acceptBuddy") response = opAnswerBuddy(c, true);
        else if (op == "declineBuddy") response = opAnswerBuddy(c, false);
        else if (op == "removeBuddy") response = opRemoveBuddy(c);
        else if (op == "blockBuddy") response = opBlockBuddy(c, true);
        else if (op == "unblockBuddy") response = opBlockBuddy(c, false);
        else if (op == "blockedList") response = opBlockedList(c);
        else if (op == "createGroup") response = opCreateGroup(c);
        else if (op == "groupInfo") response = opGroupInfo(c);
        else if (op == "myGroups") response = opMyGroups(c);
        else if (op == "publicGroups") response = opPublicGroups(c);
        else if (op == "changeSubject") response = opChangeGroup(c, true);
        else if (op == "changeDescription") response = opChangeGroup(c, false);
        else if (op == "addOccupants") response = opAddOccupants(c);
        else if (op == "removeOccupants") response = opRemoveOccupants(c, false);
        else if (op == "blockOccupants") response = opRemoveOccupants(c, true);
        else if (op == "unblockOccupants") response = opUnblockOccupants(c);
        else if (op == "groupBans") response = opGroupBans(c);
        else if (op == "leaveGroup") response = opLeaveGroup(c);
        else if (op == "destroyGroup") response = opDestroyGroup(c);
        else if (op == "joinGroup") response = opJoinPublic(c);
        else if (op == "applyJoin") response = opApplyJoin(c);
        else if (op == "acceptApplication") response = opAnswerApplication(c, true);
        else if (op == "declineApplication") response = opAnswerApplication(c, false);
        else if (op == "declineInvitation") response = opDeclineInvitation(c);
        else if (op == "ignoreGroup") response = opIgnoreGroup(c);
        else if (op == "blockGroup") response = opBlockGroup(c, true);
        else if (op == "unblockGroup") response = opBlockGroup(c, false);
        else if (op == "pushOptions") response = opPushOptions(c, false);
        else if (op == "updatePushOptions") response = opPushOptions(c, true);
        else if (op == "callStart") response = opCallStart(c);
        else if (op == "callAnswer") response = opCallAnswer(c);
        else if (op == "callEnd") response = opCallEnd(c);
        else if (op == "callFrame") response = opCallFrame(c);
        else response = Response::failure(ErrorCode::InvalidArgument, "Unknown operation");
        // Runs after the operation because it needs the response, and before the commit that
        // writes the marks.
        markChanged(*state_, op, c.user, request.args, response);
        // Committed before delivery: by the time a client sees a kept push, it has been handed to
        // the store, unless this thread holds its commits.
        state_->commit();
    }
    deliver(out);
    return response;
}

}  // namespace platform::im
