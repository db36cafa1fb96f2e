/*
 * Turns errors into the object form that replies carry and back; a code read as 0 comes back as
 * InvalidArgument.
 */
#include "platform/messaging/transport.h"

namespace platform::im {

Value errorToValue(const Error& error) {
    return Value::object({{"code", error.code}, {"description", error.description}});
}

Error errorFromValue(const Value& value) {
    Error e;
    e.code = value["code"].intValue();
    e.description = value["description"].stringValue();
    if (e.code == 0) e.code = static_cast<int>(ErrorCode::InvalidArgument);
    return e;
}

}  // namespace platform::im
