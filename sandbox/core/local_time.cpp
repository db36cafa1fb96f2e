/*
 * Picks the time zone for the servers' local times from settings.json, falling back to the process
 * default, and formats the current moment in the zone a Context carries.
 */
#include "sandbox/core/local_time.h"

#include <ctime>

#include "platform/date/date_formatter.h"
#include "platform/date/date_settings.h"
#include "platform/date/time_zone_setting.h"
#include "platform/store/atomic_file.h"
#include "platform/value/value.h"
#include "sandbox/core/context.h"

namespace sandbox {

std::string deploymentTimeZone(const std::string& resourceDir) {
    const auto text = platform::readFile(resourceDir + "/settings.json");
    const auto root = text ? platform::Value::parseJSON(*text) : std::nullopt;
    if (root) {
        const platform::Value& zone = (*root)[platform::kTimeZoneSetting];
        platform::DateFormatter probe;
        // The probe formatter only tests the zone name: when setTimeZone refuses it, or the value
        // is empty or no string, control falls through to the default below.
        if (zone.isString() && !zone.text().empty() && probe.setTimeZone(zone.text())) return zone.text();
    }
    return platform::defaultTimeZone();
}

std::string localTime(const Context& context, std::string_view pattern) {
    platform::DateFormatter format{std::string(pattern)};
    format.setTimeZone(context.timeZone);
    return format.string(static_cast<double>(std::time(nullptr)));
}

}  // namespace sandbox
