// Binding a house: the buildings, units and rooms of a community
// ("buildingNo", "unitNo", "roomNo"), an application code sent to the
// owner's phone ("getcode") and the binding with that code ("myHouseSave").
//
// No SMS leaves the sandbox: the code is written to its log, as the
// verification codes are. A house gets one code a minute; five wrong codes
// lock it for ten minutes; a code is good for ten minutes. Room lists show
// only the last four characters of an owner's phone.
#include <cstdio>
#include <ctime>
#include <random>
#include <string>
#include <variant>

#include "platform/log/log.h"

#include "sandbox/city/community.h"
#include "sandbox/city/servlets.h"
#include "sandbox/core/context.h"
#include "sandbox/core/database.h"
#include "sandbox/core/installer.h"

namespace sandbox::city {

namespace {

// A code belongs to one house and one resident, so each resident has at most one current code per
// house. Failures and locks belong to the house alone and are shared by everyone who tries it. An
// empty owner_phone means that no phone is registered.
constexpr const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS community_rooms (
    id INTEGER PRIMARY KEY,
    community_id INTEGER NOT NULL REFERENCES communities(id) ON DELETE CASCADE,
    house_code TEXT NOT NULL UNIQUE,
    building_no TEXT NOT NULL,
    unit_no TEXT NOT NULL,
    room_no TEXT NOT NULL,
    owner_phone TEXT NOT NULL DEFAULT ''
);
CREATE TABLE IF NOT EXISTS house_binding_codes (
    house_code TEXT NOT NULL,
    resident_id TEXT NOT NULL,
    code TEXT NOT NULL,
    sent_at INTEGER NOT NULL,
    PRIMARY KEY (house_code, resident_id)
);
CREATE TABLE IF NOT EXISTS house_binding_locks (
    house_code TEXT PRIMARY KEY,
    failures INTEGER NOT NULL DEFAULT 0,
    locked_until INTEGER NOT NULL DEFAULT 0
);
)";

// In seconds, like the other times below. At 59 seconds a new code is refused, at 60 it is
// allowed.
constexpr long long kResendInterval = 60;
// A code that is exactly 600 seconds old is still accepted; expiry starts after that.
constexpr long long kCodeLifetime = 600;
// The fifth wrong code is the one that sets the lock.
constexpr long long kMaxFailures = 5;
constexpr long long kLockTime = 600;
// Used both when a lock is already in force and for the wrong code that starts one.
constexpr const char* kLocked = "申请码错误次数过多，请稍后再试";

// Seconds of the system clock. The stored sent_at and locked_until values are compared with it, so
// they must be in the same unit.
long long now() { return static_cast<long long>(std::time(nullptr)); }

// Every community: buildings 1 to 3, units 1 and 2, rooms 101 to 302. In
// the first community the owner of 1幢1单元102室 left no phone, and the one
// of 1幢1单元201室 a four-character number.
void seedRooms(Context& context) {
    // Sorted by id so that c == 0 below is the community with the lowest id. Each community gets 3
    // * 2 * 6 = 36 rooms.
    const auto communities = context.db.query("SELECT id FROM communities ORDER BY id");
    // Runs on through all communities, so numbering does not start again in the next one.
    long long serial = 0;
    for (size_t c = 0; c < communities.size(); ++c) {
        const long long community = std::stoll(communities[c][0].value_or("0"));
        for (const char* building : {"1", "2", "3"})
            for (const char* unit : {"1", "2"})
                for (const char* room : {"101", "102", "201", "202", "301", "302"}) {
                    // Building, unit and room joined without separators: building 1, unit 1, room
                    // 102 give "11102", the form tested below.
                    const std::string where = std::string(building) + unit + room;
                    // The remainder keeps the last part between 1000 and 9999, always four digits.
                    // The first room ends in 1001 and the thirty-sixth in 1036.
                    std::string phone = "1390571" + std::to_string(1000 + (++serial % 9000));
                    // These two rooms give getcode a house without a phone and masked a number too
                    // short to hide anything. The serial has already moved on, so the other rooms'
                    // numbers are unaffected.
                    if (c == 0 && where == "11102") phone.clear();
                    if (c == 0 && where == "11201") phone = "8888";
                    // The house code must differ for every room, because the column is UNIQUE.
                    context.db.run("INSERT INTO community_rooms (community_id, house_code, building_no, unit_no, "
                                   "room_no, owner_phone) VALUES (?, ?, ?, ?, ?, ?)",
                                   {community, houseCode(community, building, unit, room), std::string(building),
                                    std::string(unit), std::string(room), phone});
                }
    }
}

// All but the last four characters hidden.
std::string masked(const std::string& phone) {
    // Sizes are unsigned, so without this test a shorter number would make size() - 4 wrap to a
    // huge value.
    if (phone.size() <= 4) return phone;
    // An eleven-character number becomes seven asterisks and its last four characters.
    return std::string(phone.size() - 4, '*') + phone.substr(phone.size() - 4);
}

// Returns six digits as text: 42 becomes "000042". It is stored and compared as text, so leading
// zeros count. The buffer holds the six digits and the closing zero.
std::string randomCode() {
    std::random_device source;
    std::uniform_int_distribution<int> digits(0, 999999);
    char text[8];
    std::snprintf(text, sizeof text, "%06d", digits(source));
    return text;
}

// Wraps a list in a success reply under "item"; the three room choice operations end here.
Reply items(platform::Value list) {
    platform::Value reply = success();
    reply.set("item", std::move(list));
    return Reply::json(reply);
}

// The distinct values of one column among the community's rooms that match
// the given building (and unit).
Reply choices(const Request& request, Context& context, const char* column, bool byBuilding, bool byUnit) {
    auto community = request.field("model.community_id");
    if (!community) return Reply::json(failure(missingField("model.community_id")));
    // A column name cannot be bound as a parameter, so it is joined into the SQL; callers pass
    // only fixed names. A flag of 0 makes its condition true for every row. Sorting by number
    // first puts "2" before "10", and the text decides between equal numbers.
    const std::string sql = std::string("SELECT DISTINCT ") + column +
                            " FROM community_rooms WHERE CAST(community_id AS TEXT) = ? AND (? = 0 OR building_no = ?) "
                            "AND (? = 0 OR unit_no = ?) ORDER BY CAST(" + column + " AS INTEGER), " + column;
    platform::Value list = platform::Value::array();
    // The field name is built from the column, so "unit_no" is returned as
    // "model.community_unit_no", the same name the next request sends it under.
    for (const auto& row : context.db.query(sql, {*community, byBuilding ? 1LL : 0LL,
                                                  request.text("model.community_building_no"), byUnit ? 1LL : 0LL,
                                                  request.text("model.community_unit_no")}))
        list.push(platform::Value::object({{std::string("model.community_") + column, row[0].value_or("")}}));
    return items(std::move(list));
}

// Needs only the community. unitNo below also filters by building, so the client narrows its
// choice from building to unit to room.
Reply buildingNo(const Request& r, Context& c) { return choices(r, c, "building_no", false, false); }
Reply unitNo(const Request& r, Context& c) { return choices(r, c, "unit_no", true, false); }

// The last step of the choice. It returns whole rooms, not single values: the house id given here
// is what getcode and myHouseSave expect back, and the phone leaves only in masked form.
Reply roomNo(const Request& request, Context& context) {
    auto community = request.field("model.community_id");
    if (!community) return Reply::json(failure(missingField("model.community_id")));
    platform::Value list = platform::Value::array();
    for (const auto& row : context.db.query(
             "SELECT building_no, unit_no, room_no, house_code, owner_phone FROM community_rooms WHERE CAST(community_id "
             "AS TEXT) = ? AND building_no = ? AND unit_no = ? ORDER BY CAST(room_no AS INTEGER), room_no",
             {*community, request.text("model.community_building_no"), request.text("model.community_unit_no")}))
        list.push(platform::Value::object({
            {"model.community_building_no", row[0].value_or("")},
            {"model.community_unit_no", row[1].value_or("")},
            {"model.community_room_no", row[2].value_or("")},
            {"model.community_house_id", row[3].value_or("")},
            {"model.phone", masked(row[4].value_or(""))},
        }));
    return items(std::move(list));
}

// A room as requestedRoom found it. The owner's phone is held in full here, so it must pass
// through masked before it is shown or logged; an empty one means none is registered.
struct Room {
    std::string houseCode;
    long long community = 0;
    std::string name;  // "阳光花园 1幢1单元101室"
    std::string ownerPhone;
};

// The room the request names, with the resident who asks; a failure reply
// when either is unknown.
std::variant<Room, Reply> requestedRoom(const Request& request, Context& context, std::string& residentId) {
    auto house = request.field("model.community_house_id");
    auto community = request.field("model.community_id");
    auto user = request.field("model.community_user_id");
    // Names the first field that is missing, in the order house, community, user.
    if (!house || !community || !user)
        return Reply::json(failure(missingField(!house ? "model.community_house_id"
                                                : !community ? "model.community_id"
                                                             : "model.community_user_id")));
    if (!context.db.scalar("SELECT 1 FROM residents WHERE CAST(id AS TEXT) = ?", {*user}))
        return Reply::json(failure("用户不存在"));
    // House and community must belong together: a valid house code sent with another community's
    // id finds nothing.
    auto rows = context.db.query(
        "SELECT r.house_code, r.community_id, c.name || ' ' || r.building_no || '幢' || r.unit_no || '单元' || r.room_no "
        "|| '室', r.owner_phone FROM community_rooms r JOIN communities c ON c.id = r.community_id WHERE r.house_code = ? "
        "AND CAST(r.community_id AS TEXT) = ?",
        {*house, *community});
    if (rows.empty()) return Reply::json(failure("房屋不存在"));
    // Set only once both the resident and the room are known; with a failure reply the caller's
    // string stays as it was.
    residentId = *user;
    return Room{rows[0][0].value_or(""), std::stoll(rows[0][1].value_or("0")), rows[0][2].value_or(""),
                rows[0][3].value_or("")};
}

// Looks at this resident only, so a house bound by one resident can still be bound by another.
bool alreadyBound(Context& context, const Room& room, const std::string& resident) {
    return context.db
        .scalar("SELECT 1 FROM community_houses WHERE house_code = ? AND CAST(resident_id AS TEXT) = ?",
                {room.houseCode, resident})
        .has_value();
}

// A house without a row was never locked, and a row that only counts failures has locked_until 0,
// which is in the past. The lock ends by itself when its time is reached; nothing has to clear it.
bool isLocked(Context& context, const Room& room) {
    auto until = context.db.scalar("SELECT locked_until FROM house_binding_locks WHERE house_code = ?", {room.houseCode});
    return until && std::stoll(*until) > now();
}

// "getcode": a new application code to the owner's phone.
Reply getcode(const Request& request, Context& context) {
    std::string resident;
    auto found = requestedRoom(request, context, resident);
    // The variant holds either the room or the finished failure reply, which is passed on
    // unchanged.
    if (auto* reply = std::get_if<Reply>(&found)) return *reply;
    const Room& room = std::get<Room>(found);
    if (alreadyBound(context, room, resident)) return Reply::json(failure("您已绑定该房屋"));
    if (room.ownerPhone.empty()) return Reply::json(failure("业主手机号未登记，请联系物业"));
    if (isLocked(context, room)) return Reply::json(failure(kLocked));
    // Takes the latest code for the house, not for this resident, so a second resident has to wait
    // out the same minute.
    auto last = context.db.scalar("SELECT MAX(sent_at) FROM house_binding_codes WHERE house_code = ?", {room.houseCode});
    // MAX over no rows still returns one row holding NULL, so the value is checked for content
    // before it is converted.
    if (last && !last->empty() && now() - std::stoll(*last) < kResendInterval) {
        // Waiting has its own result "2", built by hand so that the client can tell it from the
        // other refusals.
        platform::Value reply = platform::Value::object({{"result", "2"}, {"message", "申请码已发送，请一分钟后再试"}});
        return Reply::json(reply);
    }
    const std::string code = randomCode();
    // The key is house and resident, so a new code replaces this resident's earlier one, which
    // then stops working. Codes sent for other residents stay, and the count of wrong codes is not
    // reset.
    context.db.run("INSERT OR REPLACE INTO house_binding_codes (house_code, resident_id, code, sent_at) VALUES (?, ?, ?, ?)",
                   {room.houseCode, resident, code, now()});
    // The log is where the owner's "SMS" arrives.
    platform::logInfo("sandbox: SMS to the owner of " + room.name + " (phone " + masked(room.ownerPhone) +
                      "): house application code " + code);
    return Reply::json(success("申请码已发送"));
}

// "myHouseSave": the house becomes the resident's with the code its owner
// passed on.
Reply myHouseSave(const Request& request, Context& context) {
    std::string resident;
    auto found = requestedRoom(request, context, resident);
    if (auto* reply = std::get_if<Reply>(&found)) return *reply;
    const Room& room = std::get<Room>(found);
    if (alreadyBound(context, room, resident)) return Reply::json(failure("您已绑定该房屋"));
    // Tested before the code is looked at, so during a lock even the right code is refused.
    if (isLocked(context, room)) return Reply::json(failure(kLocked));
    // Looks up the code by resident as well: one sent at another resident's request does not count
    // here.
    auto rows = context.db.query("SELECT code, sent_at FROM house_binding_codes WHERE house_code = ? AND resident_id = ?",
                                 {room.houseCode, resident});
    if (rows.empty()) return Reply::json(failure("请先获取申请码"));
    // An expired code is deleted, so the next attempt is told to request one first. Expiry does
    // not count as a wrong code.
    if (now() - std::stoll(rows[0][1].value_or("0")) > kCodeLifetime) {
        context.db.run("DELETE FROM house_binding_codes WHERE house_code = ? AND resident_id = ?", {room.houseCode, resident});
        return Reply::json(failure("申请码已失效，请重新获取"));
    }
    if (request.text("model.code") != rows[0][0].value_or("")) {
        // The first wrong code creates the row with 1, later ones add to it. The count is per
        // house, so three wrong codes from one resident and two from another reach five together.
        context.db.run("INSERT INTO house_binding_locks (house_code, failures) VALUES (?, 1) ON CONFLICT(house_code) DO "
                       "UPDATE SET failures = failures + 1",
                       {room.houseCode});
        const long long failures = std::stoll(
            context.db.scalar("SELECT failures FROM house_binding_locks WHERE house_code = ?", {room.houseCode}).value_or("0"));
        // At the fifth failure the count returns to 0, which gives five new attempts once the ten
        // minutes are over.
        if (failures >= kMaxFailures) {
            context.db.run("UPDATE house_binding_locks SET failures = 0, locked_until = ? WHERE house_code = ?",
                           {now() + kLockTime, room.houseCode});
            // Drops the codes of all residents for this house, so after the lock each of them
            // needs a new one.
            context.db.run("DELETE FROM house_binding_codes WHERE house_code = ?", {room.houseCode});
            return Reply::json(failure(kLocked));
        }
        // Below the limit the stored code is kept, so the resident can try again with it.
        return Reply::json(failure("申请码错误"));
    }
    // A code works once: it is removed before the house is bound.
    context.db.run("DELETE FROM house_binding_codes WHERE house_code = ? AND resident_id = ?", {room.houseCode, resident});
    // Success also removes the house's failure count, so earlier mistakes do not add to later
    // ones.
    context.db.run("DELETE FROM house_binding_locks WHERE house_code = ?", {room.houseCode});
    // Has to be read before the new row goes in. The first house a resident binds becomes the
    // default, and later ones leave the existing default alone.
    const bool hasDefault =
        context.db.scalar("SELECT 1 FROM community_houses WHERE CAST(resident_id AS TEXT) = ? AND is_default = 1", {resident})
            .has_value();
    // Room keeps these parts only joined in its display name, so they are read again. The row
    // exists, since requestedRoom found the house by the same code.
    auto parts = context.db.query("SELECT building_no, unit_no, room_no FROM community_rooms WHERE house_code = ?",
                                  {room.houseCode});
    context.db.run("INSERT INTO community_houses (community_id, resident_id, house_code, building_no, unit_no, room_no, "
                   "is_default) VALUES (?, ?, ?, ?, ?, ?, ?)",
                   {room.community, std::stoll(resident), room.houseCode, parts[0][0].value_or(""),
                    parts[0][1].value_or(""), parts[0][2].value_or(""), hasDefault ? 0LL : 1LL});
    return Reply::json(success("房屋绑定成功"));
}

}  // namespace

// The communities must exist before the seed runs, because the rooms are made from them and refer
// to them. The operations are added under kCommunity.
void installHouseBinding(Installer& installer) {
    installer.schema(kSchema);
    installer.seed(seedRooms);
    installer.city().operation(kCommunity, "buildingNo", buildingNo);
    installer.city().operation(kCommunity, "unitNo", unitNo);
    installer.city().operation(kCommunity, "roomNo", roomNo);
    installer.city().operation(kCommunity, "getcode", getcode);
    installer.city().operation(kCommunity, "myHouseSave", myHouseSave);
}

}  // namespace sandbox::city
