// Groups and their members, each member with a nickname within the group.
#include "sandbox/city/servlets.h"
#include "sandbox/core/context.h"
#include "sandbox/core/database.h"
#include "sandbox/core/installer.h"
#include "sandbox/core/residents.h"

namespace sandbox::city {

namespace {

// Defines the group and membership tables that the other group operations build on, seeds one
// group and lists a group's members to those who belong to it. Requests name a group by its code,
// while rows are joined by the internal id, so the handler translates the code first. A resident
// can be in a group once, and deleting a group or a resident is declared to cascade to the
// memberships.
constexpr const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS groups (
    id INTEGER PRIMARY KEY,
    code TEXT NOT NULL UNIQUE,
    name TEXT NOT NULL,
    owner_id INTEGER NOT NULL REFERENCES residents(id) ON DELETE CASCADE
);
CREATE TABLE IF NOT EXISTS group_members (
    group_id INTEGER NOT NULL REFERENCES groups(id) ON DELETE CASCADE,
    resident_id INTEGER NOT NULL REFERENCES residents(id) ON DELETE CASCADE,
    nickname TEXT NOT NULL DEFAULT '',
    PRIMARY KEY (group_id, resident_id)
);
)";

// Without the first resident there is no group at all, since owner_id may not be null.
void seedGroups(Context& context) {
    auto owner = residentByAccount(context.db, "10001");
    if (!owner) return;
    // A stand-in code: at start-up the group gets its messaging group and
    // takes that group's id as its code.
    context.db.run("INSERT INTO groups (code, name, owner_id) VALUES (?, ?, ?)",
                   {std::string("20001"), std::string("邻里互助群"), owner->id});
    // Taken before the member inserts, which change the last inserted id.
    const long long group = context.db.lastInsertId();
    // An empty nickname means none is set; the owner is listed as a member too, because ownership
    // alone gives no membership row.
    const std::pair<const char*, const char*> members[] = {{"10001", "群主林晓"}, {"10002", ""}, {"10003", "三楼陈默"}};
    for (const auto& [account, nickname] : members) {
        if (auto resident = residentByAccount(context.db, account))
            context.db.run("INSERT INTO group_members (group_id, resident_id, nickname) VALUES (?, ?, ?)",
                           {group, resident->id, std::string(nickname)});
    }
}

// "getgroupusers": the members of a group, for one of its members.
Reply getgroupusers(const Request& request, Context& context) {
    auto code = request.field("model.group_code");
    auto userId = request.field("model.user_id");
    if (!code) return Reply::json(failure(missingField("model.group_code")));
    if (!userId) return Reply::json(failure(missingField("model.user_id")));
    auto group = context.db.scalar("SELECT id FROM groups WHERE code = ?", {*code});
    if (!group) return Reply::json(failure("群组不存在"));
    // The user id is compared as text, so it needs no parsing: "01" or "1x" does not match
    // resident 1, and malformed input simply counts as a non-member.
    auto asking = context.db.scalar(
        "SELECT 1 FROM group_members WHERE group_id = ? AND CAST(resident_id AS TEXT) = ?", {std::stoll(*group), *userId});
    if (!asking) return Reply::json(failure("您不是该群成员"));
    platform::Value items = platform::Value::array();
    for (const auto& row : context.db.query(
             "SELECT r.account, m.nickname, r.avatar, r.name FROM group_members m JOIN residents r ON r.id = "
             "m.resident_id WHERE m.group_id = ? ORDER BY r.account",
             {std::stoll(*group)})) {
        // The remark is the nickname within this group and the username is the resident's own
        // name; both are sent even if the nickname is empty. Clients read these keys as spelled,
        // "model.gourpid" included.
        items.push(platform::Value::object({
            {"model.user_account", row[0].value_or("")},
            {"model.remark", row[1].value_or("")},
            {"model.image", row[2].value_or("")},
            {"model.username", row[3].value_or("")},
            {"model.gourpid", *code},
        }));
    }
    platform::Value reply = success();
    reply.set("item", std::move(items));
    // The list is never split, so there is one page whatever its length.
    reply.set("totalPage", 1);
    return Reply::json(reply);
}

}  // namespace

void installGroups(Installer& installer) {
    installer.schema(kSchema);
    // The seed needs the residents and the tables above.
    installer.seed(seedGroups);
    installer.city().operation(kGroupUser, "getgroupusers", getgroupusers);
}

}  // namespace sandbox::city
