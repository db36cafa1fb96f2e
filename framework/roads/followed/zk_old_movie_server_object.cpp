/*
 * Fetches the videos of a road or a city with one blocking signed GET and returns them as a list
 * of records. The two public methods differ just in path and parameter name; fetchVideos holds the
 * guard, the request and the reading of the reply, so a change there affects both.
 */
#include "framework/roads/followed/zk_old_movie_server_object.h"

#include "framework/core/requests/zk_old_shared_lib_interface.h"
#include "framework/core/shared/framework_settings.h"
#include "framework/core/shared/framework_values.h"
#include "framework/core/users/zk_old_user_info_object.h"
#include "framework/roads/followed/road_replies.h"
#include "platform/text/percent_escape.h"

namespace {

std::optional<platform::Value> fetchVideos(const char* method, const char* parameter,
                                           const std::optional<std::string>& argument) {
    // Checked first because the query below dereferences the argument.
    if (zk::isNullText(argument)) return std::nullopt;
    // Only the value is escaped, since the "=" must stay literal: road code "a b" is sent as one
    // value of "roadcode".
    const auto reply = ZKOldSharedLibInterface::requestFromServers(
        zk::settings::apiBase() + ZKOldMovieServerObject::kContext, method,
        ZKOldUserInfoObject::getUserAccountType(), std::string(parameter) + "=" + platform::escapeFormValue(*argument));
    if (reply["errCode"].stringValue() != "000000") return std::nullopt;
    return zk::roads::readVideoList(reply["outInfo"]);
}

}  // namespace

std::optional<platform::Value> ZKOldMovieServerObject::getMovielistByRoadID(const std::optional<std::string>& roadCode) {
    return fetchVideos("/video/one", "roadcode", roadCode);
}

std::optional<platform::Value> ZKOldMovieServerObject::getMovieListByCityCode(
    const std::optional<std::string>& cityCode) {
    return fetchVideos("/video/list", "citycode", cityCode);
}
