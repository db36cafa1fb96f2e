// The framework API server's users: registration of host-application and
// anonymous accounts, login of the framework's own and social accounts, and
// each account's favourite points (home, company) per city. Every request is
// checked against its signature (signature.h); the account is the signer,
// never a name the body gives. Replies are {"resultCode", "data"}.
//
// Seeded: 林晓 (13800000001) registered with home and company in "0571";
// 周远 with a home only; 陈默 registered without points; 赵一鸣 not
// registered. 林晓 also holds the framework account "linxiao" (type 2). A
// saved point whose "lat" or "lon" is no plain decimal in range is refused
// ("999998").
#include <cstdlib>
#include <string>
#include <variant>

#include "platform/crypto/digest.h"
#include "platform/store/atomic_file.h"
#include "platform/runtime/clock.h"
#include "platform/value/value.h"
#include "sandbox/core/context.h"
#include "sandbox/core/database.h"
#include "sandbox/core/installer.h"
#include "sandbox/core/residents.h"
#include "sandbox/core/servers.h"
#include "sandbox/fw/framework_api.h"
#include "sandbox/fw/signature.h"

namespace sandbox::fw {

namespace {

using platform::Value;

// password_md5 may be NULL because accounts of types 0 and 3 are checked against the settings
// instead. The key of fw_favourites allows one point of each type per account and city.
// Coordinates are kept as text, so they go back out as they were written, trailing zeros included.
constexpr const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS fw_users (
    utype INTEGER NOT NULL,
    username TEXT NOT NULL,
    password_md5 TEXT,
    PRIMARY KEY (utype, username)
);
CREATE TABLE IF NOT EXISTS fw_favourites (
    utype INTEGER NOT NULL,
    username TEXT NOT NULL,
    city TEXT NOT NULL,
    type INTEGER NOT NULL,
    title TEXT NOT NULL,
    snippet TEXT NOT NULL,
    lat TEXT NOT NULL,
    lon TEXT NOT NULL,
    PRIMARY KEY (utype, username, city, type)
);
)";

Reply registerUser(const Request& request, Context& context) {
    // The signer need not be known yet, since this call is what makes the account known.
    auto signer = authenticate(request, context, false);
    if (auto* code = std::get_if<const char*>(&signer)) return refused(*code);
    const auto& user = std::get<Signer>(signer);
    // authenticate also lets types 2, 4 and 5 through, but those sign with a digest stored in
    // their row, which this insert would not supply.
    if (user.utype != 0 && user.utype != 3) return refused(kBadSignature);
    // Registering again is a success too: the existing row stays as it is.
    context.db.run("INSERT OR IGNORE INTO fw_users (utype, username, password_md5) VALUES (?, ?, NULL)",
                   {user.utype, user.username});
    return answered();
}

// Opens no session and returns no token. The signature check is the login, and success is a reply
// without data.
Reply login(const Request& request, Context& context) {
    auto signer = authenticate(request, context, true);
    if (auto* code = std::get_if<const char*>(&signer)) return refused(*code);
    const auto& user = std::get<Signer>(signer);
    // Types 0 and 3 share built-in passwords and have no login of their own.
    if (user.utype != 2 && user.utype != 4 && user.utype != 5) return refused(kBadSignature);
    return answered();
}

Reply favouritePoints(const Request& request, Context& context) {
    auto signer = authenticate(request, context, true);
    if (auto* code = std::get_if<const char*>(&signer)) return refused(*code);
    const auto& user = std::get<Signer>(signer);
    // The city is what follows the folder: ".../favpoint/0571" gives "0571". The length cut off
    // must match the folder registered in installFrameworkUsers, so change the two together.
    const std::string city = request.path.substr(std::string_view("/zk-vimbo/user/favpoint/").size());
    // "citycode" only has to be present; the city in the path selects the rows.
    if (city.empty() || request.text("citycode").empty()) return refused(kMissingField);
    Value favourites = Value::array();
    for (const auto& row : context.db.query(
             "SELECT title, snippet, lat, lon, type FROM fw_favourites WHERE utype = ? AND username = ? AND city = ? "
             "ORDER BY type",
             {user.utype, user.username, city}))
        favourites.push(Value::object({{"title", row[0].value_or("")},
                                       {"snippet", row[1].value_or("")},
                                       {"lat", row[2].value_or("")},
                                       {"lon", row[3].value_or("")},
                                       {"type", row[4].value_or("")}}));
    // An account without points in this city gets an empty "fav", not a refusal. The account type
    // goes out as text, like the type of each point.
    return answered(Value::object({{"userName", user.username},
                                   {"utype", std::to_string(user.utype)},
                                   {"cityCode", city},
                                   {"fav", favourites}}));
}

// A plain decimal number ("30.262100", "-5") within [-limit, limit].
bool isDegrees(const std::string& text, double limit) {
    if (text.empty() || text.size() > 32) return false;
    std::size_t digits = 0, points = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Only digits, points and a leading minus pass, which leaves out "+5", "1e2", "nan" and
        // spaces that strtod would accept.
        if (c >= '0' && c <= '9') ++digits;
        else if (c == '.') ++points;
        else if (!(c == '-' && i == 0)) return false;
    }
    // Refuses "-" and "." for want of a digit and "1.2.3" for its second point; ".5" and "5."
    // pass.
    if (digits == 0 || points > 1) return false;
    const double value = std::strtod(text.c_str(), nullptr);
    // Both ends belong to the range: with a limit of 90, "90" passes and "90.5" does not.
    return value >= -limit && value <= limit;
}

// Replaces the signer's whole list of points for one city. The body is checked to its end before
// the first write, so a bad entry anywhere leaves the saved list as it was.
Reply saveFavouritePoints(const Request& request, Context& context) {
    auto signer = authenticate(request, context, true);
    if (auto* code = std::get_if<const char*>(&signer)) return refused(*code);
    const auto& user = std::get<Signer>(signer);
    const auto body = Value::parseJSON(request.body);
    if (!body || !(*body)["data"].isObject()) return refused(kBadInput);
    const Value& data = (*body)["data"];
    const auto name = textField(data["userName"]);
    const auto city = textField(data["cityCode"]);
    // An empty "fav" array is valid and clears the city's points.
    if (!name || !city || city->empty() || !data["fav"].isArray()) return refused(kBadInput);
    // The account is the signer's: a body naming another is refused.
    if (*name != user.username) return refused(kBadSignature);
    struct Point {
        long long type;
        std::string title, snippet, lat, lon;
    };
    // Holds the checked points until the loop is through; nothing is written while entries can
    // still be refused.
    std::vector<Point> points;
    for (const auto& entry : data["fav"].items()) {
        const auto type = textField(entry["type"]);
        const auto lat = textField(entry["lat"]);
        const auto lon = textField(entry["lon"]);
        // Admitting just "1" and "2" also means that the stoll below cannot throw.
        if (!type || !lat || !lon || (*type != "1" && *type != "2")) return refused(kBadInput);
        // A point must be a place on earth, written as plain decimals.
        if (!isDegrees(*lat, 90) || !isDegrees(*lon, 180)) return refused(kBadInput);
        // A missing title or snippet is stored as empty text, as both columns are NOT NULL.
        points.push_back({std::stoll(*type), textField(entry["title"]).value_or(""),
                          textField(entry["snippet"]).value_or(""), *lat, *lon});
    }
    // The delete and the inserts belong to one transaction, committed after the last insert, so
    // the list changes as a whole.
    Database::Transaction transaction(context.db);
    context.db.run("DELETE FROM fw_favourites WHERE utype = ? AND username = ? AND city = ?",
                   {user.utype, user.username, *city});
    // Two points of one type in the same body do not clash: the later one replaces the earlier, so
    // types 1, 2, 1 leave two rows, with the third entry as type 1.
    for (const auto& point : points)
        context.db.run("INSERT OR REPLACE INTO fw_favourites (utype, username, city, type, title, snippet, lat, lon) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                       {user.utype, user.username, *city, point.type, point.title, point.snippet, point.lat, point.lon});
    transaction.commit();
    return answered();
}

// The older layer's reachability probe: any answer will do.
Reply probe(const Request&, Context&) { return Reply::text(204, ""); }

// Each insert ignores rows that exist, so running the seed again does not overwrite them.
void seedUsers(Context& context) {
    auto& db = context.db;
    // Type 3 accounts use the resident's phone as their username, so the residents must be in the
    // database before this runs. An account without a resident gives an empty string.
    const auto phone = [&db](const char* account) {
        auto resident = residentByAccount(db, account);
        return resident ? resident->phone : std::string();
    };
    for (const char* account : {"10001", "10002", "10003"})
        db.run("INSERT OR IGNORE INTO fw_users (utype, username, password_md5) VALUES (3, ?, NULL)", {phone(account)});
    // A type 2 account signs with its own password, so its digest has to be stored here, unlike
    // the NULL of the rows above.
    db.run("INSERT OR IGNORE INTO fw_users (utype, username, password_md5) VALUES (2, 'linxiao', ?)",
           {platform::md5Hex("zk-1001")});
    // Type 3 and city "0571" are fixed in the statement. Type 1 is the home and type 2 the
    // company.
    const auto point = [&db](const std::string& username, long long type, const char* title, const char* snippet,
                             const char* lat, const char* lon) {
        db.run("INSERT OR IGNORE INTO fw_favourites (utype, username, city, type, title, snippet, lat, lon) "
               "VALUES (3, ?, '0571', ?, ?, ?, ?, ?)",
               {username, type, title, snippet, lat, lon});
    };
    point(phone("10001"), 1, "阳光花园", "澄岚区澄岚路18号", "30.262100", "120.151300");
    point(phone("10001"), 2, "望舒科技园", "望舒区云栖路88号", "30.288000", "120.170000");
    point(phone("10002"), 1, "翠苑一区", "砚溪区翠苑街6号", "30.288500", "120.102700");
}

}  // namespace

void installFrameworkUsers(Installer& installer) {
    // Creates the two tables that seedUsers fills and the handlers use.
    installer.schema(kSchema);
    installer.seed(seedUsers);
    auto& routes = installer.routes(ServerId::Framework);
    routes.get(std::string(kApi) + "/user/register", guarded(registerUser));
    routes.get(std::string(kApi) + "/user/login", guarded(login));
    // Reading takes the city from the path and so needs the folder with its closing slash; saving
    // takes it from the body and has a plain address.
    routes.getBelow(std::string(kApi) + "/user/favpoint/", guarded(favouritePoints));
    routes.post(std::string(kApi) + "/user/favpoint", guarded(saveFavouritePoints));
    // Registered without guarded and outside kApi: it checks no signature and reads no input.
    routes.get("/probe", probe);
}

}  // namespace sandbox::fw
