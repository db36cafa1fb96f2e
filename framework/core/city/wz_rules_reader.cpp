/*
 * Maps the server's member names onto the store's seven rule keys. Read and default rules both
 * pass through a ZKOldWZQueryConditionObject and dictionaryOf, so the two dictionaries carry the
 * same keys in the same order.
 */
#include "framework/core/city/wz_rules_reader.h"

#include "framework/core/city/zk_old_wz_query_condition_object.h"
#include "framework/core/shared/framework_values.h"

namespace zk {

namespace {

// The dictionary of ZKOldWZQueryConditionObject's properties, in their order.
platform::Value dictionaryOf(const ZKOldWZQueryConditionObject& rules) {
    return platform::Value::object({{"abbr", rules.abbr},
                                    {"name", rules.name},
                                    {"code", rules.code},
                                    {"needengine", rules.needengine},
                                    {"engineno", rules.engineno},
                                    {"needcjh", rules.needcjh},
                                    {"cjhno", rules.cjhno}});
}

}  // namespace

std::optional<platform::Value> readWZRules(const platform::Value& data) {
    // Nullopt differs from the defaults: countryWZQueryCondition then returns without touching the
    // rules already stored.
    if (!data.isObject()) return std::nullopt;
    ZKOldWZQueryConditionObject rules;
    rules.abbr = replyText(data["abbr"]);
    rules.name = replyText(data["cityName"]);
    rules.code = replyText(data["cityCode"]);
    // The server's "classa" and "classno" become the pair needcjh and cjhno, and "engine" and
    // "engineno" become needengine and engineno.
    rules.needcjh = replyText(data["classa"]);
    rules.cjhno = replyText(data["classno"]);
    rules.needengine = replyText(data["engine"]);
    rules.engineno = replyText(data["engineno"]);
    return dictionaryOf(rules);
}

platform::Value defaultWZRules() { return dictionaryOf(ZKOldWZQueryConditionObject()); }

}  // namespace zk
