/*
 * Converts push options to and from a Value, replacing missing or unknown settings with defaults.
 */
#include "platform/messaging/push_options.h"

namespace platform::im {

Value PushOptions::toValue() const {
    return Value::object({{"displayStyle", displayStyle},
                          {"nickname", nickname},
                          {"noDisturbStatus", noDisturbStatus},
                          {"noDisturbStart", noDisturbStartHour},
                          {"noDisturbEnd", noDisturbEndHour}});
}

PushOptions PushOptions::fromValue(const Value& value) {
    PushOptions o;
    if (!value.isObject()) return o;
    // Only 1 shows the content; another number, such as 3, falls back to the plain notice.
    o.displayStyle = value["displayStyle"].intValue() == 1 ? 1 : 0;
    o.nickname = value["nickname"].stringValue();
    // Missing must not read as 0, which means quiet all day, so it becomes 2, as does an
    // out-of-range 5.
    int status = value.contains("noDisturbStatus") ? value["noDisturbStatus"].intValue() : 2;
    o.noDisturbStatus = (status >= 0 && status <= 2) ? status : 2;
    if (value.contains("noDisturbStart")) o.noDisturbStartHour = value["noDisturbStart"].intValue();
    if (value.contains("noDisturbEnd")) o.noDisturbEndHour = value["noDisturbEnd"].intValue();
    return o;
}

}  // namespace platform::im
