/*
 * Reads and writes the old user's entries in the user defaults, with no copy in memory, so each
 * getter sees the latest stored value. Home and company entries have keys built from the city code
 * and the current user name, so setUserName() decides which records the later calls reach. The
 * positions, strategies, login state and account type have fixed keys and are shared by all users
 * of the device. ZKFavouritePointUploads reads the address records from here when it posts them.
 */
#include "framework/core/users/zk_old_user_info_object.h"

#include "framework/core/shared/framework_values.h"
#include "framework/core/shared/zk_inf_shared_object.h"
#include "platform/store/user_defaults.h"

namespace {

platform::UserDefaults& defaults() { return platform::UserDefaults::standard(); }

// Only none removes the key; an empty text is stored as a value, and the getter then returns an
// empty text, not none.
void writeText(const std::string& key, const std::optional<std::string>& text) {
    if (text) defaults().setString(key, *text);
    else defaults().removeObject(key);
}

// Setting an absent value removes the key.
void writeValue(const std::string& key, const platform::Value& value) { defaults().setObject(key, value); }

// City "020" and user "u1" with the prefix "zkAccountHomeBuild_" give "zkAccountHomeBuild_020_u1";
// without a user name the key ends in the underscore. Records of another user stay stored and are
// found again once that name is set back. Changing this format would cut off the records already
// saved.
std::string perCity(const char* prefix, const std::string& cityCode) {
    return prefix + cityCode + "_" + ZKOldUserInfoObject::getUserName().value_or("");
}

}  // namespace

std::optional<std::string> ZKOldUserInfoObject::getUserName() { return defaults().stringForKey(kUserNameKey); }
void ZKOldUserInfoObject::setUserName(const std::optional<std::string>& name) { writeText(kUserNameKey, name); }
bool ZKOldUserInfoObject::getUserLoginStates() { return defaults().boolForKey(kLoginStatesKey); }
void ZKOldUserInfoObject::setUserLoginStates(bool loggedIn) { defaults().setBool(kLoginStatesKey, loggedIn); }
std::int32_t ZKOldUserInfoObject::getUserAccountType() {
    // The cast loses nothing for values written by setUserAccountType(), which takes the same
    // 32-bit type.
    return static_cast<std::int32_t>(defaults().integerForKey(kAccountTypeKey));
}
void ZKOldUserInfoObject::setUserAccountType(std::int32_t type) { defaults().setInteger(kAccountTypeKey, type); }

std::optional<std::string> ZKOldUserInfoObject::getUserHomeBuildNameForUserAccount(const std::string& cityCode) {
    return defaults().stringForKey(perCity("zkAccountHomeBuild_", cityCode));
}
// The building name has its own entry beside the address record; writing one does not update the
// other, so a caller that changes the home sets both.
void ZKOldUserInfoObject::setUserHomeBuildNameForUserAccount(const std::string& cityCode,
                                                             const std::optional<std::string>& build) {
    writeText(perCity("zkAccountHomeBuild_", cityCode), build);
}
platform::Value ZKOldUserInfoObject::getUserHomeAddressForUserAccount(const std::string& cityCode) {
    return defaults().object(perCity("zkAccountHomeAddress_", cityCode));
}
// This only stores the record. For the new point to count as unsent, the caller also calls
// ZKFavouritePointUploads::pointStored() with the same city code, after this write.
void ZKOldUserInfoObject::setUserHomeAddressForUserAccount(const std::string& cityCode, const platform::Value& info) {
    writeValue(perCity("zkAccountHomeAddress_", cityCode), info);
}
std::optional<std::string> ZKOldUserInfoObject::getUserCompanyBuildNameForUserAccount(const std::string& cityCode) {
    return defaults().stringForKey(perCity("zkAccountCompanyBuild_", cityCode));
}
void ZKOldUserInfoObject::setUserCompanyBuildNameForUserAccount(const std::string& cityCode,
                                                                const std::optional<std::string>& build) {
    writeText(perCity("zkAccountCompanyBuild_", cityCode), build);
}
platform::Value ZKOldUserInfoObject::getUserCompanyAddressForUserAccount(const std::string& cityCode) {
    return defaults().object(perCity("zkAccountCompanyAddress_", cityCode));
}
// As with the home record, the upload mark is left to the caller.
void ZKOldUserInfoObject::setUserCompanyAddressForUserAccount(const std::string& cityCode,
                                                              const platform::Value& info) {
    writeValue(perCity("zkAccountCompanyAddress_", cityCode), info);
}

void ZKOldUserInfoObject::setUserGpsLocation(const platform::Value& point) { writeValue(kGpsLocationKey, point); }
platform::Value ZKOldUserInfoObject::getUserGpsLocation() { return defaults().object(kGpsLocationKey); }
// Storing an absent value clears the position, and the next ZKOldSharedInterface::initFirstCity()
// then seeds the default city centre.
void ZKOldUserInfoObject::setUserLastLocation(const platform::Value& point) { writeValue(kLastLocationKey, point); }
platform::Value ZKOldUserInfoObject::getUserLastLocation() { return defaults().object(kLastLocationKey); }

ZKOldUserPoint ZKOldUserInfoObject::storeCurrentPosition(const platform::Coordinate& at) {
    ZKOldUserPoint point;
    point.build = "当前位置";
    point.lat = zk::coordinateText(at.latitude);
    point.lon = zk::coordinateText(at.longitude);
    // The address is not set and keeps the empty text it has at creation, so the stored point has
    // coordinates and a label but no address.
    point.type = "0";
    const platform::Value stored = ZKInfSharedObject::getObjectData(point);
    // Both entries get the same dictionary here, yet they remain separate: a later
    // setUserLastLocation() moves the last position and leaves the GPS one.
    setUserGpsLocation(stored);
    setUserLastLocation(stored);
    return point;
}

// One value serves the whole device: unlike the home record itself, the key carries neither city
// nor user name.
void ZKOldUserInfoObject::setUserLocationTohomeStrategy(long long strategy) {
    defaults().setInteger("zkGpsPointToHomePointStrategy", strategy);
}
long long ZKOldUserInfoObject::getUserLocationTohomeStrategy() {
    return defaults().integerForKey("zkGpsPointToHomePointStrategy");
}
void ZKOldUserInfoObject::setUserLocationTocompanyStrategy(long long strategy) {
    defaults().setInteger("zkGpsPointToCompanyPointStrategy", strategy);
}
long long ZKOldUserInfoObject::getUserLocationTocompanyStrategy() {
    return defaults().integerForKey("zkGpsPointToCompanyPointStrategy");
}
