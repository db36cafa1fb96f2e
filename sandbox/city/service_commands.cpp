/*
 * Tells residents' clients about contact data changes by sending command messages through the hub.
 * Each announcement first works out from the database who is concerned, then hands that list and
 * one payload to sendServiceCommand, which signs in as the service account and sends to the
 * accounts one by one. The announcements discard the list of accounts reached, so a missing hub or
 * a failed sign-in leaves the caller's own data change standing. They read the tables as they are
 * when called, so a profile change must be stored before it is announced.
 */
#include "sandbox/city/service_commands.h"

#include <set>

#include "platform/log/log.h"
#include "platform/runtime/clock.h"
#include "platform/messaging/hub.h"
#include "platform/messaging/message.h"
#include "platform/messaging/message_body.h"
#include "platform/text/uuid.h"
#include "sandbox/core/context.h"
#include "sandbox/core/database.h"
#include "sandbox/core/messaging_sync.h"
#include "sandbox/core/password_hash.h"
#include "sandbox/core/residents.h"

namespace sandbox::city {

namespace {

constexpr const char* kPasswordKey = "service.password";

// The first call makes a secret and stores it; later calls return the stored one, so creating the
// hub account and signing in to it use the same password. Empty when no secret could be generated,
// and then nothing is stored.
std::optional<std::string> servicePassword(Context& context) {
    if (auto stored = context.db.scalar("SELECT value FROM meta WHERE key = ?", {std::string(kPasswordKey)}))
        return stored;
    auto secret = randomSecret(12);
    if (!secret) return std::nullopt;
    context.db.run("INSERT INTO meta (key, value) VALUES (?, ?)", {std::string(kPasswordKey), *secret});
    return secret;
}

// Puts a comma before each account once the text is non-empty: "10001" and "10002" give
// "10001,10002", and an empty list gives "".
std::string joined(const std::vector<std::string>& accounts) {
    std::string out;
    for (const auto& account : accounts) out += (out.empty() ? "" : ",") + account;
    return out;
}

// The other members of a group.
std::vector<std::string> membersBut(Context& context, const std::string& groupCode,
                                    const std::vector<std::string>& excluded) {
    // The excluded accounts are skipped here rather than in the query, so the result is the same
    // whether or not their membership rows are already written or removed. An unknown group code
    // gives an empty list.
    const std::set<std::string> skip(excluded.begin(), excluded.end());
    std::vector<std::string> out;
    for (const auto& row : context.db.query(
             "SELECT r.account FROM group_members m JOIN groups g ON g.id = m.group_id JOIN residents r ON r.id = "
             "m.resident_id WHERE g.code = ? ORDER BY r.account",
             {groupCode}))
        if (!skip.contains(row[0].value_or(""))) out.push_back(row[0].value_or(""));
    return out;
}

}  // namespace

bool ensureServiceAccount(Context& context) {
    // Checked before the password is touched, so without a hub no secret is stored.
    if (!context.hub) return false;
    auto password = servicePassword(context);
    return password && context.ensureMessagingAccount(kServiceAccount, *password);
}

std::vector<std::string> sendServiceCommand(Context& context, const std::vector<std::string>& to, platform::Value ext) {
    std::vector<std::string> reached;
    // Also guards the dereference of context.hub below.
    if (!ensureServiceAccount(context)) return reached;
    auto password = servicePassword(context);
    MessagingSessions sessions(*context.hub);
    if (!password || !sessions.signIn(kServiceAccount, *password)) {
        platform::logWarning("sandbox: the service account does not sign in");
        return reached;
    }
    for (const auto& account : to) {
        auto message = platform::im::Message::create(account, {platform::im::MessageBody::command("server")});
        message->setMessageId(platform::uuidString());
        // All recipients get the same payload, including its "msgId"; only the message's own id
        // differs.
        message->setExt(ext);
        message->setFrom(kServiceAccount);
        message->setTimestamp(static_cast<long long>(platform::now() * 1000));
        // A failed send only leaves that account out of the result; the loop goes on to the next.
        if (sessions.as(kServiceAccount, "send", platform::Value::object({{"message", message->toValue(false)}})))
            reached.push_back(account);
    }
    return reached;
}

void announceProfileChange(Context& context, const std::string& account) {
    auto resident = residentByAccount(context.db, account);
    if (!resident) return;
    // A set, so somebody who is both a friend and a fellow member, or shares several groups, gets
    // one message.
    std::set<std::string> concerned;
    // Looks for those who list the resident as a friend, not those the resident lists.
    for (const auto& row : context.db.query(
             "SELECT r.account FROM friends f JOIN residents r ON r.id = f.owner_id WHERE f.friend_id = ?",
             {resident->id}))
        concerned.insert(row[0].value_or(""));
    for (const auto& row : context.db.query(
             "SELECT DISTINCT r.account FROM group_members mine JOIN group_members other ON other.group_id = "
             "mine.group_id JOIN residents r ON r.id = other.resident_id WHERE mine.resident_id = ?",
             {resident->id}))
        concerned.insert(row[0].value_or(""));
    // The group query also returns the resident, who is a member of those same groups.
    concerned.erase(account);
    concerned.erase("");
    sendServiceCommand(context, {concerned.begin(), concerned.end()},
                       platform::Value::object({{"msgId", platform::uuidString()},
                                                {"operType", "3"},
                                                {"userVNo", account},
                                                {"nickname", resident->name},
                                                {"photo", resident->avatar}}));
}

void announceGroupJoin(Context& context, const std::string& groupCode, const std::vector<std::string>& accounts) {
    sendServiceCommand(context, membersBut(context, groupCode, accounts),
                       platform::Value::object({{"msgId", platform::uuidString()},
                                                {"operType", "1"},
                                                {"groupId", groupCode},
                                                {"userVNos", joined(accounts)}}));
}

void announceGroupLeave(Context& context, const std::string& groupCode, const std::vector<std::string>& accounts) {
    sendServiceCommand(context, membersBut(context, groupCode, accounts),
                       platform::Value::object({{"msgId", platform::uuidString()},
                                                {"operType", "4"},
                                                {"groupId", groupCode},
                                                {"userVNos", joined(accounts)}}));
}

}  // namespace sandbox::city
