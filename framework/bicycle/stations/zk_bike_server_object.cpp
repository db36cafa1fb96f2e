/*
 * Asks the API server for the stations around a point and hands the reply's data to the stations
 * reader. A refused position ends the call before anything is sent; an error code or absent data
 * ends it afterwards with the same empty result.
 */
#include "framework/bicycle/stations/zk_bike_server_object.h"

#include <cstdio>

#include "framework/bicycle/stations/bicycle_stations_reader.h"
#include "framework/core/requests/zk_old_shared_lib_interface.h"
#include "framework/core/shared/framework_settings.h"
#include "framework/core/users/zk_old_user_info_object.h"
#include "platform/log/redactor.h"

namespace {

// The position asked about is the user's: it never shows in a log while
// the request is out.
class LoggedAsSecret {
public:
    explicit LoggedAsSecret(std::string value) : value_(std::move(value)) { platform::registerSecret(value_); }
    ~LoggedAsSecret() { platform::unregisterSecret(value_); }
    // A copy would unregister the same text twice, the first time while the other object still
    // relies on it.
    LoggedAsSecret(const LoggedAsSecret&) = delete;
    LoggedAsSecret& operator=(const LoggedAsSecret&) = delete;

private:
    std::string value_;
};

}  // namespace

std::string ZKBikeServerObject::locationParameter(float lat, float lon) {
    char text[96];
    // Longitude goes first: latitude 39.5 and longitude 116.25 give
    // "location=116.250000,39.500000".
    std::snprintf(text, sizeof text, "location=%.6f,%.6f", static_cast<double>(lon), static_cast<double>(lat));
    return text;
}

std::optional<std::vector<ZKBikePointAttr>> ZKBikeServerObject::getBikeListBycoord(float lat, float lon) {
    // "Not above" refuses a value that is no number as well.
    if (!(lat > 0) || !(lon > 0)) return std::nullopt;
    const std::string parameter = locationParameter(lat, lon);
    // Registers just the text after "=", and must be a named object declared before the request,
    // so that it lives until the function returns.
    const LoggedAsSecret secret(parameter.substr(parameter.find('=') + 1));
    const platform::Value reply = ZKOldSharedLibInterface::requestFromServers(
        zk::settings::apiContextBase(), std::string(kMethod), ZKOldUserInfoObject::getUserAccountType(), parameter);
    if (reply["errCode"].stringValue() != "000000") return std::nullopt;
    const platform::Value& data = reply["outInfo"];
    if (data.isAbsent()) return std::nullopt;
    return zk::bicycle::readBikeStations(data, lat, lon);
}
