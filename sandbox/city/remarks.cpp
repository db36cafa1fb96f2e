// "getremark": a resident's remarks for friends and fellow group members,
// as rows or as the SQLite file the application keeps its contacts in.
#include <filesystem>
#include <system_error>

#include "platform/store/atomic_file.h"
#include "platform/text/uuid.h"
#include "sandbox/city/servlets.h"
#include "sandbox/core/context.h"
#include "sandbox/core/database.h"
#include "sandbox/core/file_store.h"
#include "sandbox/core/installer.h"
#include "sandbox/core/residents.h"

namespace fs = std::filesystem;

namespace sandbox::city {

namespace {

struct RemarkRow {
    std::string account, name, remark, groupCode, image;
};

// Friend links made after the owner's remark file: the download leaves them
// out, as a file downloaded before them would (the application fetches such
// profiles itself).
constexpr const char* kGapsSchema = R"(
CREATE TABLE IF NOT EXISTS remark_download_gaps (
    owner_id INTEGER NOT NULL REFERENCES residents(id) ON DELETE CASCADE,
    friend_id INTEGER NOT NULL REFERENCES residents(id) ON DELETE CASCADE,
    PRIMARY KEY (owner_id, friend_id)
);
)";

// The owner's friends (group "0", the owner's remark; none of the gaps) and
// the members of the owner's groups (the group's code, the member's nickname
// in it).
std::vector<RemarkRow> remarkRows(Database& db, long long ownerId, std::optional<long long> onlyFor = std::nullopt) {
    std::vector<RemarkRow> rows;
    const long long other = onlyFor.value_or(-1);
    for (const auto& r : db.query("SELECT r.account, r.name, f.remark, r.avatar FROM friends f JOIN residents r ON "
                                  "r.id = f.friend_id WHERE f.owner_id = ? AND (? < 0 OR f.friend_id = ?) AND NOT EXISTS "
                                  "(SELECT 1 FROM remark_download_gaps g WHERE g.owner_id = f.owner_id AND "
                                  "g.friend_id = f.friend_id) ORDER BY r.account",
                                  {ownerId, other, other}))
        rows.push_back({r[0].value_or(""), r[1].value_or(""), r[2].value_or(""), "0", r[3].value_or("")});
    for (const auto& r : db.query(
             "SELECT r.account, r.name, m.nickname, g.code, r.avatar FROM group_members mine JOIN groups g ON g.id = "
             "mine.group_id JOIN group_members m ON m.group_id = g.id JOIN residents r ON r.id = m.resident_id WHERE "
             "mine.resident_id = ? AND (? < 0 OR m.resident_id = ?) ORDER BY g.code, r.account",
             {ownerId, other, other}))
        rows.push_back({r[0].value_or(""), r[1].value_or(""), r[2].value_or(""), r[3].value_or(""), r[4].value_or("")});
    return rows;
}

// The remark database of one resident, as the application's contact store
// reads it (table "remarkData").
std::optional<std::string> remarkFile(Context& context, long long ownerId) {
    const std::string temp = context.files.folder() + "/.remarks-" + platform::uuidString() + ".db";
    {
        Database file(temp);
        file.exec("PRAGMA journal_mode = DELETE;"
                  "CREATE TABLE remarkData (user_account varchar, user_name varchar, user_remark varchar, "
                  "group_id varchar, image varchar)");
        Database::Transaction transaction(file);
        for (const auto& row : remarkRows(context.db, ownerId))
            file.run("INSERT INTO remarkData (user_account, user_name, user_remark, group_id, image) VALUES (?, ?, "
                     "?, ?, ?)",
                     {row.account, row.name, row.remark, row.groupCode, row.image});
        transaction.commit();
    }
    auto bytes = platform::readFile(temp);
    std::error_code ignored;
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) fs::remove(temp + suffix, ignored);
    return bytes;
}

Reply getremark(const Request& request, Context& context) {
    if (auto userId = request.field("model.user1_id")) {
        std::optional<Resident> owner;
        if (!userId->empty() && userId->find_first_not_of("0123456789") == std::string::npos && userId->size() < 18)
            owner = residentById(context.db, std::stoll(*userId));
        if (!owner) return Reply::json(failure("用户不存在"));
        auto bytes = remarkFile(context, owner->id);
        if (!bytes) return Reply::json(failure("备注文件生成失败"));
        // One file per resident: the new one replaces the last.
        context.files.removeOwned("remarks", owner->id);
        auto path = context.files.store(*bytes, "db", "application/x-sqlite3", "remarks", owner->id);
        if (!path) return Reply::json(failure("备注文件生成失败"));
        platform::Value reply = success();
        reply.set("model.url", *path);
        return Reply::json(reply);
    }
    auto own = request.field("model.user1_account");
    auto other = request.field("model.user2_account");
    if (!own || !other) return Reply::json(failure(missingField(own ? "model.user2_account" : "model.user1_account")));
    auto owner = residentByAccount(context.db, *own);
    auto contact = residentByAccount(context.db, *other);
    if (!owner || !contact) return Reply::json(failure("用户不存在"));
    platform::Value items = platform::Value::array();
    for (const auto& row : remarkRows(context.db, owner->id, contact->id)) {
        items.push(platform::Value::object({
            {"model.user_account", row.account},
            {"model.remark", row.remark},
            {"model.image", row.image},
            {"model.username", row.name},
            {"model.gourpid", row.groupCode},
        }));
    }
    platform::Value reply = success();
    reply.set("item", std::move(items));
    return Reply::json(reply);
}

}  // namespace

void installRemarks(Installer& installer) {
    installer.schema(kGapsSchema);
    installer.city().operation(kUserLink, "getremark", getremark);
}

}  // namespace sandbox::city
