#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "framework/core/users/zk_old_user_point.h"
#include "platform/location/location.h"
#include "platform/value/value.h"

// The older generation's framework user (user-defaults store): the user
// name, the old login state, the account type the older screens sign with,
// home and company per city and user name, and the device's GPS and last
// positions (old point dictionaries). Writing none removes a key. Class
// operations; any thread.
class ZKOldUserInfoObject {
public:
    ZKOldUserInfoObject() = delete;

    static constexpr const char* kUserNameKey = "zkUserName";
    static constexpr const char* kLoginStatesKey = "zkUserLoginStates";
    static constexpr const char* kAccountTypeKey = "zkUserAccountType";
    static constexpr const char* kGpsLocationKey = "zkDeviceGPSLocation";
    static constexpr const char* kLastLocationKey = "zkDeviceLastLocation";

    static std::optional<std::string> getUserName();
    static void setUserName(const std::optional<std::string>& name);
    static bool getUserLoginStates();
    static void setUserLoginStates(bool loggedIn);
    static std::int32_t getUserAccountType();
    static void setUserAccountType(std::int32_t type);

    // Per city code, for the stored user name.
    static std::optional<std::string> getUserHomeBuildNameForUserAccount(const std::string& cityCode);
    static void setUserHomeBuildNameForUserAccount(const std::string& cityCode, const std::optional<std::string>& build);
    static platform::Value getUserHomeAddressForUserAccount(const std::string& cityCode);
    static void setUserHomeAddressForUserAccount(const std::string& cityCode, const platform::Value& info);
    static std::optional<std::string> getUserCompanyBuildNameForUserAccount(const std::string& cityCode);
    static void setUserCompanyBuildNameForUserAccount(const std::string& cityCode,
                                                      const std::optional<std::string>& build);
    static platform::Value getUserCompanyAddressForUserAccount(const std::string& cityCode);
    static void setUserCompanyAddressForUserAccount(const std::string& cityCode, const platform::Value& info);

    static void setUserGpsLocation(const platform::Value& point);
    static platform::Value getUserGpsLocation();
    static void setUserLastLocation(const platform::Value& point);
    static platform::Value getUserLastLocation();
    // A fix of the device as the point "当前位置", stored as both the GPS and the last position.
    static ZKOldUserPoint storeCurrentPosition(const platform::Coordinate& at);

    static void setUserLocationTohomeStrategy(long long strategy);
    static long long getUserLocationTohomeStrategy();
    static void setUserLocationTocompanyStrategy(long long strategy);
    static long long getUserLocationTocompanyStrategy();
};
