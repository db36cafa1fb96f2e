/*
 * Builds a signed address for the current user, posts the position to it and hands the answer to
 * the station reader, all on the calling thread. No value means the coordinates were refused; an
 * empty list means that the request brought no station.
 */
#include "framework/bicycle/commute/zk_bike_dowork_server_object.h"

#include <cstdio>
#include <mutex>
#include <string>

#include "framework/bicycle/commute/commute_station_reader.h"
#include "framework/core/requests/zk_shared_server_object.h"
#include "framework/core/shared/framework_settings.h"
#include "framework/core/shared/zk_shared_local_object.h"
#include "framework/core/users/zk_user_local_object.h"
#include "platform/log/redactor.h"

std::optional<ZKBikeDoworkStations> ZKBikeDoworkServerObject::getBikeStationList(float lat, float lon) {
    // The user's whereabouts.
    static std::once_flag once;
    // Registered once, ahead of the first request, so the position is already known as a secret
    // when the request is made.
    std::call_once(once, [] { platform::addSecretKey("location"); });
    // Also refuses NaN.
    if (!(lat > 0) || !(lon > 0)) return std::nullopt;
    char location[96];
    // Longitude comes first: latitude 30.25 and longitude 120.5 give
    // "location=120.500000,30.250000".
    std::snprintf(location, sizeof location, "location=%.6f,%.6f", static_cast<double>(lon), static_cast<double>(lat));
    const auto address = ZKSharedServerObject::getHttpUrl(
        zk::settings::apiBase(), std::string(zk::settings::kApiContext), "/bicycle", ZKUserLocalObject::getCurrentUserType(),
        ZKUserLocalObject::getCurrentUserAccount(), ZKUserLocalObject::getCurrentUserPasswd());
    // Without an address nothing is sent, yet the result is an empty list, not the missing value
    // kept for bad coordinates.
    if (!address.succeeded() || !address.data.isString()) return ZKBikeDoworkStations{};
    const auto reply = ZKSharedServerObject::requestFromServers(address.data.text(), std::string(location));
    // The reply's success is not tested here because the reader gives an empty list for data that
    // is not an array.
    return zk::readCommuteStations(reply.data, lat, lon, ZKSharedLocalObject::getCurrentTimeStr("yyyy-MM-dd HH:mm:ss"));
}
