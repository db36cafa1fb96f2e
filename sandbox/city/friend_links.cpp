// The friends list's operations on friend links: ending a friendship, the
// profiles of friends the application does not know yet, and the remark
// under which a resident sees a friend. The requests name the resident by
// "model.user1_account" and carry no token, so the sandbox takes that name
// as the client says it, as the operator's server does.
#include <string>
#include <vector>

#include "platform/text/text_utils.h"
#include "sandbox/city/servlets.h"
#include "sandbox/core/context.h"
#include "sandbox/core/database.h"
#include "sandbox/core/installer.h"
#include "sandbox/core/residents.h"

namespace sandbox::city {

namespace {

// "delfriend": both directions of the link go.
Reply delfriend(const Request& request, Context& context) {
    auto own = request.field("model.user1_account");
    auto other = request.field("model.user2_account");
    if (!own || !other) return Reply::json(failure(missingField(own ? "model.user2_account" : "model.user1_account")));
    auto owner = residentByAccount(context.db, *own);
    auto contact = residentByAccount(context.db, *other);
    if (!owner || !contact) return Reply::json(failure("用户不存在"));
    context.db.run("DELETE FROM friends WHERE (owner_id = ? AND friend_id = ?) OR (owner_id = ? AND friend_id = ?)",
                   {owner->id, contact->id, contact->id, owner->id});
    return Reply::json(success("删除成功"));
}

// "addotherfriends": the profiles (personal rows, group "0") of those of
// the listed accounts that are the resident's friends.
Reply addotherfriends(const Request& request, Context& context) {
    auto own = request.field("model.user1_account");
    auto others = request.field("model.user2_account");
    if (!own || !others) return Reply::json(failure(missingField(own ? "model.user2_account" : "model.user1_account")));
    auto owner = residentByAccount(context.db, *own);
    if (!owner) return Reply::json(failure("用户不存在"));
    platform::Value items = platform::Value::array();
    for (const auto& account : platform::split(*others, ",")) {
        if (account.empty()) continue;
        for (const auto& r : context.db.query("SELECT r.account, r.name, f.remark, r.avatar FROM friends f JOIN "
                                              "residents r ON r.id = f.friend_id WHERE f.owner_id = ? AND r.account = ?",
                                              {owner->id, account}))
            items.push(platform::Value::object({
                {"model.user_account", r[0].value_or("")},
                {"model.user_name", r[1].value_or("")},
                {"model.user_remark", r[2].value_or("")},
                {"model.image", r[3].value_or("")},
                {"model.group_id", "0"},
            }));
    }
    platform::Value reply = success();
    reply.set("item", std::move(items));
    return Reply::json(reply);
}

// "saveorupdateremark": the remark of an existing friend link.
Reply saveorupdateremark(const Request& request, Context& context) {
    auto own = request.field("model.user1_account");
    auto other = request.field("model.user2_account");
    auto remark = request.field("model.user_remark");
    if (!own || !other || !remark)
        return Reply::json(failure(missingField(!own ? "model.user1_account" : !other ? "model.user2_account"
                                                                                        : "model.user_remark")));
    auto owner = residentByAccount(context.db, *own);
    auto contact = residentByAccount(context.db, *other);
    if (!owner || !contact) return Reply::json(failure("用户不存在"));
    if (!context.db.scalar("SELECT 1 FROM friends WHERE owner_id = ? AND friend_id = ?", {owner->id, contact->id}))
        return Reply::json(failure("对方还不是您的好友"));
    context.db.run("UPDATE friends SET remark = ? WHERE owner_id = ? AND friend_id = ?",
                   {*remark, owner->id, contact->id});
    return Reply::json(success("修改成功"));
}

}  // namespace

void installFriendLinks(Installer& installer) {
    installer.city().operation(kUserLink, "delfriend", delfriend);
    installer.city().operation(kUserLink, "addotherfriends", addotherfriends);
    installer.city().operation(kUserLink, "saveorupdateremark", saveorupdateremark);
}

}  // namespace sandbox::city
