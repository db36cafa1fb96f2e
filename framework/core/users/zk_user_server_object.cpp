/*
 * Registers the user, logs in, and exchanges home and company with the server as a city's
 * favourite points. Each operation builds a signed address from credentials, sends its request
 * through signedCall and blocks until that returns. Results reach the rest of the program mainly
 * through ZKUserLocalObject, which registration, login and download write and upload reads.
 * Because that store derives its keys from the current type, login writes the type before account
 * and password. A download that fails leaves the stored points untouched.
 */
#include "framework/core/users/zk_user_server_object.h"

#include "framework/core/requests/zk_shared_server_object.h"
#include "framework/core/shared/framework_settings.h"
#include "framework/core/shared/framework_values.h"
#include "framework/core/shared/zk_shared_local_object.h"
#include "framework/core/users/zk_favourite_point_uploads.h"
#include "framework/core/users/zk_old_user_info_object.h"
#include "framework/core/users/zk_user_local_object.h"
#include "platform/text/percent_escape.h"

namespace {

// The signed address for `method` with the given credentials, then `send`
// with it; the address-building result when none was built.
template <typename Send>
ZKSharedServerErrorObject signedCall(const std::string& method, std::uint64_t type,
                                     const std::optional<std::string>& account,
                                     const std::optional<std::string>& password, Send send) {
    // Nothing is sent unless a text address exists. Building and sending share one result type, so
    // a signing failure reaches the caller the same way as a failed request.
    auto address = ZKSharedServerObject::getHttpUrl(zk::settings::apiBase(), std::string(zk::settings::kApiContext),
                                                    method, type, account, password);
    if (!address.succeeded() || !address.data.isString()) return address;
    return send(address.data.text());
}

// Uses the same field names that getUserCollectPointByCityCode reads back, so the two must change
// together. The point must not be null; numbers go out as texts.
platform::Value favouriteEntry(const std::shared_ptr<ZKMapPointAttrObject>& point) {
    return platform::Value::object({
        {"title", point->name},
        {"snippet", point->address},
        {"lat", zk::coordinateText(point->lat)},
        {"lon", zk::coordinateText(point->lon)},
        {"type", std::to_string(point->pointType)},
    });
}

}  // namespace

// The request is always signed as type 3, whatever type is stored, but account and password are
// those of the current type. The caller should therefore have made type 3 current first.
ZKSharedServerErrorObject ZKUserServerObject::userAnonymous(const StateCommit& commit) {
    auto outcome = signedCall("/user/register", 3, ZKUserLocalObject::getCurrentUserAccount(),
                              ZKUserLocalObject::getCurrentUserPasswd(), [](const std::string& address) {
                                  return ZKSharedServerObject::requestFromServers(address, std::nullopt);
                              });
    const bool registered = outcome.succeeded();
    // Captures the result by value, so it does not depend on this call's local variables. Both
    // generations' login states are set together, to false as well as to true.
    const auto write = [registered] {
        ZKUserLocalObject::setUserLoginState(registered);
        ZKOldUserInfoObject::setUserLoginStates(registered);
    };
    // A commit function decides whether the states are written at all; the returned outcome is the
    // same either way.
    if (commit) commit(write);
    else write();
    return outcome;
}

ZKSharedServerErrorObject ZKUserServerObject::userLogin(const std::optional<std::string>& account,
                                                        const std::optional<std::string>& password,
                                                        std::uint64_t type) {
    // Refused before any request, and the current user and login state stay as they are.
    if (type == 0) return ZKSharedServerErrorObject{3020007, "当前用户类型无权限登录", {}};
    auto outcome = signedCall("/user/login", type, account, password, [](const std::string& address) {
        return ZKSharedServerObject::requestFromServers(address, std::nullopt);
    });
    if (!outcome.succeeded()) {
        ZKUserLocalObject::setUserLoginState(false);
        // The type must change before the next two lines, since it selects their keys. After a
        // failed type 2 login the device identifier goes under the "default" names, and what was
        // stored for "zk" stays.
        ZKUserLocalObject::setCurrentUserType(0);
        ZKUserLocalObject::setCurrentUserAccount(ZKSharedLocalObject::getDeviceUUID());
        ZKUserLocalObject::setCurrentUserPasswd(zk::settings::anonymousPassword());
        return outcome;
    }
    // The credentials are stored only after the server accepted them, again with the type first so
    // that they land under the new type's keys.
    ZKUserLocalObject::setUserLoginState(true);
    ZKUserLocalObject::setCurrentUserType(type);
    ZKUserLocalObject::setCurrentUserAccount(account);
    ZKUserLocalObject::setCurrentUserPasswd(password);
    return outcome;
}

void ZKUserServerObject::getUserCollectPointByCityCode(const std::optional<std::string>& cityCode) {
    if (!cityCode) return;
    // The same escaped code serves the path and the query, so it must not be escaped again below.
    const std::string code = platform::escapeFormValue(*cityCode);
    auto outcome = signedCall("/user/favpoint/" + code, ZKUserLocalObject::getCurrentUserType(),
                              ZKUserLocalObject::getCurrentUserAccount(), ZKUserLocalObject::getCurrentUserPasswd(),
                              [&code](const std::string& address) {
                                  return ZKSharedServerObject::requestFromServers(address, "citycode=" + code);
                              });
    if (!outcome.succeeded() || !outcome.data.isObject()) return;
    const auto& data = outcome.data;
    // A reply lacking any of these three fields changes nothing, even if it carries points.
    for (const char* key : {"userName", "utype", "cityCode"})
        if (zk::isNullText(data[key])) return;
    // A point the server has not confirmed is newer than what it answers.
    const bool homeKept = ZKFavouritePointUploads::isUnsent(cityCode, ZKFavouritePointUploads::kHomeType);
    const bool companyKept = ZKFavouritePointUploads::isUnsent(cityCode, ZKFavouritePointUploads::kCompanyType);
    const auto& favourites = data["fav"];
    // A good reply without favourites means the city has none, so the local points are cleared,
    // except one still waiting for its upload.
    if (!favourites.isArray() || favourites.items().empty()) {
        if (!homeKept) ZKUserLocalObject::setUserHomeAddress(nullptr);
        if (!companyKept) ZKUserLocalObject::setUserCompanyAddress(nullptr);
        return;
    }
    // Only types present in the list are touched: a list with just a type 2 entry replaces company
    // and leaves home as it was. If a type occurs twice, the later usable entry wins, as each one
    // overwrites the stored point.
    for (const auto& entry : favourites.items()) {
        const auto& type = entry["type"];
        if (type.isAbsent() || type.isNull()) continue;
        // A position that is no place on earth counts as missing.
        const auto lat = zk::serverCoordinate(entry["lat"], 90);
        const auto lon = zk::serverCoordinate(entry["lon"], 180);
        if (!lat || !lon) continue;
        auto point = std::make_shared<ZKMapPointAttrObject>();
        // Title and snippet may be missing, which gives empty texts; only type and position are
        // required.
        point->name = zk::storedText(entry["title"]).value_or("");
        point->address = zk::storedText(entry["snippet"]).value_or("");
        point->lat = *lat;
        point->lon = *lon;
        point->pointType = static_cast<std::uint64_t>(type.integerValue());
        // Types other than 1 and 2 are read but stored nowhere.
        if (point->pointType == 1 && !homeKept) ZKUserLocalObject::setUserHomeAddress(point);
        else if (point->pointType == 2 && !companyKept) ZKUserLocalObject::setUserCompanyAddress(point);
    }
}

void ZKUserServerObject::setUserCollectPointByCityCode(const std::optional<std::string>& cityCode) {
    const auto account = ZKUserLocalObject::getCurrentUserAccount();
    // Type 3 is required because the body and the signature below both state it as a fixed value.
    if (zk::isNullText(cityCode) || zk::isNullText(account) || ZKUserLocalObject::getCurrentUserType() != 3) return;
    platform::Value favourites = platform::Value::array();
    // A point that is not set is left out of the list; with neither set, an empty list is still
    // posted.
    if (auto home = ZKUserLocalObject::getUserHomeAddress()) favourites.push(favouriteEntry(home));
    if (auto company = ZKUserLocalObject::getUserCompanyAddress()) favourites.push(favouriteEntry(company));
    const auto body = platform::Value::object({{"data", platform::Value::object({
                                                             {"userName", *account},
                                                             {"cityCode", *cityCode},
                                                             {"utype", "3"},
                                                             {"fav", favourites},
                                                         })}});
    // The result is dropped, so the caller learns nothing of a failed upload. The body is captured
    // by reference, which holds because signedCall runs the lambda before it returns.
    signedCall("/user/favpoint", 3, account, ZKUserLocalObject::getCurrentUserPasswd(),
               [&body](const std::string& address) { return ZKSharedServerObject::postToServers(address, body); });
}
