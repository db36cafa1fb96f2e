// "lostgroupusers": the profiles of some members of a group, asked for by a
// member whose contact file lacks them.
#include <set>
#include <string>

#include "platform/text/text_utils.h"
#include "sandbox/city/servlets.h"
#include "sandbox/core/context.h"
#include "sandbox/core/database.h"
#include "sandbox/core/installer.h"
#include "sandbox/core/residents.h"

namespace sandbox::city {

namespace {

// Answers with the profiles of the requested accounts that belong to one group. The three fields,
// the group and the asker's own membership are checked before any account is looked at, so a
// resident outside the group gets a failure and no profile. The reply comes from walking the
// group's members and keeping the wanted ones, so an account that is not in the group is left out
// without an error.
Reply lostgroupusers(const Request& request, Context& context) {
    auto code = request.field("model.group_code");
    auto ids = request.field("model.ids");
    auto userId = request.field("model.user_id");
    if (!code) return Reply::json(failure(missingField("model.group_code")));
    if (!ids) return Reply::json(failure(missingField("model.ids")));
    if (!userId) return Reply::json(failure(missingField("model.user_id")));
    auto group = context.db.scalar("SELECT id FROM groups WHERE code = ?", {*code});
    if (!group) return Reply::json(failure("群组不存在"));
    // Only a member learns about the others.
    auto asking = context.db.scalar(
        "SELECT 1 FROM group_members WHERE group_id = ? AND CAST(resident_id AS TEXT) = ?", {std::stoll(*group), *userId});
    // The id was compared as text, so a value that is not a number matches no member and ends here
    // instead of throwing from a parse.
    if (!asking) return Reply::json(failure("您不是该群成员"));
    std::set<std::string> wanted;
    // The set drops duplicates: "10002,,10002" leaves one account.
    for (const auto& account : platform::split(*ids, ","))
        if (!account.empty()) wanted.insert(account);
    platform::Value items = platform::Value::array();
    for (const auto& row : context.db.query(
             "SELECT r.account, m.nickname, r.avatar, r.name FROM group_members m JOIN residents r ON r.id = "
             "m.resident_id WHERE m.group_id = ? ORDER BY r.account",
             {std::stoll(*group)})) {
        // A NULL account reads as "", which the set cannot contain.
        if (!wanted.count(row[0].value_or(""))) continue;
        items.push(platform::Value::object({
            {"model.user_account", row[0].value_or("")},
            {"model.user_remark", row[1].value_or("")},
            {"model.image", row[2].value_or("")},
            {"model.user_name", row[3].value_or("")},
            {"model.group_id", *code},
        }));
    }
    platform::Value reply = success();
    reply.set("item", std::move(items));
    return Reply::json(reply);
}

}  // namespace

void installLostGroupUsers(Installer& installer) {
    installer.city().operation(kGroupUser, "lostgroupusers", lostgroupusers);
}

}  // namespace sandbox::city
