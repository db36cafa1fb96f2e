/*
 * Loads and saves a city's favourite points through the older signed request layer, and registers
 * the user there. A load sends the escaped city code, then passes each entry of the reply through
 * pointOf, which reshapes it or drops it. A save forwards the caller's body as it came. Loading
 * and saving take a reply as good only when its errCode reads "000000", while the registration
 * hands its reply back unjudged.
 */
#include "framework/core/users/zk_old_user_server_object.h"

#include "framework/core/requests/zk_old_shared_lib_interface.h"
#include "framework/core/shared/framework_settings.h"
#include "framework/core/shared/framework_values.h"
#include "framework/core/users/zk_old_user_info_object.h"
#include "platform/text/percent_escape.h"

namespace {

// One server entry as an old point dictionary; none when it lacks a title
// or type or its position is no place on earth.
std::optional<platform::Value> pointOf(const platform::Value& entry) {
    const auto& title = entry["title"];
    const auto& type = entry["type"];
    if (zk::isNullText(title) || zk::isNullText(type)) return std::nullopt;
    const auto build = zk::storedText(title);
    const auto kind = zk::storedText(type);
    const auto lat = zk::storedText(entry["lat"]);
    const auto lon = zk::storedText(entry["lon"]);
    // The parsed coordinates are used only for this check; the dictionary carries the stored
    // texts. The bounds are 90 degrees for latitude and 180 for longitude.
    if (!build || !kind || !lat || !lon || !zk::serverCoordinate(entry["lat"], 90) ||
        !zk::serverCoordinate(entry["lon"], 180))
        return std::nullopt;
    // A missing snippet does not cost the entry its place: the address becomes an empty text.
    return platform::Value::object({
        {"build", *build},
        {"address", zk::storedText(entry["snippet"]).value_or("")},
        {"lat", *lat},
        {"lon", *lon},
        {"type", *kind},
    });
}

}  // namespace

std::optional<platform::Value> ZKOldUserServerObject::userCollectPoint(std::int32_t accountType, std::int32_t ctrlType,
                                                                       const std::optional<std::string>& citycode,
                                                                       const platform::Value& param) {
    // None means the call was refused, an empty list that there is nothing to show. The
    // dereference of the city code further down relies on this check.
    if (ctrlType < 0 || accountType < 0 || zk::isNullText(citycode)) return std::nullopt;
    platform::Value points = platform::Value::array();
    if (ctrlType == kSave) {
        // The bool result is dropped here, so a caller who needs the outcome must call
        // saveCollectPoint itself.
        saveCollectPoint(accountType, citycode, param);
        return points;
    }
    if (ctrlType != kLoad) return points;
    // Escaped once and used twice, as the last path segment and as the query value.
    const std::string code = platform::escapeFormValue(*citycode);
    const auto reply = ZKOldSharedLibInterface::requestFromServers(zk::settings::apiContextBase(),
                                                                   "/user/favpoint/" + code, accountType,
                                                                   "citycode=" + code);
    if (reply["errCode"].stringValue() != "000000") return points;
    const auto& favourites = reply["outInfo"]["fav"];
    if (!favourites.isArray()) return points;
    for (const auto& entry : favourites.items())
        if (auto point = pointOf(entry)) points.push(*point);
    return points;
}

bool ZKOldUserServerObject::saveCollectPoint(std::int32_t accountType, const std::optional<std::string>& citycode,
                                             const platform::Value& body) {
    if (accountType < 0 || zk::isNullText(citycode)) return false;
    const auto reply =
        ZKOldSharedLibInterface::postToServers(zk::settings::apiContextBase(), "/user/favpoint", accountType, body);
    // An absent reply must be ruled out before its errCode is read; it counts as a failed save.
    return reply && (*reply)["errCode"].stringValue() == "000000";
}

platform::Value ZKOldUserServerObject::userAnonymous() {
    return ZKOldSharedLibInterface::requestFromServers(zk::settings::apiContextBase(), "/user/register",
                                                       ZKOldUserInfoObject::getUserAccountType(), std::nullopt);
}
