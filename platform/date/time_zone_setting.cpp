/*
 * Passes the stored zone setting to the date defaults.
 */
#include "platform/date/time_zone_setting.h"

#include <string>

#include "platform/bundle/settings.h"
#include "platform/date/date_settings.h"
#include "platform/log/log.h"

namespace platform {

bool applyTimeZoneSetting() {
    const std::string zone = Settings::shared().string(kTimeZoneSetting);
    // Empty is tested first because setDefaultTimeZone refuses it, and an absent setting would be
    // logged as an error.
    if (zone.empty() || setDefaultTimeZone(zone)) return true;
    logError("the setting \"timeZone\" names no time zone: \"" + zone + "\"; the clocks keep " + defaultTimeZone());
    return false;
}

}  // namespace platform
