#pragma once

#include <optional>

#include "platform/value/value.h"

namespace zk {

// The violation-query rules of a "/wz/params" answer's data as the older
// city store keeps them: the seven texts of ZKOldWZQueryConditionObject,
// each the text form of its member ("(null)" when missing, "<null>" for
// null, a number's decimal text). Nullopt for data that is missing, null or
// no object.
std::optional<platform::Value> readWZRules(const platform::Value& data);

// The rules of a city the server holds no data for: the defaults, needing
// neither number.
platform::Value defaultWZRules();

}  // namespace zk
