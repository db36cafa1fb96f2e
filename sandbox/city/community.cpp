// Residential communities, the residents' houses in them (one of them the
// default) and the communities' notices.
#include <algorithm>

#include "sandbox/city/servlets.h"
#include "sandbox/core/context.h"
#include "sandbox/core/database.h"
#include "sandbox/core/installer.h"
#include "sandbox/core/residents.h"

namespace sandbox::city {

namespace {

constexpr std::string_view kCommunity = "/city/community.cw";

constexpr const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS communities (
    id INTEGER PRIMARY KEY,
    name TEXT NOT NULL,
    address TEXT NOT NULL DEFAULT '',
    lat TEXT NOT NULL DEFAULT '',
    lng TEXT NOT NULL DEFAULT ''
);
CREATE TABLE IF NOT EXISTS community_houses (
    id INTEGER PRIMARY KEY,
    community_id INTEGER NOT NULL REFERENCES communities(id) ON DELETE CASCADE,
    resident_id INTEGER NOT NULL REFERENCES residents(id) ON DELETE CASCADE,
    house_code TEXT NOT NULL DEFAULT '',
    building_no TEXT NOT NULL DEFAULT '',
    unit_no TEXT NOT NULL DEFAULT '',
    room_no TEXT NOT NULL DEFAULT '',
    is_default INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE IF NOT EXISTS community_notices (
    id INTEGER PRIMARY KEY,
    community_id INTEGER NOT NULL REFERENCES communities(id) ON DELETE CASCADE,
    type_id TEXT NOT NULL DEFAULT '1',
    subject TEXT NOT NULL,
    content TEXT NOT NULL DEFAULT '',
    notice_time TEXT NOT NULL DEFAULT CURRENT_TIMESTAMP
);
)";

void seedCommunities(Context& context) {
    context.db.run("INSERT INTO communities (name, address, lat, lng) VALUES (?, ?, ?, ?)",
                   {std::string("阳光花园"), std::string("文三路 88 号"), std::string("30.2741"),
                    std::string("120.1551")});
    const long long sunshine = context.db.lastInsertId();
    context.db.run("INSERT INTO communities (name, address) VALUES (?, ?)",
                   {std::string("翠苑一区"), std::string("翠柏路 12 号")});
    const long long cuiyuan = context.db.lastInsertId();
    for (const char* subject : {"本周六小区消防演练", "5 月 20 日 9:00-12:00 停水通知"})
        context.db.run("INSERT INTO community_notices (community_id, subject, content) VALUES (?, ?, ?)",
                       {sunshine, std::string(subject), std::string("请各位业主相互转告。")});
    int room = 301;
    for (const auto& sample : sampleResidents()) {
        auto resident = residentByAccount(context.db, sample.account);
        if (!resident) continue;
        const std::string roomNo = std::to_string(room++);
        context.db.run("INSERT INTO community_houses (community_id, resident_id, house_code, building_no, unit_no, "
                       "room_no, is_default) VALUES (?, ?, ?, ?, ?, ?, 1)",
                       {sunshine, resident->id, "H" + std::to_string(sunshine) + "-3-1-" + roomNo, std::string("3"),
                        std::string("1"), roomNo});
        context.db.run("INSERT INTO community_houses (community_id, resident_id, house_code, building_no, unit_no, "
                       "room_no) VALUES (?, ?, ?, ?, ?, ?)",
                       {cuiyuan, resident->id, "H" + std::to_string(cuiyuan) + "-7-2-" + roomNo, std::string("7"),
                        std::string("2"), roomNo});
    }
}

// "myCommunity": the resident's houses ("model.community_default" "1": only
// the default one).
Reply myCommunity(const Request& request, Context& context) {
    auto userId = request.field("model.community_user_id");
    if (!userId) return Reply::json(failure(missingField("model.community_user_id")));
    const bool onlyDefault = request.text("model.community_default") == "1";
    platform::Value items = platform::Value::array();
    for (const auto& row : context.db.query(
             "SELECT h.id, h.house_code, c.id, c.name, h.building_no, h.unit_no, h.room_no, h.is_default, c.address, "
             "c.lat, c.lng FROM community_houses h JOIN communities c ON c.id = h.community_id "
             "WHERE CAST(h.resident_id AS TEXT) = ? AND (? = 0 OR h.is_default = 1) ORDER BY h.id",
             {*userId, onlyDefault ? 1LL : 0LL}))
        items.push(platform::Value::object({
            {"model.pkid", row[0].value_or("")},
            {"model.community_house_id", row[1].value_or("")},
            {"model.community_id", row[2].value_or("")},
            {"model.community_name", row[3].value_or("")},
            {"model.community_building_no", row[4].value_or("")},
            {"model.community_unit_no", row[5].value_or("")},
            {"model.community_room_no", row[6].value_or("")},
            {"model.community_default", row[7].value_or("0")},
            {"model.community_distance", ""},
            {"model.community_address", row[8].value_or("")},
            {"model.community_lat", row[9].value_or("")},
            {"model.community_lng", row[10].value_or("")},
        }));
    platform::Value reply = success();
    reply.set("item", items);
    return Reply::json(reply);
}

// "noticeList": one page of a community's notices of one type, newest first.
Reply noticeList(const Request& request, Context& context) {
    auto community = request.field("model.community_id");
    if (!community) return Reply::json(failure(missingField("model.community_id")));
    const std::string type = request.field("model.notice_type_id").value_or("1");
    long long pageNo = 1, pageSize = 10;
    try {
        pageNo = std::max(1LL, std::stoll(request.field("pageNo").value_or("1")));
        pageSize = std::max(1LL, std::stoll(request.field("pageSize").value_or("10")));
    } catch (...) {
        return Reply::json(failure("分页参数错误"));
    }
    platform::Value items = platform::Value::array();
    for (const auto& row : context.db.query(
             "SELECT id, subject, content, notice_time, type_id FROM community_notices WHERE CAST(community_id AS "
             "TEXT) = ? AND type_id = ? ORDER BY id DESC LIMIT ? OFFSET ?",
             {*community, type, pageSize, (pageNo - 1) * pageSize}))
        items.push(platform::Value::object({
            {"model.pkid", row[0].value_or("")},
            {"model.subject", row[1].value_or("")},
            {"model.content", row[2].value_or("")},
            {"model.noticetime", row[3].value_or("")},
            {"model.noticetype", row[4].value_or("")},
            {"model.htmlFlag", "/notice/" + row[0].value_or("") + ".html"},
        }));
    const long long total = std::stoll(
        context.db
            .scalar("SELECT COUNT(*) FROM community_notices WHERE CAST(community_id AS TEXT) = ? AND type_id = ?",
                    {*community, type})
            .value_or("0"));
    platform::Value reply = success();
    reply.set("item", items);
    reply.set("totalPage", std::to_string((total + pageSize - 1) / pageSize));
    return Reply::json(reply);
}

}  // namespace

void installCommunity(Installer& installer) {
    installer.schema(kSchema);
    installer.seed(seedCommunities);
    installer.city().operation(kCommunity, "myCommunity", myCommunity);
    installer.city().operation(kCommunity, "noticeList", noticeList);
}

}  // namespace sandbox::city
