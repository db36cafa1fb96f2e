// The framework API server's roads: search, the city's similar roads, a
// road's detail and live state, and each account's followed roads per city.
// Roads are the drivable streets of the city map ("R" + the map's id), a
// direction each way (one for a one-way street) between its ends, named by
// the first cross streets met from each end. Levels, speeds, delays and
// stretches come from the map service's one traffic schedule, so the roads
// agree with its traffic layer; a direction without traffic answers "N/A".
//
// Seeded in "0571": 林晓 follows 文一路 (alias "上班路"), 文三路 and the
// one-way 益乐路; 周远 ten roads; 陈默 none. Eight roads are similar roads;
// 余杭塘路 is found by the search but its detail answers "900011".
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/value/value.h"
#include "sandbox/core/context.h"
#include "sandbox/core/database.h"
#include "sandbox/core/installer.h"
#include "sandbox/core/residents.h"
#include "sandbox/core/servers.h"
#include "sandbox/fw/framework_api.h"
#include "sandbox/fw/road_videos.h"
#include "sandbox/fw/signature.h"
#include "sandbox/map/city_map.h"
#include "sandbox/map/traffic.h"

namespace sandbox::fw {

namespace {

using platform::Value;
using sandbox::map::CityMap;
using sandbox::map::RoadClass;
using sandbox::map::RoadEdge;
using sandbox::map::TrafficSchedule;

// The primary key leaves out position, so an account holds a road at most once per city, and
// position serves only to sort the list when it is read back.
constexpr const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS fw_followed_roads (
    utype INTEGER NOT NULL,
    username TEXT NOT NULL,
    city TEXT NOT NULL,
    position INTEGER NOT NULL,
    code TEXT NOT NULL,
    other_name TEXT NOT NULL,
    PRIMARY KEY (utype, username, city, code)
);
)";

// The map ids of the city's similar roads, and of the road whose detail fails.
constexpr int kSimilarRoads[] = {14, 15, 17, 18, 19, 21, 22, 24};
// Only roadDetail compares against this id. Search and the live state still answer for the same
// road.
constexpr int kFailingDetailRoad = 9;
// Counts the matches put in the answer, not the roads looked at. The scan runs in map order, so
// the first ten matches by road index are the ones returned.
constexpr std::size_t kMaxSearchResults = 10;

// One direction of a road: its edges in the order it is driven.
struct Way {
    // Index into the graph's roads, not the map id inside an "R" code; roadCode and roadOfCode
    // convert between the two.
    int road = 0;
    bool forward = true;
    // Indexes into the graph's edges. waysOf hands out only ways with at least one edge, and
    // nodesOf relies on that when it takes the first one.
    std::vector<int> edges;
};

// Longitude comes first, with six decimals: longitude 120.15 and latitude 30.28 give
// "120.150000,30.280000".
std::string pointText(const platform::Coordinate& point) {
    char text[64];
    std::snprintf(text, sizeof text, "%.6f,%.6f", point.longitude, point.latitude);
    return text;
}

// Takes a road index and writes the map's id for it, so the number in the code need not equal the
// index.
std::string roadCode(const CityMap& city, int road) { return "R" + std::to_string(city.roadId(road)); }

// Every class except Footway counts as drivable. The index is not checked, so it must come from
// the graph itself or from roadOfCode.
bool isDrivable(const CityMap& city, int road) {
    return city.graph().roads()[road].roadClass != RoadClass::Footway;
}

// The road index of a code the client sent, when it names a drivable road.
std::optional<int> roadOfCode(const CityMap& city, const std::string& code) {
    // The code is compared as whole text with the one built for each road, never parsed as a
    // number. "R07" or "7" therefore does not match "R7", and malformed input simply finds
    // nothing, as does the code of a footway.
    const auto& roads = city.graph().roads();
    for (std::size_t i = 0; i < roads.size(); ++i)
        if (isDrivable(city, static_cast<int>(i)) && roadCode(city, static_cast<int>(i)) == code) return static_cast<int>(i);
    return std::nullopt;
}

// Splits a road's drivable edges by direction and puts each side in driving order. The forward way
// comes first when it exists, and callers treat the first way as the main one. A road with no edge
// usable for driving gives an empty list, so taking front() needs a road that has at least one.
std::vector<Way> waysOf(const CityMap& city, int road) {
    Way forward{road, true, {}}, backward{road, false, {}};
    const auto& edges = city.graph().edges();
    for (std::size_t i = 0; i < edges.size(); ++i)
        if (edges[i].road == road && city.graph().usable(edges[i], sandbox::map::TravelMode::Drive))
            (edges[i].forward ? forward : backward).edges.push_back(static_cast<int>(i));
    // Stretch numbers grow in the forward direction. The backward edges are sorted through reverse
    // iterators with the same comparison, which leaves them descending: stretches 0, 1, 2 stay 0,
    // 1, 2 forward and become 2, 1, 0 backward. nodesOf needs this order, because it chains edges
    // end to end.
    const auto byStretch = [&](int a, int b) { return edges[a].stretch < edges[b].stretch; };
    std::sort(forward.edges.begin(), forward.edges.end(), byStretch);
    std::sort(backward.edges.rbegin(), backward.edges.rend(), byStretch);
    std::vector<Way> ways;
    // An empty side is dropped, so a one-way street yields a single way; roadObject reads that
    // count to set "dirAttr".
    for (auto* way : {&forward, &backward})
        if (!way->edges.empty()) ways.push_back(std::move(*way));
    return ways;
}

// Lists the nodes passed along a way: the start of the first edge, then the end of each edge, so n
// edges give n + 1 nodes. The way must not be empty.
std::vector<int> nodesOf(const CityMap& city, const Way& way) {
    const auto& edges = city.graph().edges();
    std::vector<int> nodes{edges[way.edges.front()].from};
    for (int edge : way.edges) nodes.push_back(edges[edge].to);
    return nodes;
}

// The sum stays unrounded; callers round once at the end, so rounding errors of single edges do
// not add up.
double lengthOf(const CityMap& city, const Way& way) {
    double metres = 0;
    for (int edge : way.edges) metres += city.graph().edges()[edge].length;
    return metres;
}

// "1" east to west, "2" west to east, "3" south to north, "4" north to south.
std::string directionCode(const platform::Coordinate& start, const platform::Coordinate& end) {
    // A degree of longitude is shorter than one of latitude away from the equator, so it is scaled
    // by the cosine of the latitude before the two are compared. At latitude 30, 0.010 degrees
    // east counts as about 0.0087, so with 0.009 degrees north the road runs south to north, "3".
    // A tie goes to the east-west codes, and equal end points give "2".
    const double east = (end.longitude - start.longitude) * std::cos(start.latitude * M_PI / 180);
    const double north = end.latitude - start.latitude;
    if (std::abs(east) >= std::abs(north)) return east < 0 ? "1" : "2";
    return north > 0 ? "3" : "4";
}

// The name of the first other drivable street met from one end of the nodes.
std::string crossStreet(const CityMap& city, const std::vector<int>& nodes, int road, bool fromStart) {
    const auto& edges = city.graph().edges();
    const auto& roads = city.graph().roads();
    // Walks inward from the chosen end, the end node itself included, until a node has an outgoing
    // edge of another drivable road. With four nodes and fromStart false, the nodes are tried as
    // 3, 2, 1, 0.
    for (std::size_t k = 0; k < nodes.size(); ++k) {
        const int node = nodes[fromStart ? k : nodes.size() - 1 - k];
        for (int edge : city.graph().outgoing(node)) {
            const int other = edges[edge].road;
            if (other != road && isDrivable(city, other)) return roads[other].name;
        }
    }
    // A road that meets no other drivable street this way gets an empty name, not an error.
    return "";
}

// Both names come from the same node list read from opposite ends, so a road with a single
// crossing carries the same street at both. stateOfWay takes its "roadDir" from here too, which
// keeps the detail and the live state on the same direction code.
Value directionObject(const CityMap& city, const Way& way) {
    const auto nodes = nodesOf(city, way);
    const auto& start = city.graph().position(nodes.front());
    const auto& end = city.graph().position(nodes.back());
    return Value::object({
        {"roadDirS", pointText(start)},
        {"roadDirE", pointText(end)},
        {"roadDir", directionCode(start, end)},
        {"roadLen", std::to_string(std::lround(lengthOf(city, way)))},
        {"roadDirSName", crossStreet(city, nodes, way.road, true)},
        {"roadDirEName", crossStreet(city, nodes, way.road, false)},
    });
}

Value directionsOf(const CityMap& city, int road) {
    Value directions = Value::array();
    for (const auto& way : waysOf(city, road)) directions.push(directionObject(city, way));
    return directions;
}

// The longer of the two directions, not their sum: ways of 812.4 and 815.6 metres give 816. A road
// without ways gives 0.
long long roadLength(const CityMap& city, int road) {
    double longest = 0;
    for (const auto& way : waysOf(city, road)) longest = std::max(longest, lengthOf(city, way));
    return std::lround(longest);
}

// The followed roads of an account in a city: codes and aliases in order.
std::vector<std::pair<std::string, std::string>> followedRoads(Context& context, const Signer& user,
                                                               const std::string& cityCode) {
    // Codes are returned as stored, without a look at the map, so a caller that needs the road
    // itself must resolve them, as userRoads does.
    std::vector<std::pair<std::string, std::string>> roads;
    for (const auto& row : context.db.query("SELECT code, other_name FROM fw_followed_roads WHERE utype = ? AND "
                                            "username = ? AND city = ? ORDER BY position",
                                            {user.utype, user.username, cityCode}))
        roads.emplace_back(row[0].value_or(""), row[1].value_or(""));
    return roads;
}

// A road as the similar-road list and the detail give it.
Value roadObject(const CityMap& city, int road, const std::vector<std::pair<std::string, std::string>>& followed,
                 Value videos) {
    const auto& info = city.graph().roads()[road];
    const std::string code = roadCode(city, road);
    // The match sets both "favRoad" and "otherName". A followed road may have an empty alias, so
    // only "favRoad" tells whether it is followed.
    const auto mine = std::find_if(followed.begin(), followed.end(), [&](const auto& f) { return f.first == code; });
    const auto ways = waysOf(city, road);
    // The district is the one at the middle node of the first way, counted in nodes and not in
    // metres: of five nodes it is the third. Where no district covers that point, the area code
    // and name stay empty.
    const auto middle = nodesOf(city, ways.front());
    const auto* district = city.districtAt(city.graph().position(middle[middle.size() / 2]));
    // Speeds are in metres per second inside the map code, and 3.6 turns them into km/h. The same
    // free-flow figure is given as the limit and as the fast speed.
    const auto speed = std::to_string(std::lround(sandbox::map::freeFlowSpeed(info.roadClass) * 3.6));
    return Value::object({
        {"name", info.name},
        {"code", code},
        {"dirAttr", ways.size() > 1 ? "0" : "1"},
        {"otherName", mine != followed.end() ? mine->second : ""},
        {"cityCode", city.city().code},
        {"favRoad", mine != followed.end() ? "1" : "0"},
        {"areaCode", district ? district->code : ""},
        {"areaName", district ? district->name : ""},
        {"roadLen", std::to_string(roadLength(city, road))},
        {"limitSpeed", speed},
        {"fastSpeed", speed},
        {"lstRoadDir", directionsOf(city, road)},
        {"lstVideoDto", std::move(videos)},
    });
}

// The level a cell shows for a length-weighted mean of stretch states:
// smooth below 1.5, slow below 2, congested below 4, blocked from 4.
double levelOf(double meanState) {
    // Pairs of anchors joined by straight lines, so each pure state lands inside its own band and
    // mixed roads fall between. A mean of 2.2 lies a fifth of the way from state 2 to 3, which
    // gives 1.75 + 0.2 * 1.25 = 2.0, the start of congested. Means up to 1 give 1.0, and those
    // above 4 stay at 4.5.
    constexpr double kStates[] = {1, 2, 3, 4};
    constexpr double kLevels[] = {1.0, 1.75, 3.0, 4.5};
    if (meanState <= kStates[0]) return kLevels[0];
    for (int i = 1; i < 4; ++i)
        if (meanState <= kStates[i]) {
            const double t = (meanState - kStates[i - 1]) / (kStates[i] - kStates[i - 1]);
            return kLevels[i - 1] + t * (kLevels[i] - kLevels[i - 1]);
        }
    return kLevels[3];
}

// Goes over the edges once in driving order and gathers three things together: total length,
// length-weighted state and driving time. Neighbouring edges of equal state are merged into one
// segment on the way. Level, speed and delay are then derived from the totals.
Value stateOfWay(const CityMap& city, const Way& way, int minute) {
    const TrafficSchedule schedule(city);
    const auto& info = city.graph().roads()[way.road];
    const double freeSpeed = sandbox::map::freeFlowSpeed(info.roadClass);
    double metres = 0, weighted = 0, seconds = 0;
    Value segments = Value::array();
    // -1 means that no run has begun, so the flush at the first edge adds no segment.
    int runState = -1;
    double runLength = 0;
    // Closes the current run of equal states as one segment. Edges of 100, 150 and 80 metres in
    // states 1, 1, 2 come out as 250 metres of "1" and 80 metres of "2".
    const auto flush = [&] {
        if (runState >= 0)
            segments.push(Value::object({{"m_Length", std::to_string(std::lround(runLength))},
                                         {"m_Status", std::to_string(runState)}}));
    };
    for (int index : way.edges) {
        const RoadEdge& edge = city.graph().edges()[index];
        const int state = schedule.state(edge, minute);
        metres += edge.length;
        weighted += edge.length * state;
        // A closed stretch is crawled past at a tenth of the speed.
        const double factor = state == sandbox::map::kTrafficBlocked ? 0.1 : sandbox::map::trafficFactor(state);
        // Time is added up per edge so that the speed is total distance over total time, not a
        // mean of speeds. 500 metres at 10 m/s and 500 at 5 m/s take 150 seconds, which gives 24
        // km/h.
        seconds += edge.length / (freeSpeed * factor);
        if (state != runState) {
            flush();
            runState = state;
            runLength = 0;
        }
        runLength += edge.length;
    }
    // The loop closes a run only when the state changes, so the last one has to be closed here or
    // its segment would be lost.
    flush();
    // The mean is 0 when the way has no length or every edge is in state 0, and the "status" below
    // then becomes "N/A".
    const double mean = metres > 0 ? weighted / metres : 0;
    char level[16];
    std::snprintf(level, sizeof level, "%.2f", levelOf(mean));
    // The time beyond free flow, in whole minutes rounded to the nearest: 100 extra seconds give
    // 2, 20 give 0. The lower bound keeps a way that is no slower than free flow from showing a
    // negative delay.
    const long long delay = std::lround(std::max(0.0, seconds - metres / freeSpeed) / 60);
    return Value::object({
        {"speed", std::to_string(seconds > 0 ? std::lround(metres / seconds * 3.6) : 0)},
        {"roadDir", directionObject(city, way)["roadDir"]},
        {"status", mean > 0 ? std::string(level) : std::string("N/A")},
        {"delayTime", std::to_string(delay)},
        {"lstNaviTrafficStatus", std::move(segments)},
    });
}

// A negative pinned value means that the minute is not pinned and the clock decides. roadStates
// calls this once per request, so both directions of a road are judged at the same minute.
int trafficMinute(const Context& context) {
    const int pinned = context.trafficMinute.load();
    return sandbox::map::trafficMinuteNow(pinned >= 0 ? std::optional<int>(pinned) : std::nullopt);
}

// The result may be null, and each handler tests it before use. Callers hold the pointer for the
// whole request because they keep references into the map.
std::shared_ptr<const CityMap> cityOf(const Context& context) { return CityMap::shipped(context.resourceDir); }

Reply searchRoads(const Request& request, Context& context, const Signer&) {
    const auto city = cityOf(context);
    const std::string cityCode = request.text("citycode"), keyword = request.text("keywords");
    if (!city || cityCode.empty() || keyword.empty()) return refused(kMissingField);
    Value roads = Value::array();
    // A city the map does not cover is answered with an empty list, not refused; similarRoads does
    // the same.
    if (!city->isCity(cityCode)) return answered(roads);
    const auto& infos = city->graph().roads();
    for (std::size_t i = 0; i < infos.size() && roads.items().size() < kMaxSearchResults; ++i) {
        const int road = static_cast<int>(i);
        // The keyword may stand anywhere in the name and is compared byte for byte, so letter case
        // matters.
        if (!isDrivable(*city, road) || infos[i].name.find(keyword) == std::string::npos) continue;
        const auto nodes = nodesOf(*city, waysOf(*city, road).front());
        roads.push(Value::object({{"name", infos[i].name},
                                  {"id", roadCode(*city, road)},
                                  {"citycode", city->city().code},
                                  {"center", pointText(city->graph().position(nodes[nodes.size() / 2]))}}));
    }
    return answered(roads);
}

Reply similarRoads(const Request& request, Context& context, const Signer& user) {
    const auto city = cityOf(context);
    // The city code is whatever follows the route's prefix. The text cut off here must stay the
    // same as the prefix registered in installFrameworkRoads.
    const std::string cityCode = request.path.substr(std::string(kApi).size() + std::string_view("/road/alias/").size());
    if (!city || cityCode.empty()) return refused(kMissingField);
    Value roads = Value::array();
    if (!city->isCity(cityCode)) return answered(roads);
    // Follows are looked up under the map's own city code, not the text the client sent.
    const auto followed = followedRoads(context, user, city->city().code);
    // The answer keeps the order of the id list, and an id that names no drivable road is left
    // out.
    for (int id : kSimilarRoads)
        if (auto road = roadOfCode(*city, "R" + std::to_string(id)))
            roads.push(roadObject(*city, *road, followed, roadVideos(context, request.origin, roadCode(*city, *road))));
    return answered(roads);
}

Reply roadDetail(const Request& request, Context& context, const Signer& user) {
    const auto city = cityOf(context);
    const std::string cityCode = request.text("citycode"), code = request.text("roadcode");
    if (!city || cityCode.empty() || code.empty()) return refused(kMissingField);
    const auto road = roadOfCode(*city, code);
    // An unknown road, a foreign city and the road set to fail all get the same refusal, so a
    // client cannot tell them apart.
    if (!road || !city->isCity(cityCode) || code == "R" + std::to_string(kFailingDetailRoad)) return refused(kUnknownPath);
    return answered(roadObject(*city, *road, followedRoads(context, user, city->city().code),
                               roadVideos(context, request.origin, code)));
}

Reply roadStates(const Request& request, Context& context, const Signer&) {
    const auto city = cityOf(context);
    const std::string code = request.text("roadcode");
    if (!city || code.empty()) return refused(kMissingField);
    const auto road = roadOfCode(*city, code);
    if (!road) return refused(kUnknownPath);
    const int minute = trafficMinute(context);
    Value statuses = Value::array();
    // One entry per way, in the order waysOf gives, so the states line up with "lstRoadDir" of the
    // detail.
    for (const auto& way : waysOf(*city, *road)) statuses.push(stateOfWay(*city, way, minute));
    return answered(Value::object({
        {"roadName", city->graph().roads()[*road].name},
        {"roadCode", code},
        {"cityCode", city->city().code},
        {"length", std::to_string(roadLength(*city, *road))},
        {"lstMStatus", std::move(statuses)},
    }));
}

// Nothing of the system sends states; a JSON object is taken and dropped.
Reply takeRoadStates(const Request& request, Context&, const Signer&) {
    const auto body = Value::parseJSON(request.body);
    if (!body || !body->isObject()) return refused(kBadInput);
    return answered();
}

Reply userRoads(const Request& request, Context& context, const Signer& user) {
    const auto city = cityOf(context);
    // The code is not checked against the map: a city without follows answers an empty "roadFav"
    // and echoes the code it was asked for.
    const std::string cityCode =
        request.path.substr(std::string(kApi).size() + std::string_view("/user/favroad/").size());
    if (!city || cityCode.empty()) return refused(kMissingField);
    Value roads = Value::array();
    for (const auto& [code, alias] : followedRoads(context, user, cityCode)) {
        const auto road = roadOfCode(*city, code);
        // Seeded rows are written without a look at the map, so a stored code that names no
        // drivable road is skipped here.
        if (!road) continue;
        roads.push(Value::object({{"code", code},
                                  {"name", city->graph().roads()[*road].name},
                                  {"favRoad", "1"},
                                  {"otherName", alias},
                                  {"lstRoadDir", directionsOf(*city, *road)}}));
    }
    return answered(Value::object({{"cityCode", cityCode}, {"roadFav", std::move(roads)}}));
}

// The whole list replaces the account's roads of the city: a code given
// twice is kept once, codes of no road are dropped.
Reply saveUserRoads(const Request& request, Context& context, const Signer& user) {
    const auto city = cityOf(context);
    const auto body = Value::parseJSON(request.body);
    if (!city || !body || !(*body)["data"].isObject()) return refused(kBadInput);
    const Value& data = (*body)["data"];
    const auto name = textField(data["userName"]);
    const auto cityCode = textField(data["cityCode"]);
    if (!name || !cityCode || cityCode->empty() || !data["roadFav"].isArray()) return refused(kBadInput);
    // The name in the body must be the signer's own, so an account can replace only its own list.
    if (*name != user.username) return refused(kBadSignature);
    std::vector<std::pair<std::string, std::string>> roads;
    std::set<std::string> seen;
    // All entries are checked before the database is touched, so one malformed entry refuses the
    // whole list and leaves the stored one as it was.
    for (const auto& entry : data["roadFav"].items()) {
        const auto code = textField(entry["code"]);
        if (!entry.isObject() || !code) return refused(kBadInput);
        // The road test comes first, so only known codes enter the set. Of two entries for R7 with
        // aliases "a" and "b", the first is kept with alias "a".
        if (!roadOfCode(*city, *code) || !seen.insert(*code).second) continue;
        roads.emplace_back(*code, textField(entry["otherName"]).value_or(""));
    }
    // The delete and the inserts form one change; without the transaction, a failure between them
    // could leave the account with no list or half of one.
    Database::Transaction transaction(context.db);
    // An empty "roadFav" is valid and clears the city. Lists the account keeps for other cities
    // are not touched.
    context.db.run("DELETE FROM fw_followed_roads WHERE utype = ? AND username = ? AND city = ?",
                   {user.utype, user.username, *cityCode});
    // Numbers only the roads that were kept, so positions run from 0 without gaps, in the order
    // the client sent.
    long long position = 0;
    for (const auto& [code, alias] : roads)
        context.db.run("INSERT INTO fw_followed_roads (utype, username, city, position, code, other_name) "
                       "VALUES (?, ?, ?, ?, ?, ?)",
                       {user.utype, user.username, *cityCode, position++, code, alias});
    transaction.commit();
    return answered();
}

void seedRoads(Context& context) {
    auto& db = context.db;
    // Rows are stored under the resident's phone with user type 3, so they show up only for a
    // signer with that same pair. An account without a resident is passed over, and a road already
    // followed keeps its row and alias.
    const auto follow = [&db](const char* account, std::initializer_list<std::pair<int, const char*>> roads) {
        const auto resident = residentByAccount(db, account);
        if (!resident) return;
        long long position = 0;
        for (const auto& [id, alias] : roads)
            db.run("INSERT OR IGNORE INTO fw_followed_roads (utype, username, city, position, code, other_name) "
                   "VALUES (3, ?, '0571', ?, ?, ?)",
                   {resident->phone, position++, "R" + std::to_string(id), alias});
    };
    follow("10001", {{7, "上班路"}, {5, ""}, {16, ""}});
    follow("10002", {{1, ""}, {2, ""}, {3, ""}, {4, ""}, {6, ""}, {8, ""}, {10, ""}, {11, ""}, {12, ""}, {13, ""}});
}

}  // namespace

// Uses the same middle node as the search's "center", so both give the same point for a road.
// Without a map, or for a code of no drivable road, there is no point, and seedVideos then adds no
// video.
std::optional<std::string> roadMiddlePoint(const Context& context, const std::string& code) {
    const auto city = cityOf(context);
    const auto road = city ? roadOfCode(*city, code) : std::nullopt;
    if (!road) return std::nullopt;
    const auto nodes = nodesOf(*city, waysOf(*city, *road).front());
    return pointText(city->graph().position(nodes[nodes.size() / 2]));
}

// The state path is registered twice, GET to read and POST to send. Followed roads are read below
// "/user/favroad/" with the city in the path, but saved at the path without the slash, with the
// city in the body.
void installFrameworkRoads(Installer& installer) {
    installer.schema(kSchema);
    installer.seed(seedRoads);
    auto& routes = installer.routes(ServerId::Framework);
    routes.get(std::string(kApi) + "/road/gdroads", bySigner(searchRoads));
    routes.getBelow(std::string(kApi) + "/road/alias/", bySigner(similarRoads));
    routes.get(std::string(kApi) + "/road/roadinter", bySigner(roadDetail));
    routes.get(std::string(kApi) + "/road/roadstatusset", bySigner(roadStates));
    routes.post(std::string(kApi) + "/road/roadstatusset", bySigner(takeRoadStates));
    routes.getBelow(std::string(kApi) + "/user/favroad/", bySigner(userRoads));
    routes.post(std::string(kApi) + "/user/favroad", bySigner(saveUserRoads));
}

}  // namespace sandbox::fw
