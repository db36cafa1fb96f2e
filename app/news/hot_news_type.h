#pragma once

#include <optional>
#include <string>

#include "platform/value/value.h"

// One hot-news type of "hotNewsTypeList": its code and name. Built from a
// reply record, both are texts ("" for a missing value, null, "NULL" or
// "null"); without a dictionary both stay unset.
class HotNewsType {
public:
    std::optional<std::string> code;  // "model.code"
    std::optional<std::string> name;  // "model.name"

    static HotNewsType initWithDataDic(const platform::Value& dict);

    bool operator==(const HotNewsType&) const = default;
};
