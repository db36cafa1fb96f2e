#pragma once

#include <string>

#include "platform/value/value.h"

namespace platform::im {

// How pushed notices of new messages look, and when they stay quiet.
struct PushOptions {
    // 1: the notice shows the message's content; 0: a plain notice.
    int displayStyle = 0;
    // The sender name shown in notices.
    std::string nickname;
    // 0: quiet all day, 1: quiet from start to end hour, 2: never quiet.
    int noDisturbStatus = 2;
    int noDisturbStartHour = 0;
    int noDisturbEndHour = 24;

    Value toValue() const;
    static PushOptions fromValue(const Value& value);
    bool operator==(const PushOptions&) const = default;
};

}  // namespace platform::im
