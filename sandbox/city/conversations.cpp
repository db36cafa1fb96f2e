// Messaging samples for the message home: unread one-to-one chats for the
// first resident, a mention of them in the neighbours' (private) group, a
// public walking group with its own chat; and the service account that
// announces contact-data changes with command messages.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/log/log.h"
#include "platform/runtime/clock.h"
#include "platform/messaging/message.h"
#include "platform/messaging/message_body.h"
#include "platform/text/uuid.h"
#include "sandbox/city/service_commands.h"
#include "sandbox/core/context.h"
#include "sandbox/core/database.h"
#include "sandbox/core/installer.h"
#include "sandbox/core/messaging_sync.h"
#include "sandbox/core/residents.h"

namespace sandbox::city {

namespace {

constexpr const char* kPublicGroupName = "周末徒步群";
constexpr int kPublicOpenJoin = 3;

struct SampleMessage {
    const char* from;
    const char* to;  // an account, or "neighbours" / "walkers" for the groups
    const char* text;
    const char* atList;
};

// In sending order; the last one of each conversation is its latest.
constexpr SampleMessage kSamples[] = {
    {"10002", "10001", "晚上一起吃饭吗？", ""},
    {"10002", "10001", "六点在老地方见", ""},
    {"10003", "10001", "快递我帮你放门卫了", ""},
    {"10003", "neighbours", "@林晓 明天上午停水，记得储水", "10001"},
    {"10002", "walkers", "周六早上八点在公园东门集合", ""},
};

std::string groupCode(Context& context, const std::string& name) {
    return context.db.scalar("SELECT code FROM groups WHERE name = ?", {name}).value_or("");
}

// The public group: made on the hub first (with its style), then in the
// city's tables under the hub's id.
template <class As>
std::string makePublicGroup(Context& context, As& as) {
    auto owner = residentByAccount(context.db, "10002");
    if (!owner) return "";
    auto made = as("10002", "createGroup",
                            platform::Value::object({{"subject", kPublicGroupName},
                                                     {"style", kPublicOpenJoin},
                                                     {"invitees", platform::Value::array({"10001", "10003"})}}));
    const std::string code = made ? (*made)["group"]["groupId"].stringValue() : "";
    if (code.empty()) return "";
    context.db.run("INSERT INTO groups (code, name, owner_id) VALUES (?, ?, ?)",
                   {code, std::string(kPublicGroupName), owner->id});
    const long long group = context.db.lastInsertId();
    for (const char* account : {"10001", "10002", "10003"})
        if (auto resident = residentByAccount(context.db, account))
            context.db.run("INSERT INTO group_members (group_id, resident_id, nickname) VALUES (?, ?, '')",
                           {group, resident->id});
    return code;
}

void seedConversations(Context& context) {
    ensureServiceAccount(context);
    if (!context.hub) return;
    // Each sender signs in alone: a push to a signed-in sampling session
    // would not be kept for the receiver's own client.
    std::map<std::string, std::string> passwords;
    for (const auto& row : context.db.query("SELECT account, messaging_password FROM residents"))
        passwords[row[0].value_or("")] = row[1].value_or("");
    auto as = [&](const std::string& account, const std::string& op, platform::Value args) {
        MessagingSessions sessions(*context.hub);
        if (!sessions.signIn(account, passwords[account])) return std::optional<platform::Value>();
        return sessions.as(account, op, std::move(args));
    };
    const std::string neighbours = groupCode(context, "邻里互助群");
    const std::string walkers = makePublicGroup(context, as);
    for (const auto& sample : kSamples) {
        std::string to = sample.to;
        const bool group = to == "neighbours" || to == "walkers";
        if (group) to = to == "neighbours" ? neighbours : walkers;
        if (to.empty()) continue;
        auto message = platform::im::Message::create(to, {platform::im::MessageBody::text(sample.text)});
        message->setMessageId(platform::uuidString());
        message->setIsGroup(group);
        message->setFrom(sample.from);
        message->setTimestamp(static_cast<long long>(platform::now() * 1000));
        message->setExt(platform::Value::object({{"BurnAfterReading", "0"}, {"atList", sample.atList}}));
        if (!as(sample.from, "send", platform::Value::object({{"message", message->toValue(false)}})))
            platform::logWarning("sandbox: a sample message was not sent");
    }
}

}  // namespace

void installConversations(Installer& installer) { installer.messagingSeed("conversations", seedConversations); }

}  // namespace sandbox::city
