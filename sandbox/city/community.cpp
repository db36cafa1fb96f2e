// Residential communities and the residents' houses in them (one of them
// the default): "myCommunity", "communityAroundMe" (distances from the
// position sent), "communitySearch" (by a part of the name) and
// "setDefaultHouse". The servlet names its user only by
// "model.community_user_id", as the application sends it.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "sandbox/city/community.h"
#include "sandbox/city/servlets.h"
#include "sandbox/core/context.h"
#include "sandbox/core/database.h"
#include "sandbox/core/installer.h"
#include "sandbox/core/residents.h"

namespace sandbox::city {

namespace {

// Empty lat or lng means the community has no known position, which aroundMe() relies on when it
// leaves such rows out. Coordinates stay text so that they go back to the client exactly as
// stored. No constraint limits a resident to one default house; setDefaultHouse() keeps that rule
// when it rewrites the flags.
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
)";

// Nearby means within this many metres of the position sent.
constexpr double kNearbyRadius = 20000;
// Upper bound that pageSize() puts on a requested size; the fallbacks its callers pass must stay
// within it, since a fallback returned from the catch block is not clamped.
constexpr long long kMaxPageSize = 50;

struct SampleCommunity {
    const char* name;
    const char* address;
    const char* lat;
    const char* lng;
};
// The order matters: SampleHouse::community is an index into this array. Seen from the first
// entry, the second lies about 2769 metres away, shown as "2.8km", and the third about 7.2 km, so
// a search around the first finds all three.
constexpr SampleCommunity kCommunities[] = {
    {"阳光花园", "文三路 88 号", "30.274100", "120.155100"},
    {"翠苑一区", "翠柏路 12 号", "30.289000", "120.132000"},
    {"西溪花苑", "", "30.270000", "120.080000"},
};

void seedCommunities(Context& context) {
    // Database ids in the order of kCommunities, so that a sample house can name its community by
    // position without assuming that ids start at 1.
    std::vector<long long> ids;
    for (const auto& c : kCommunities) {
        context.db.run("INSERT INTO communities (name, address, lat, lng) VALUES (?, ?, ?, ?)",
                       {std::string(c.name), std::string(c.address), std::string(c.lat), std::string(c.lng)});
        ids.push_back(context.db.lastInsertId());
    }
    // The first resident has two houses (the first the default), the second
    // none, the third one.
    struct SampleHouse {
        const char* account;
        // Index into kCommunities, turned into a database id through ids.
        size_t community;
        const char* building;
        const char* unit;
        const char* room;
        bool isDefault;
    };
    constexpr SampleHouse kHouses[] = {
        {"10001", 0, "3", "1", "301", true},
        {"10001", 1, "2", "2", "202", false},
        {"10003", 0, "3", "1", "302", true},
    };
    for (const auto& h : kHouses) {
        auto resident = residentByAccount(context.db, h.account);
        // A sample account that does not exist is passed over, and the houses of the others are
        // still added.
        if (!resident) continue;
        const long long community = ids[h.community];
        // The house code is built from the same database id and room parts that go into the other
        // columns, so the two agree. Fees are later matched to houses by this code alone.
        context.db.run("INSERT INTO community_houses (community_id, resident_id, house_code, building_no, unit_no, "
                       "room_no, is_default) VALUES (?, ?, ?, ?, ?, ?, ?)",
                       {community, resident->id, houseCode(community, h.building, h.unit, h.room),
                        std::string(h.building), std::string(h.unit), std::string(h.room), h.isDefault ? 1LL : 0LL});
    }
}

// Shared by aroundMe() and communitySearch, so both queries must select the five columns in this
// order. The default flag is a fixed "0" because these lists describe communities and not a
// resident's houses.
platform::Value communityItem(const Database::Row& row, const std::string& distance) {
    // row: id, name, address, lat, lng
    return platform::Value::object({
        {"model.pkid", row[0].value_or("")},
        {"model.community_id", row[0].value_or("")},
        {"model.community_name", row[1].value_or("")},
        {"model.community_address", row[2].value_or("")},
        {"model.community_lat", row[3].value_or("")},
        {"model.community_lng", row[4].value_or("")},
        {"model.community_distance", distance},
        {"model.community_default", "0"},
    });
}

Reply items(platform::Value list) {
    platform::Value reply = success();
    reply.set("item", std::move(list));
    return Reply::json(reply);
}

// A missing size takes the fallback, "0" becomes 1 and "200" becomes 50. Text without a leading
// number, or a number too large for long long, makes stoll throw and also gives the fallback, so a
// bad size never fails the request.
long long pageSize(const Request& request, long long fallback) {
    try {
        return std::clamp(std::stoll(request.field("pageSize").value_or(std::to_string(fallback))), 1LL, kMaxPageSize);
    } catch (...) {
        return fallback;
    }
}

// Gives no value for empty or malformed text, so the caller can answer with one error for all
// cases. The range of the angle is left to the caller.
std::optional<double> degrees(const Request& request, std::string_view field) {
    const std::string text = request.text(field);
    try {
        size_t used = 0;
        const double value = std::stod(text, &used);
        // stod stops at the first character it can't read, so "30.27N" would pass as 30.27 without
        // the length check. It also accepts "nan" and "inf", which the finite check turns away.
        if (used != text.size() || !std::isfinite(value)) return std::nullopt;
        return value;
    } catch (...) {
        return std::nullopt;
    }
}

// Haversine great-circle distance on a sphere, from degrees to metres. One degree of latitude
// gives about 111195. Longitudes 179 and -179 come out two degrees apart, because the squared sine
// of half the difference is the same for 358 and 2 degrees.
double metresBetween(double lat1, double lng1, double lat2, double lng2) {
    constexpr double kEarthRadius = 6371000;
    constexpr double kRadians = 3.14159265358979323846 / 180;
    const double dLat = (lat2 - lat1) * kRadians, dLng = (lng2 - lng1) * kRadians;
    const double a = std::sin(dLat / 2) * std::sin(dLat / 2) +
                     std::cos(lat1 * kRadians) * std::cos(lat2 * kRadians) * std::sin(dLng / 2) * std::sin(dLng / 2);
    // Rounding can lift the root slightly above 1 for points on opposite sides of the globe, where
    // asin would return NaN; min() holds it at 1.
    return 2 * kEarthRadius * std::asin(std::min(1.0, std::sqrt(a)));
}

// Whole metres below one kilometre, then kilometres with one decimal: 850 gives "850m", 2769 gives
// "2.8km".
std::string distanceText(double metres) {
    char text[32];
    if (metres < 1000)
        std::snprintf(text, sizeof text, "%.0fm", metres);
    else
        std::snprintf(text, sizeof text, "%.1fkm", metres / 1000);
    return text;
}

// "myCommunity": the resident's houses ("model.community_default" "1": only
// the default one).
Reply myCommunity(const Request& request, Context& context) {
    auto userId = request.field("model.community_user_id");
    if (!userId) return Reply::json(failure(missingField("model.community_user_id")));
    // Bound below as 0 or 1: with 0 the first half of the OR holds for each row, with 1 only
    // default houses pass. Text other than "1" therefore lists all the resident's houses.
    const bool onlyDefault = request.text("model.community_default") == "1";
    platform::Value list = platform::Value::array();
    for (const auto& row : context.db.query(
             "SELECT h.id, h.house_code, c.id, c.name, h.building_no, h.unit_no, h.room_no, h.is_default, c.address, "
             "c.lat, c.lng FROM community_houses h JOIN communities c ON c.id = h.community_id "
             "WHERE CAST(h.resident_id AS TEXT) = ? AND (? = 0 OR h.is_default = 1) ORDER BY h.id",
             {*userId, onlyDefault ? 1LL : 0LL}))
        list.push(platform::Value::object({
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
    return items(std::move(list));
}

// "communityAroundMe": the communities within reach of the position, the
// nearest first.
Reply aroundMe(const Request& request, Context& context) {
    const auto lat = degrees(request, "model.community_lat");
    const auto lng = degrees(request, "model.community_lng");
    // The empty checks come first because the range checks dereference both values.
    if (!lat || !lng || std::abs(*lat) > 90 || std::abs(*lng) > 180) return Reply::json(failure("位置信息有误"));
    struct Near {
        double metres;
        Database::Row row;
    };
    std::vector<Near> near;
    for (auto& row : context.db.query("SELECT id, name, address, lat, lng FROM communities")) {
        try {
            // stod throws on the empty text of a missing coordinate, which sends the row to the
            // catch block. The distance is computed before the row is moved into the list, as the
            // move may leave its columns empty.
            const double metres = metresBetween(*lat, *lng, std::stod(row[3].value_or("")), std::stod(row[4].value_or("")));
            if (metres <= kNearbyRadius) near.push_back({metres, std::move(row)});
        } catch (...) {
            // A community without a position is never near.
        }
    }
    // Sorting has to precede the limit below, or near communities could be cut off in favour of
    // farther ones. Communities at equal distance keep the order the query gave them.
    std::stable_sort(near.begin(), near.end(), [](const Near& a, const Near& b) { return a.metres < b.metres; });
    // pageSize() returns at least 1 here, so the cast to an unsigned type can't turn a negative
    // number into a huge limit.
    const auto limit = static_cast<size_t>(pageSize(request, 20));
    platform::Value list = platform::Value::array();
    for (size_t i = 0; i < near.size() && i < limit; ++i) list.push(communityItem(near[i].row, distanceText(near[i].metres)));
    return items(std::move(list));
}

// "communitySearch": communities whose name holds the text (all for none).
Reply search(const Request& request, Context& context) {
    std::string pattern;
    for (const char c : request.text("model.community_name")) {
        // Puts a backslash before the LIKE wildcards and the backslash itself, so they match
        // literally: "a_b" becomes "a\_b" and no longer finds "axb". The ESCAPE clause in the
        // query must name the same character. An empty name leaves "%%", which matches each
        // community.
        if (c == '%' || c == '_' || c == '\\') pattern.push_back('\\');
        pattern.push_back(c);
    }
    platform::Value list = platform::Value::array();
    for (const auto& row : context.db.query("SELECT id, name, address, lat, lng FROM communities WHERE name LIKE ? "
                                            "ESCAPE '\\' ORDER BY id LIMIT ?",
                                            {"%" + pattern + "%", pageSize(request, 30)}))
        list.push(communityItem(row, ""));
    return items(std::move(list));
}

// "setDefaultHouse": one of the resident's own houses becomes the default.
Reply setDefaultHouse(const Request& request, Context& context) {
    auto userId = request.field("model.community_user_id");
    auto pkid = request.field("model.pkid");
    if (!userId || !pkid) return Reply::json(failure(missingField(!userId ? "model.community_user_id" : "model.pkid")));
    // Must come before the update. With the id of someone else's house, the update would match
    // none of this resident's rows as the new default and would set all their flags to 0.
    if (!context.db.scalar("SELECT 1 FROM community_houses WHERE CAST(id AS TEXT) = ? AND CAST(resident_id AS TEXT) = ?",
                           {*pkid, *userId}))
        return Reply::json(failure("房屋不存在"));
    // One statement sets the chosen house to 1 and the resident's others to 0, so there is no
    // moment with two defaults or none. With houses 1 and 2 and pkid "2", the flags become 0 and
    // 1.
    context.db.run("UPDATE community_houses SET is_default = (CAST(id AS TEXT) = ?) WHERE CAST(resident_id AS TEXT) = ?",
                   {*pkid, *userId});
    return Reply::json(success("设置成功"));
}

}  // namespace

// Community 1 with "3", "1" and "301" gives "H1-3-1-301". The result is stored with houses, fees
// and payments and compared as plain text, so a change of format would part new codes from stored
// ones.
std::string houseCode(long long community, std::string_view building, std::string_view unit, std::string_view room) {
    return "H" + std::to_string(community) + "-" + std::string(building) + "-" + std::string(unit) + "-" +
           std::string(room);
}

// The house table refers to residents, and the sample houses need the sample residents to exist.
// The seeds for fees and for community services in turn read the rows written here, so they have
// to run after this one.
void installCommunity(Installer& installer) {
    installer.schema(kSchema);
    installer.seed(seedCommunities);
    installer.city().operation(kCommunity, "myCommunity", myCommunity);
    installer.city().operation(kCommunity, "communityAroundMe", aroundMe);
    installer.city().operation(kCommunity, "communitySearch", search);
    installer.city().operation(kCommunity, "setDefaultHouse", setDefaultHouse);
}

}  // namespace sandbox::city
