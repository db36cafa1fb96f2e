// What the people screens meet: fuller profiles (addresses, e-mails), the
// fourth resident's friend request and application to join the first
// resident's group waiting for the first resident, one account on the first
// resident's blacklist, and "addfriend", which records an accepted
// friendship.

#include "platform/log/log.h"
#include "platform/messaging/hub.h"
#include "sandbox/city/servlets.h"
#include "sandbox/core/context.h"
#include "sandbox/core/database.h"
#include "sandbox/core/installer.h"
#include "sandbox/core/messaging_sync.h"
#include "sandbox/core/password_hash.h"
#include "sandbox/core/residents.h"

namespace sandbox::city {

namespace {

struct SampleProfile {
    const char* account;
    const char* address;
    const char* email;
};
constexpr SampleProfile kProfiles[] = {
    {"10001", "幸福路1号3单元", "linxiao@example.com"},
    {"10002", "幸福路1号5单元", "zhouyuan@example.com"},
    {"10003", "", ""},
    {"10004", "幸福路2号1单元", "zhaoyiming@example.com"},
};
// A messaging-only account: outside the residents' numbers, which the city gives.
constexpr const char* kBlockedAccount = "vimbo-stranger";

void seedPeople(Context& context) {
    for (const auto& p : kProfiles)
        context.db.run("UPDATE residents SET address = ?, email = ? WHERE account = ?",
                       {std::string(p.address), std::string(p.email), std::string(p.account)});
    if (!context.hub) return;
    auto first = residentByAccount(context.db, "10001");
    if (!first) return;
    auto group = context.db.query("SELECT id, name FROM groups WHERE owner_id = ? ORDER BY id LIMIT 1", {first->id});
    if (group.empty()) return;
    // The first resident's group takes applications: its messaging group is
    // made here as one that needs the owner's approval (the start-up sync
    // makes the others and leaves a group that exists alone). Owner and
    // members are signed in meanwhile, so their invitations are no news.
    const long long id = std::stoll(group[0][0].value_or("0"));
    MessagingSessions sessions(*context.hub);
    sessions.signIn(first->account, first->messagingPassword);
    platform::Value invitees = platform::Value::array();
    for (const auto& member : context.db.query(
             "SELECT r.account, r.messaging_password FROM group_members m JOIN residents r ON r.id = m.resident_id "
             "WHERE m.group_id = ? AND r.id <> ?",
             {id, first->id})) {
        sessions.signIn(member[0].value_or(""), member[1].value_or(""));
        invitees.push(member[0].value_or(""));
    }
    auto made = sessions.as(first->account, "createGroup",
                            platform::Value::object({{"subject", group[0][1].value_or("")},
                                                     {"invitees", invitees},
                                                     {"style", static_cast<long long>(
                                                                   platform::im::GroupStyle::PublicJoinNeedApproval)}}));
    const std::string code = made ? (*made)["group"]["groupId"].stringValue() : "";
    if (code.empty()) {
        platform::logWarning("sandbox: no messaging group for the first resident's group");
        return;
    }
    context.db.run("UPDATE groups SET code = ? WHERE id = ?", {code, id});
}

// After the other messaging seeds, whose sessions would take what waits for
// the first resident: its blacklist entry first, then, with it signed off,
// the fourth resident's friend request and application to join its group.
void seedPeopleMessaging(Context& context) {
    auto first = residentByAccount(context.db, "10001");
    auto fourth = residentByAccount(context.db, "10004");
    if (!context.hub || !first || !fourth) return;
    {
        MessagingSessions sessions(*context.hub);
        sessions.signIn(first->account, first->messagingPassword);
        // An account of the messaging service alone.
        if (auto password = randomSecret(12); password && context.ensureMessagingAccount(kBlockedAccount, *password))
            sessions.as(first->account, "blockBuddy",
                        platform::Value::object({{"username", kBlockedAccount}, {"relationship", 0}}));
    }
    MessagingSessions sessions(*context.hub);
    sessions.signIn(fourth->account, fourth->messagingPassword);
    sessions.as(fourth->account, "addBuddy",
                platform::Value::object({{"username", first->account}, {"message", "我是赵一鸣，刚搬到幸福路2号"}}));
    auto group = context.db.query("SELECT code, name FROM groups WHERE owner_id = ? ORDER BY id LIMIT 1", {first->id});
    if (!group.empty())
        sessions.as(fourth->account, "applyJoin",
                    platform::Value::object({{"groupId", group[0][0].value_or("")},
                                             {"groupName", group[0][1].value_or("")},
                                             {"message", "我也住在幸福路，想加入"}}));
}

// "addfriend": the applicant ("model.user1_account") and the user who
// accepted ("model.user2_account") become friends, each without a remark.
// The request names both by assertion alone, as the application sends it.
Reply addfriend(const Request& request, Context& context) {
    auto applicant = request.field("model.user1_account");
    auto user = request.field("model.user2_account");
    if (!applicant) return Reply::json(failure(missingField("model.user1_account")));
    if (!user) return Reply::json(failure(missingField("model.user2_account")));
    auto a = residentByAccount(context.db, *applicant);
    auto b = residentByAccount(context.db, *user);
    if (!a || !b || a->id == b->id) return Reply::json(failure("用户不存在"));
    for (auto [owner, other] : {std::pair{a->id, b->id}, std::pair{b->id, a->id}})
        context.db.run("INSERT OR IGNORE INTO friends (owner_id, friend_id, remark) VALUES (?, ?, '')", {owner, other});
    return Reply::json(success("添加成功"));
}

}  // namespace

void installPeople(Installer& installer) {
    installer.seed(seedPeople);
    installer.messagingSeed("people", seedPeopleMessaging);
    installer.city().operation(kUserLink, "addfriend", addfriend);
}

}  // namespace sandbox::city
