#include "framework/core/city/wz_rules_reader.h"

#include "framework/core/city/zk_old_wz_query_condition_object.h"
#include "framework/core/shared/framework_values.h"
#include "framework/core/shared/zk_inf_shared_object.h"

namespace zk {

std::optional<platform::Value> readWZRules(const platform::Value& data) {
    if (!data.isObject()) return std::nullopt;
    ZKOldWZQueryConditionObject rules;
    rules.abbr = replyText(data["abbr"]);
    rules.name = replyText(data["cityName"]);
    rules.code = replyText(data["cityCode"]);
    rules.needcjh = replyText(data["classa"]);
    rules.cjhno = replyText(data["classno"]);
    rules.needengine = replyText(data["engine"]);
    rules.engineno = replyText(data["engineno"]);
    return ZKInfSharedObject::getObjectData(rules);
}

platform::Value defaultWZRules() {
    ZKOldWZQueryConditionObject rules;
    return ZKInfSharedObject::getObjectData(rules);
}

}  // namespace zk
