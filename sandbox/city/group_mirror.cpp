// The city server's mirror of the messaging groups: "creategroup" and
// "delgroup" of group.cw, "addgroupusers" and "delgroupusers" of
// groupuser.cw, each group's QR picture below "/groupqr/", and the second
// resident's public groups (one open to all, one that takes applications).
// The requests name no user, as the servers' protocol has it: the mirror
// only ever follows the messaging hub, which checked the user's right, so a
// request can record what the hub already holds and nothing else.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/camera/qr_code.h"
#include "platform/image/png_codec.h"
#include "platform/log/log.h"
#include "platform/messaging/hub.h"
#include "platform/text/text_utils.h"
#include "sandbox/city/servlets.h"
#include "sandbox/core/context.h"
#include "sandbox/core/database.h"
#include "sandbox/core/installer.h"
#include "sandbox/core/local_time.h"
#include "sandbox/core/messaging_sync.h"
#include "sandbox/core/residents.h"

namespace sandbox::city {

namespace {

// Keeps the database's groups in step with the messaging hub. The handlers take a group code from
// the request, look the group up in the hub and let its answer decide: a row is added only if the
// hub holds the group, deleted only if it does not, and members change only where the hub agrees.
// The seed makes its groups on the hub first and stores them under the ids it returns. The row id
// then ties members and records to the group and names its QR picture.
constexpr std::string_view kQrFolder = "/groupqr/";

// The second resident's public groups: open to all, and by application.
struct PublicSample {
    const char* name;
    const char* description;
    // Handed unchanged to the hub's createGroup; 3 goes with the open group, 2 with the one whose
    // owner must agree.
    int style;
};
constexpr PublicSample kPublicSamples[] = {
    {"广场舞队", "每晚七点小区广场，欢迎加入", 3},
    {"业主委员会", "业主事务讨论，加入需群主同意", 2},
};

// Splits a comma-separated list into distinct accounts, in order of first appearance:
// "10001,,10002,10001" gives 10001 and 10002.
std::vector<std::string> accountsOf(const std::string& ids) {
    std::vector<std::string> out;
    for (const auto& account : platform::split(ids, ","))
        if (!account.empty() && std::find(out.begin(), out.end(), account) == out.end()) out.push_back(account);
    return out;
}

// Empty both when there is no hub and when the hub does not hold the code; callers treat the two
// alike.
std::optional<platform::im::Group> hubGroup(Context& context, const std::string& code) {
    if (!context.hub) return std::nullopt;
    return context.hub->group(code);
}

// An account without a resident is passed over silently. An existing member keeps the row and its
// nickname, because the insert is ignored on a duplicate key.
void addMember(Context& context, long long group, const std::string& account) {
    if (auto resident = residentByAccount(context.db, account))
        context.db.run("INSERT OR IGNORE INTO group_members (group_id, resident_id, nickname) VALUES (?, ?, '')",
                       {group, resident->id});
}

// "creategroup": a group the hub holds, registered by its owner.
Reply creategroup(const Request& request, Context& context) {
    // These four must be present because they are dereferenced below; the sign and the maximum
    // count are optional.
    for (const char* field : {"model.group_code", "model.group_name", "model.user_id", "model.ids"})
        if (!request.field(field)) return Reply::json(failure(missingField(field)));
    const std::string code = *request.field("model.group_code");
    auto group = hubGroup(context, code);
    if (!group) return Reply::json(failure("群组不存在"));
    const long long userId = std::atoll(request.field("model.user_id")->c_str());
    auto owner = residentById(context.db, userId);
    // The user id comes from the request, so it counts only if its account is the owner the hub
    // names. This keeps owner_id equal to the hub's owner.
    if (!owner || owner->account != group->owner) return Reply::json(failure("只有群主可以登记群组"));
    // The code column is unique, so a second registration gets a reply here instead of a failed
    // insert.
    if (context.db.scalar("SELECT 1 FROM groups WHERE code = ?", {code})) return Reply::json(failure("群组已登记"));
    context.db.run("INSERT INTO groups (code, name, owner_id) VALUES (?, ?, ?)",
                   {code, *request.field("model.group_name"), owner->id});
    // Read before any further insert, since each one can change the last inserted id.
    const long long id = context.db.lastInsertId();
    // The columns left out take their defaults. An empty qr makes "getgroupinfo" answer with the
    // path of the picture served below.
    context.db.run("INSERT OR REPLACE INTO group_records (group_id, sign, max_count, create_time) "
                   "VALUES (?, ?, ?, ?)",
                   {id, request.field("model.group_sign").value_or(""), request.field("model.max_count").value_or("200"),
                    localTime(context, "yyyy-MM-dd HH:mm:ss")});
    // The request's list is only a proposal: accounts the hub does not count as occupants are
    // dropped without an error.
    for (const auto& account : accountsOf(*request.field("model.ids")))
        if (group->hasOccupant(account)) addMember(context, id, account);
    return Reply::json(success());
}

// "delgroup": the record of a group the hub no longer holds.
Reply delgroup(const Request& request, Context& context) {
    auto code = request.field("model.group_code");
    if (!code) return Reply::json(failure(missingField("model.group_code")));
    if (!context.db.scalar("SELECT 1 FROM groups WHERE code = ?", {*code})) return Reply::json(failure("群组不存在"));
    // The group has to be gone from the hub first; while the hub holds it, the row stays.
    if (hubGroup(context, *code)) return Reply::json(failure("群组仍在使用"));
    // The member and record rows refer to this one with ON DELETE CASCADE, so they go with it as
    // long as SQLite's foreign keys are enforced.
    context.db.run("DELETE FROM groups WHERE code = ?", {*code});
    return Reply::json(success());
}

// "addgroupusers" and "delgroupusers": the members as the hub has them now.
Reply changeMembers(const Request& request, Context& context, bool add) {
    for (const char* field : {"model.group_code", "model.ids"})
        if (!request.field(field)) return Reply::json(failure(missingField(field)));
    const std::string code = *request.field("model.group_code");
    auto id = context.db.scalar("SELECT id FROM groups WHERE code = ?", {code});
    if (!id) return Reply::json(failure("群组不存在"));
    const long long group = std::stoll(*id);
    // Fetched once, so the whole list is judged against one state of the hub. If the hub has no
    // such group, nobody is an occupant: additions do nothing and removals go through.
    auto held = hubGroup(context, code);
    for (const auto& account : accountsOf(*request.field("model.ids"))) {
        // The hub's answer must match the requested direction. Removing "10002,10003" while the
        // hub still has 10002 deletes only the row of 10003, and the reply is a success all the
        // same.
        const bool occupant = held && held->hasOccupant(account);
        if (add && occupant) addMember(context, group, account);
        if (!add && !occupant)
            if (auto resident = residentByAccount(context.db, account))
                context.db.run("DELETE FROM group_members WHERE group_id = ? AND resident_id = ?", {group, resident->id});
    }
    return Reply::json(success());
}

// "/groupqr/<id>.png": a QR code of the group's messaging id.
Reply qrPicture(const Request& request, Context& context) {
    std::string name = request.path.substr(kQrFolder.size());
    // The name must be longer than its ending: "12.png" leaves row id 12, while ".png" alone is
    // not found.
    if (name.size() <= 4 || name.substr(name.size() - 4) != ".png") return Reply::text(404, "not found");
    name.resize(name.size() - 4);
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) return Reply::text(404, "not found");
    auto code = context.db.scalar("SELECT code FROM groups WHERE id = ?", {std::stoll(name)});
    if (!code) return Reply::text(404, "not found");
    // Drawn from the stored code on each request, so the picture follows a changed code and no
    // file has to be kept.
    auto bitmap = platform::renderQRCode(*code, 8, 4);
    // A failed rendering and a failed encoding both leave this empty and end in the same 500
    // reply.
    auto png = bitmap ? platform::encodePNG(*bitmap) : std::nullopt;
    if (!png) return Reply::text(500, "no picture");
    return Reply::file(std::string(png->begin(), png->end()), "image/png");
}

// Needs a hub and the second resident, and leaves quietly if either is absent. A refused sign-in
// is logged, and no rows are written then.
void seedPublicGroups(Context& context) {
    if (!context.hub) return;
    auto owner = residentByAccount(context.db, "10002");
    if (!owner) return;
    MessagingSessions sessions(*context.hub);
    if (!sessions.signIn(owner->account, owner->messagingPassword)) {
        platform::logWarning("sandbox: the public groups were not made");
        return;
    }
    // The hub comes first in each round because the id it returns becomes the row's code.
    for (const auto& sample : kPublicSamples) {
        auto made = sessions.as(owner->account, "createGroup",
                                platform::Value::object({{"subject", sample.name},
                                                         {"description", sample.description},
                                                         {"style", sample.style},
                                                         {"invitees", platform::Value::array()}}));
        // A failed call and a reply without an id both give an empty code, which skips this sample
        // and lets the next one run.
        const std::string code = made ? (*made)["group"]["groupId"].stringValue() : "";
        if (code.empty()) continue;
        context.db.run("INSERT INTO groups (code, name, owner_id) VALUES (?, ?, ?)",
                       {code, std::string(sample.name), owner->id});
        const long long id = context.db.lastInsertId();
        // The description serves as the group's sign; the maximum count stays at the column
        // default of 200 and the creation time stays empty.
        context.db.run("INSERT OR REPLACE INTO group_records (group_id, sign) VALUES (?, ?)",
                       {id, std::string(sample.description)});
        // The group was made without invitees, so the owner is its one member here too.
        addMember(context, id, owner->account);
    }
}

}  // namespace

void installGroupMirror(Installer& installer) {
    // No schema is registered here: the tables written above are created by groups.cpp and
    // group_settings.cpp.
    installer.messagingSeed("public-groups", seedPublicGroups);
    installer.city().operation(kGroup, "creategroup", creategroup);
    installer.city().operation(kGroup, "delgroup", delgroup);
    // Both operations share one function; the flag picks the direction.
    installer.city().operation(kGroupUser, "addgroupusers", [](const Request& r, Context& c) { return changeMembers(r, c, true); });
    installer.city().operation(kGroupUser, "delgroupusers", [](const Request& r, Context& c) { return changeMembers(r, c, false); });
    installer.city().getBelow(std::string(kQrFolder), qrPicture);
}

}  // namespace sandbox::city
