#include "app/common/null_safe.h"

#include <string>

#include "platform/log/log.h"

std::size_t replyLength(const platform::Value& value) {
    if (value.isString()) return value.count();
    if (value.isNumber()) {
        platform::logWarning("Error !!! Warnning !!! 数据类型类型搞错了!! length  NSNumber ");
        return std::to_string(value.intValue()).size();
    }
    return 0;
}

// Values share storage only until one side changes, so a plain copy already
// behaves as a deep one.
platform::Value mutableDeepCopy(const platform::Value& value) { return value; }
