/*
 * Stores the last fetched road states and their fetch time in user defaults, apart for each city,
 * user and login state. Content and time live under separate keys and are written by separate
 * calls, so a caller that stores new states must also set the time for the freshness test to
 * follow.
 */
#include "framework/roads/followed/zk_old_road_states_for_local_object.h"

#include "framework/core/city/zk_old_country_local_object.h"
#include "framework/core/users/zk_old_user_info_object.h"
#include "platform/date/date_formatter.h"
#include "platform/runtime/clock.h"
#include "platform/store/user_defaults.h"

namespace {

// City and user are read at each call, so a change of either leads to other entries and leaves the
// old ones in place. With city "c1" and no user, the states key ends in "_c1_(null)".
std::string scoped(const char* prefix) {
    return std::string(prefix) + "_" + ZKOldCountryLocalObject::getLastLocCityCode().value_or("(null)") + "_" +
           ZKOldUserInfoObject::getUserName().value_or("(null)");
}

}  // namespace

std::string ZKOldRoadStatesForLocalObject::statesKey(bool islogin) {
    return scoped(islogin ? "roadStatesLoginContent" : "roadStatesLogoutContent");
}

std::string ZKOldRoadStatesForLocalObject::timeKey(bool islogin) {
    return scoped(islogin ? "roadStatesLoginUpdateTime" : "roadStatesLogoutUpdateTime");
}

void ZKOldRoadStatesForLocalObject::setRoadStates(const std::optional<platform::Value>& states, bool islogin) {
    auto& defaults = platform::UserDefaults::standard();
    // An empty array is stored, while none or another type removes the entry.
    if (states && states->isArray())
        defaults.setObject(statesKey(islogin), *states);
    else
        defaults.removeObject(statesKey(islogin));
}

platform::Value ZKOldRoadStatesForLocalObject::getRoadStates(bool islogin) {
    auto states = platform::UserDefaults::standard().object(statesKey(islogin));
    return states.isArray() ? states : platform::Value::array();
}

void ZKOldRoadStatesForLocalObject::setRoadStatesUpdateTime(const std::optional<std::string>& time, bool islogin) {
    auto& defaults = platform::UserDefaults::standard();
    if (time)
        defaults.setString(timeKey(islogin), *time);
    else
        defaults.removeObject(timeKey(islogin));
}

std::optional<std::string> ZKOldRoadStatesForLocalObject::getRoadStatesUpdateTime(bool islogin) {
    return platform::UserDefaults::standard().stringForKey(timeKey(islogin));
}

// Judges by the stored time alone and does not check that states are stored.
bool ZKOldRoadStatesForLocalObject::areRoadStatesFresh(bool islogin, double maxAgeSeconds) {
    const auto text = getRoadStatesUpdateTime(islogin);
    if (!text) return false;
    platform::DateFormatter formatter(kTimeFormat);
    // A fixed locale keeps the parsing independent of the device's regional settings.
    formatter.setLocale("en_US_POSIX");
    const auto fetched = formatter.date(*text);
    if (!fetched) return false;
    const double age = platform::now() - *fetched;
    // With a limit of 300, an age of 299 is fresh and 300 is not. A negative age, as after the
    // clock was set back, counts as stale; otherwise old states could pass as fresh for a long
    // time.
    return age >= 0 && age < maxAgeSeconds;
}
