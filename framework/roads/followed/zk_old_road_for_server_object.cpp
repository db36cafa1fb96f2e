/*
 * Turns the server's road replies into records and sends the user's followed roads and road states
 * back. The GET operations run through answer(), which lets only a "000000" reply pass, and then
 * through a reader that may still reject the shape. Lists and details that carry videos also
 * update the per-road video store, so these reads have a side effect on local data. For an upload,
 * followedRoadsBody builds the dictionary that setUserCollectRoadList posts. Requests run one
 * after another on the calling thread.
 */
#include "framework/roads/followed/zk_old_road_for_server_object.h"

#include "framework/core/city/zk_old_country_local_object.h"
#include "framework/core/requests/zk_old_lib_error_list.h"
#include "framework/core/requests/zk_old_shared_lib_interface.h"
#include "framework/core/shared/framework_settings.h"
#include "framework/core/shared/framework_values.h"
#include "framework/core/shared/zk_inf_shared_object.h"
#include "framework/core/shared/zk_old_shared_interface.h"
#include "framework/core/users/zk_old_user_info_object.h"
#include "framework/roads/followed/road_replies.h"
#include "framework/roads/followed/zk_old_movie_local_object.h"
#include "framework/roads/followed/zk_old_movie_server_object.h"
#include "framework/roads/followed/zk_old_road_models.h"
#include "platform/text/percent_escape.h"

namespace {

using platform::Value;

std::string escaped(const std::string& value) { return platform::escapeFormValue(value); }

// The answered "outInfo" of a signed GET below "/zk-vimbo"; none unless the
// server answered "000000".
std::optional<Value> answer(const std::string& method, const std::optional<std::string>& query) {
    // Operations that put their argument in the path pass no query at all.
    auto reply = ZKOldSharedLibInterface::requestFromServers(zk::settings::apiContextBase(), method,
                                                            ZKOldUserInfoObject::getUserAccountType(), query);
    // The code is compared as text, so its leading zeros count.
    if (reply["errCode"].stringValue() != "000000") return std::nullopt;
    return reply["outInfo"];
}

// Takes a road record that a reader has accepted. It replaces the road's stored list with the
// record's "movielist", whatever was stored before.
void storeVideosOf(const Value& road) {
    ZKOldMovieLocalObject::setMovieListByRoadID(road["code"].stringValue(), road["movielist"]);
}

// Hands back the reply with its error code unchecked; the two callers judge it differently, one as
// a yes or no, the other as a dictionary to pass on.
std::optional<Value> post(const char* method, const Value& body) {
    return ZKOldSharedLibInterface::postToServers(zk::settings::apiContextBase(), method,
                                                  ZKOldUserInfoObject::getUserAccountType(), body);
}

// The type test comes first, so members() is asked of an object only.
bool isEmptyBody(const Value& body) { return !body.isObject() || body.members().empty(); }

}  // namespace

std::optional<Value> ZKOldRoadForServerObject::getRoadKeyAttrList(const std::string& keyword,
                                                                  const std::string& citycode) {
    const auto outInfo = answer("/road/gdroads", "citycode=" + escaped(citycode) + "&keywords=" + escaped(keyword));
    if (!outInfo) return std::nullopt;
    return zk::roads::readRoadKeyList(*outInfo);
}

std::optional<Value> ZKOldRoadForServerObject::getLikeRoadList(const std::string& citycode) {
    const auto outInfo = answer("/road/alias/" + escaped(citycode), std::nullopt);
    if (!outInfo) return std::nullopt;
    auto roads = zk::roads::readRoadList(*outInfo);
    // Storing waits until the whole list was read, so a rejected reply leaves the stored videos as
    // they were.
    if (roads)
        for (const auto& road : roads->items()) storeVideosOf(road);
    return roads;
}

std::optional<Value> ZKOldRoadForServerObject::getRoadAttr(const std::string& roadName, const std::string& roadCode,
                                                           const std::string& citycode) {
    const auto outInfo = answer("/road/roadinter", "citycode=" + escaped(citycode) + "&roadname=" + escaped(roadName) +
                                                       "&roadcode=" + escaped(roadCode));
    if (!outInfo) return std::nullopt;
    // A single road is read in the Detail shape, unlike the list above, which leaves the shape to
    // readRoadList.
    auto road = zk::roads::readRoad(*outInfo, zk::roads::RoadShape::Detail);
    if (road) storeVideosOf(*road);
    return road;
}

std::optional<Value> ZKOldRoadForServerObject::getRoadStates(const std::string& roadCode) {
    const auto outInfo = answer("/road/roadstatusset", "lnglattype=0&roadcode=" + escaped(roadCode));
    if (!outInfo) return std::nullopt;
    return zk::roads::readRoadStates(*outInfo);
}

std::optional<Value> ZKOldRoadForServerObject::getUserCollectRoadList(const std::string& citycode) {
    const auto outInfo = answer("/user/favroad/" + escaped(citycode), std::nullopt);
    if (!outInfo) return std::nullopt;
    auto roads = zk::roads::readFollowedRoads(*outInfo);
    if (!roads) return std::nullopt;
    Value withVideos = Value::array();
    // Each record is copied because its "movielist" may be replaced. The video lookups follow one
    // by one, so five followed roads can mean six blocking requests with the list itself.
    for (auto road : roads->items()) {
        const std::string code = road["code"].stringValue();
        // When the videos are not answered, the road still goes into the result with the record
        // the reader gave, and its stored list stays untouched. One failed lookup therefore does
        // not fail the whole list.
        if (auto videos = ZKOldMovieServerObject::getMovielistByRoadID(code)) {
            // The store call must come before the move below, which gives the list away to the
            // record.
            ZKOldMovieLocalObject::setMovieListByRoadID(code, *videos);
            road.set("movielist", std::move(*videos));
        }
        withVideos.push(std::move(road));
    }
    return withVideos;
}

bool ZKOldRoadForServerObject::setUserCollectRoadList(const Value& body) {
    if (isEmptyBody(body)) return false;
    const auto result = post("/user/favroad", body);
    // No reply and a failure code both end as false, so the caller cannot tell them apart here.
    return result && (*result)["errCode"].stringValue() == "000000";
}

Value ZKOldRoadForServerObject::setRoadStates(const Value& body) {
    if (isEmptyBody(body)) return ZKOldLibErrorList::getErrorInfo(std::string("000001"));
    // A reply with a failure code is passed on unchanged; "000009" stands in only when the layer
    // returned none.
    return post("/road/roadstatusset", body).value_or(ZKOldLibErrorList::getErrorInfo(std::string("000009")));
}

Value ZKOldRoadForServerObject::getCutCoordByNSString(const std::optional<std::string>& text) {
    return ZKOldSharedInterface::getCutCoordByNSString(text);
}

// Each record passes through the entity classes rather than being copied key by key, so the body
// has the server's key names and the entities' default texts.
std::optional<Value> ZKOldRoadForServerObject::followedRoadsBody(const Value& roads) {
    // The type is read once, so the account looked up and the "utype" sent belong together.
    const auto type = ZKOldUserInfoObject::getUserAccountType();
    const auto account = ZKOldSharedInterface::getLoginAccount(type);
    const auto city = ZKOldCountryLocalObject::getLastLocCityCode();
    // Both values are dereferenced below, so this test must stay ahead of the loop.
    if (zk::isNullText(account) || zk::isNullText(city)) return std::nullopt;
    Value favourites = Value::array();
    for (const auto& record : roads.items()) {
        ZKOldRoadAttr road;
        ZKInfSharedObject::dictionaryToEntity(record, &road);
        Value directions = Value::array();
        for (const auto& dirRecord : road.dirlist.items()) {
            ZKOldRoadDirAttr dir;
            ZKInfSharedObject::dictionaryToEntity(dirRecord, &dir);
            directions.push(Value::object({
                {"roadDirPoints", ""},
                {"roadDirS", dir.startlon + "," + dir.startlat},
                {"roadDirE", dir.endlon + "," + dir.endlat},
                {"roadDir", dir.dircode},
                {"roadLen", dir.length},
                {"roadDirSName", dir.startroadname.value_or("")},
                {"roadDirEName", dir.endroadname.value_or("")},
            }));
        }
        favourites.push(Value::object({
            {"code", road.code},
            {"name", road.name},
            {"otherName", road.othername},
            {"cityCode", *city},
            {"favRoad", road.islike},
            {"lstRoadDir", std::move(directions)},
            {"roadLen", "0"},
        }));
    }
    return Value::object({{"data", Value::object({
                                       {"userName", *account},
                                       {"utype", std::to_string(type)},
                                       {"cityCode", *city},
                                       {"roadFav", std::move(favourites)},
                                   })}});
}
