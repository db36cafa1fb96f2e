// A group's record ("getgroupinfo") and a member's nickname within it
// ("setgroupusername", announced to the members by the service account);
// the sample ban of the first resident's group.
#include <string>
#include <vector>

#include "platform/log/log.h"
#include "platform/text/uuid.h"
#include "sandbox/city/servlets.h"
#include "sandbox/city/service_commands.h"
#include "sandbox/core/context.h"
#include "sandbox/core/database.h"
#include "sandbox/core/installer.h"
#include "sandbox/core/messaging_sync.h"
#include "sandbox/core/residents.h"

namespace sandbox::city {

namespace {

// What "creategroup" would have stored beside a group; a group without a
// row answers the defaults of this application's groups.
constexpr const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS group_records (
    group_id INTEGER PRIMARY KEY REFERENCES groups(id) ON DELETE CASCADE,
    pic TEXT NOT NULL DEFAULT '',
    qr TEXT NOT NULL DEFAULT '',
    sign TEXT NOT NULL DEFAULT '',
    max_count TEXT NOT NULL DEFAULT '200',
    type_id TEXT NOT NULL DEFAULT '1',
    create_time TEXT NOT NULL DEFAULT ''
);
)";

// A former neighbour the owner banned from the neighbours' group.
constexpr const char* kBannedAccount = "10009";

void seedRecords(Context& context) {
    context.db.run(
        "INSERT OR IGNORE INTO group_records (group_id, sign, create_time) "
        "SELECT id, '楼里的事大家帮', '2026-03-01 09:30:00' FROM groups WHERE name = ?",
        {std::string("邻里互助群")});
}

// The ban needs the messaging group, which the hub has once it learnt the
// residents and groups.
void seedBan(Context& context) {
    if (!context.hub) return;
    auto owner = residentByAccount(context.db, "10001");
    auto code = context.db.scalar("SELECT code FROM groups WHERE name = ?", {std::string("邻里互助群")});
    if (!owner || !code) return;
    MessagingSessions sessions(*context.hub);
    if (!sessions.signIn(owner->account, owner->messagingPassword) ||
        !sessions.as(owner->account, "blockOccupants",
                     platform::Value::object({{"groupId", *code}, {"occupants", platform::Value::array({kBannedAccount})}})))
        platform::logWarning("sandbox: the sample ban was not made");
}

// "getgroupinfo": the group's record, for anyone who names it.
Reply getgroupinfo(const Request& request, Context& context) {
    auto code = request.field("model.group_code");
    if (!code) return Reply::json(failure(missingField("model.group_code")));
    auto rows = context.db.query(
        "SELECT g.code, g.name, COALESCE(d.pic, ''), "
        // Every group's QR picture is served below "/groupqr/" (group_mirror.cpp).
        "CASE WHEN COALESCE(d.qr, '') = '' THEN 'groupqr/' || g.id || '.png' ELSE d.qr END, "
        "COALESCE(d.sign, ''), g.owner_id, "
        "COALESCE(d.max_count, '200'), COALESCE(d.type_id, '1'), COALESCE(d.create_time, '') "
        "FROM groups g LEFT JOIN group_records d ON d.group_id = g.id WHERE g.code = ?",
        {*code});
    if (rows.empty()) return Reply::json(failure("群组不存在"));
    const auto& row = rows.front();
    platform::Value reply = success();
    const char* keys[] = {"model.group_code", "model.group_name", "model.group_pic", "model.group_qr", "model.group_sign",
                          "model.user_id",    "model.max_count",  "model.type_id",   "model.create_time"};
    for (size_t i = 0; i < std::size(keys); ++i) reply.set(keys[i], row[i].value_or(""));
    return Reply::json(reply);
}

// "setgroupusername": the member's nickname in the group. The request names
// the member by account, as the application sends it, and carries no
// session of its own ("model.sessionid" is a request id).
Reply setgroupusername(const Request& request, Context& context) {
    for (const char* field : {"model.group_code", "model.user_account", "model.user_name"})
        if (!request.field(field)) return Reply::json(failure(missingField(field)));
    const std::string code = *request.field("model.group_code");
    const std::string account = *request.field("model.user_account");
    const std::string nickname = *request.field("model.user_name");
    auto group = context.db.scalar("SELECT id FROM groups WHERE code = ?", {code});
    if (!group) return Reply::json(failure("群组不存在"));
    auto resident = residentByAccount(context.db, account);
    if (!resident) return Reply::json(failure("用户不存在"));
    const long long groupId = std::stoll(*group);
    if (!context.db.scalar("SELECT 1 FROM group_members WHERE group_id = ? AND resident_id = ?", {groupId, resident->id}))
        return Reply::json(failure("您不是该群成员"));
    context.db.run("UPDATE group_members SET nickname = ? WHERE group_id = ? AND resident_id = ?",
                   {nickname, groupId, resident->id});

    std::vector<std::string> members;
    for (const auto& row : context.db.query(
             "SELECT r.account FROM group_members m JOIN residents r ON r.id = m.resident_id WHERE m.group_id = ? "
             "ORDER BY r.account",
             {groupId}))
        members.push_back(row[0].value_or(""));
    sendServiceCommand(context, members,
                       platform::Value::object({{"msgId", platform::uuidString()},
                                                {"operType", 2},
                                                {"groupId", code},
                                                {"nickname", nickname},
                                                {"userVNo", account}}));
    return Reply::json(success());
}

}  // namespace

void installGroupSettings(Installer& installer) {
    installer.schema(kSchema);
    installer.seed(seedRecords);
    installer.messagingSeed("group-bans", seedBan);
    installer.city().operation(kGroup, "getgroupinfo", getgroupinfo);
    installer.city().operation(kGroupUser, "setgroupusername", setgroupusername);
}

}  // namespace sandbox::city
