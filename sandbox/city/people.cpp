// What the people screens meet: fuller profiles (addresses, e-mails), the
// fourth resident's friend request and application to join the first
// resident's group waiting for the first resident, one account on the first
// resident's blacklist, and "addfriend", which records an accepted
// friendship.
#include <map>
#include <memory>

#include "platform/log/log.h"
#include "platform/messaging/hub.h"
#include "sandbox/city/servlets.h"
#include "sandbox/core/context.h"
#include "sandbox/core/database.h"
#include "sandbox/core/installer.h"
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
constexpr const char* kBlockedAccount = "10099";

class QuietLink : public platform::im::HubLink {
public:
    void deliverPush(const platform::im::Push&) override {}
    void linkStateChanged(bool) override {}
};

// Residents signed in on the hub while the object lives, to act as them.
class Acting {
public:
    explicit Acting(platform::im::Hub& hub) : hub_(hub) {}
    ~Acting() {
        for (const auto& [account, connection] : connections_) {
            hub_.handle(connection, {"logoff", platform::Value::object()});
            hub_.detach(connection);
        }
    }
    // Signed in, what the hub sends the resident meanwhile is dropped.
    bool signIn(const Resident& resident) {
        if (connections_.count(resident.account)) return true;
        const auto connection = hub_.attach(link_);
        auto login = hub_.handle(connection, {"login", platform::Value::object({{"username", resident.account},
                                                                                 {"password", resident.messagingPassword}})});
        if (login.error) {
            hub_.detach(connection);
            return false;
        }
        connections_.emplace(resident.account, connection);
        return true;
    }
    std::optional<platform::Value> as(const Resident& resident, const std::string& op, platform::Value args) {
        if (!signIn(resident)) return std::nullopt;
        auto response = hub_.handle(connections_.at(resident.account), {op, std::move(args)});
        if (response.error) {
            platform::logWarning("sandbox: " + op + " as " + resident.account + " refused: " + response.error->description);
            return std::nullopt;
        }
        return response.result;
    }

private:
    platform::im::Hub& hub_;
    std::shared_ptr<QuietLink> link_ = std::make_shared<QuietLink>();
    std::map<std::string, std::uint64_t> connections_;
};

void seedPeople(Context& context) {
    for (const auto& p : kProfiles)
        context.db.run("UPDATE residents SET address = ?, email = ? WHERE account = ?",
                       {std::string(p.address), std::string(p.email), std::string(p.account)});
    if (!context.hub) return;
    auto first = residentByAccount(context.db, "10001");
    auto fourth = residentByAccount(context.db, "10004");
    if (!first || !fourth) return;
    // The first resident's own steps come first and it signs off again, so
    // what the others send waits for its next login.
    auto group = context.db.query("SELECT id, code, name FROM groups WHERE owner_id = ? ORDER BY id LIMIT 1", {first->id});
    std::string code, name;
    {
        Acting acting(*context.hub);
        // The first resident's group takes applications: its messaging group
        // is made here as one that needs the owner's approval (the start-up
        // sync makes the others, and leaves a group that exists alone).
        if (!group.empty()) {
            const long long id = std::stoll(group[0][0].value_or("0"));
            name = group[0][2].value_or("");
            platform::Value invitees = platform::Value::array();
            // The members are signed in too: their invitations are no news.
            for (const auto& member : context.db.query(
                     "SELECT r.account FROM group_members m JOIN residents r ON r.id = m.resident_id "
                     "WHERE m.group_id = ? AND r.id <> ?",
                     {id, first->id})) {
                if (auto resident = residentByAccount(context.db, member[0].value_or(""))) acting.signIn(*resident);
                invitees.push(member[0].value_or(""));
            }
            auto made = acting.as(*first, "createGroup",
                                  platform::Value::object({{"subject", name},
                                                           {"invitees", invitees},
                                                           {"style", static_cast<long long>(
                                                                         platform::im::GroupStyle::PublicJoinNeedApproval)}}));
            code = made ? (*made)["group"]["groupId"].stringValue() : "";
            if (!code.empty()) context.db.run("UPDATE groups SET code = ? WHERE id = ?", {code, id});
        }
        // An account of the messaging service alone, on the blacklist.
        if (auto password = randomSecret(12); password && context.ensureMessagingAccount(kBlockedAccount, *password))
            acting.as(*first, "blockBuddy", platform::Value::object({{"username", kBlockedAccount}, {"relationship", 0}}));
    }
    Acting acting(*context.hub);
    acting.as(*fourth, "addBuddy",
              platform::Value::object({{"username", first->account}, {"message", "我是赵一鸣，刚搬到幸福路2号"}}));
    if (!code.empty())
        acting.as(*fourth, "applyJoin",
                  platform::Value::object({{"groupId", code}, {"groupName", name}, {"message", "我也住在幸福路，想加入"}}));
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
    installer.city().operation(kUserLink, "addfriend", addfriend);
}

}  // namespace sandbox::city
