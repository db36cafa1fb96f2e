/*
 * Keeps the user's cars, violation lists and query conditions in the platform's user defaults.
 * Cars are filed by account, violations by plate and conditions by province and city word. Numbers
 * and flags are written as decimal texts and parsed again on reading, so the member names and text
 * forms must agree between each writer and its reader. Both sides filter out null-like required
 * fields: a broken list element is skipped, while a broken top-level entry reads as missing. No
 * copy is held in memory, so each call works on the defaults directly.
 */
#include "framework/violations/zk_violation_stores.h"

#include "framework/core/shared/framework_values.h"
#include "framework/violations/plate_text.h"
#include "framework/violations/zk_illegal_server_object.h"
#include "platform/store/user_defaults.h"

namespace {

using platform::Value;

// A stored value's text, or none when it is null-like.
std::optional<std::string> present(const Value& value) {
    if (zk::isNullText(value)) return std::nullopt;
    return zk::storedText(value);
}

std::string textOrEmpty(const std::string& text) { return zk::isNullText(text) ? std::string() : text; }

// The setter and getter for violations both build their key here, so they cannot drift apart.
// Without a plate there is no key, and the callers then do nothing or return a default.
std::optional<std::string> plateKey(const std::optional<std::string>& plate) {
    if (!plate) return std::nullopt;
    return zk::plate::plateKey(ZKIllegalLocalObject::kInfoPrefix, *plate);
}

// Plays the same part for conditions, and needs both words.
std::optional<std::string> conditionKey(const std::optional<std::string>& province,
                                        const std::optional<std::string>& cityWord) {
    if (!province || !cityWord) return std::nullopt;
    return zk::plate::prefixKey(ZKIllegalLocalObject::kConditionPrefix, *province, *cityWord);
}

// The readers turn this back into a bool by testing the leading integer against 0.
const char* flag(bool on) { return on ? "1" : "0"; }

}  // namespace

void ZKUserCarLocalObject::setUserCarListByUserAccount(const std::optional<std::string>& account,
                                                       const Cars& carList) {
    if (zk::isNullText(account)) return;
    Value list = Value::array();
    for (const auto& car : carList) {
        // These three fields identify a car, and the reader would reject an entry lacking one. The
        // engine and cjh values are optional and are not checked.
        if (!car || zk::isNullText(car->province) || zk::isNullText(car->cityword) || zk::isNullText(car->plate))
            continue;
        list.push(Value::object({{"province", car->province},
                                 {"cityword", car->cityword},
                                 {"plate", car->plate},
                                 {"engine", car->engine},
                                 {"cjh", car->cjh}}));
    }
    // Replaces the account's whole list, so a car skipped above is gone from the store too. An
    // empty `carList` stores an empty array and does not remove the key.
    platform::UserDefaults::standard().setObject(kKeyPrefix + *account, std::move(list));
}

ZKUserCarLocalObject::Cars ZKUserCarLocalObject::getUserCarListByUserAccount(
    const std::optional<std::string>& account) {
    Cars cars;
    if (zk::isNullText(account)) return cars;
    const Value stored = platform::UserDefaults::standard().object(kKeyPrefix + *account);
    for (const auto& entry : stored.items()) {
        if (!entry.isObject()) continue;
        auto province = present(entry["province"]);
        auto cityword = present(entry["cityword"]);
        auto plate = present(entry["plate"]);
        if (!province || !cityword || !plate) continue;
        // A new record starts out as the placeholder car 浙A12345. Since the three identifying
        // fields were required above and are overwritten here, the placeholder cannot pass for a
        // stored car.
        auto car = std::make_shared<ZKUserCarAttrObject>();
        car->province = std::move(*province);
        car->cityword = std::move(*cityword);
        car->plate = std::move(*plate);
        car->engine = present(entry["engine"]).value_or("");
        car->cjh = present(entry["cjh"]).value_or("");
        cars.push_back(std::move(car));
    }
    return cars;
}

void ZKIllegalLocalObject::setIllegalInfoByPlate(const std::optional<std::string>& plate,
                                                 const std::optional<ZKIllegalAttrListObject>& illegalInfo) {
    const auto key = plateKey(plate);
    if (!key) return;
    auto& defaults = platform::UserDefaults::standard();
    // No value deletes the entry, whereas a value with an empty illegallist is stored as a result
    // without violations.
    if (!illegalInfo) {
        defaults.removeObject(*key);
        return;
    }
    Value violations = Value::array();
    for (const auto& once : illegalInfo->illegallist) {
        Value entry = Value::object({{"illegalDate", once.date},
                                     {"illegalPlate", once.plate},
                                     {"illegalAddr", once.address},
                                     {"illegalInfo", once.illegalinfo},
                                     {"illegalCode", once.illegalcode},
                                     {"illegalTime", once.time},
                                     {"illegalGrade", std::to_string(once.grade)},
                                     {"illegalMoney", std::to_string(once.money)},
                                     {"illegalState", std::to_string(once.state)}});
        // One null-like member among the nine drops that violation, matching the reader, which
        // demands all nine. The totals written below come from the record and are not recomputed
        // from the entries kept.
        bool complete = true;
        for (const auto& [name, value] : entry.members()) complete = complete && !zk::isNullText(value);
        if (complete) violations.push(std::move(entry));
    }
    // An undated list is stamped with the current day, which makes getCarIllegalListByPlate treat
    // it as fresh until the day changes.
    const std::string date = zk::isNullText(illegalInfo->date) ? ZKIllegalServerObject::today() : illegalInfo->date;
    defaults.setObject(*key, Value::object({{"plate", textOrEmpty(illegalInfo->plate)},
                                            {"cityCode", textOrEmpty(illegalInfo->citycode)},
                                            {"date", date},
                                            {"money", std::to_string(illegalInfo->totalmoney)},
                                            {"grade", std::to_string(illegalInfo->totalgrade)},
                                            {"illegalList", std::move(violations)}}));
}

ZKIllegalAttrListObject ZKIllegalLocalObject::getIllegalInfoByPlate(const std::optional<std::string>& plate) {
    const auto key = plateKey(plate);
    if (!key) return {};
    const Value entry = platform::UserDefaults::standard().object(*key);
    if (!entry.isObject()) return {};
    auto storedPlate = present(entry["plate"]);
    auto cityCode = present(entry["cityCode"]);
    auto money = present(entry["money"]);
    auto grade = present(entry["grade"]);
    auto date = present(entry["date"]);
    // All five fields are needed; otherwise the default list with its empty plate is returned,
    // which getCarIllegalListByPlate takes as a cache miss. Age is not judged here: an old list
    // comes back with its own date, and the caller compares it.
    if (!storedPlate || !cityCode || !money || !grade || !date) return {};
    ZKIllegalAttrListObject list;
    list.plate = *storedPlate;
    list.citycode = *cityCode;
    list.date = *date;
    list.totalmoney = zk::leadingInteger(*money);
    list.totalgrade = zk::leadingInteger(*grade);
    for (const auto& item : entry["illegalList"].items()) {
        ZKIllegalAttrOnceObject once;
        std::optional<std::string> values[9];
        // Values and keys are paired by position, and the assignments below rely on it: index 5 is
        // "illegalTime" and goes to once.time. Adding or moving a key means renumbering them.
        const char* keys[9] = {"illegalDate", "illegalPlate", "illegalAddr",  "illegalInfo", "illegalCode",
                               "illegalTime", "illegalGrade", "illegalMoney", "illegalState"};
        bool complete = item.isObject();
        // `complete` starts out false for an element that is no object, so such an item is never
        // indexed by name. The loop also ends at the first missing value, so past the check below
        // all nine optionals hold a text and may be dereferenced.
        for (int i = 0; i < 9 && complete; ++i) complete = (values[i] = present(item[keys[i]])).has_value();
        if (!complete) continue;
        once.date = *values[0];
        once.plate = *values[1];
        once.address = *values[2];
        once.illegalinfo = *values[3];
        once.illegalcode = *values[4];
        once.time = *values[5];
        once.grade = zk::leadingInteger(*values[6]);
        once.money = zk::leadingInteger(*values[7]);
        once.state = zk::leadingInteger(*values[8]);
        list.illegallist.push_back(std::move(once));
    }
    return list;
}

void ZKIllegalLocalObject::setWZQueryCondition(const std::optional<std::string>& provinceWord,
                                               const std::optional<std::string>& cityWord,
                                               const std::optional<ZKWZQueryConditionObject>& condition) {
    const auto key = conditionKey(provinceWord, cityWord);
    // A condition that is absent or lacks a word or date is ignored, and an earlier stored one
    // stays in place. This differs from setIllegalInfoByPlate, where no value deletes the entry.
    if (!key || !condition || zk::isNullText(condition->provinceWord) || zk::isNullText(condition->cityWord) ||
        zk::isNullText(condition->date))
        return;
    // The key comes from the arguments but the stored words come from the condition, and nothing
    // compares the two, so callers must pass a matching pair.
    platform::UserDefaults::standard().setObject(
        *key, Value::object({{"proword", condition->provinceWord},
                             {"cityWord", condition->cityWord},
                             {"cityCode", textOrEmpty(condition->cityCode)},
                             {"cityName", textOrEmpty(condition->cityName)},
                             {"isNeedCjh", flag(condition->isNeedCjh)},
                             {"cjhCount", std::to_string(condition->cjhCount)},
                             {"isNeedEngine", flag(condition->isNeedEngine)},
                             {"engineCount", std::to_string(condition->engineCount)},
                             {"isSupport", flag(condition->isSupportQuery)},
                             {"date", condition->date}}));
}

std::optional<ZKWZQueryConditionObject> ZKIllegalLocalObject::getWZQueryCondition(
    const std::optional<std::string>& provinceWord, const std::optional<std::string>& cityWord) {
    const auto key = conditionKey(provinceWord, cityWord);
    if (!key) return std::nullopt;
    const Value entry = platform::UserDefaults::standard().object(*key);
    if (!entry.isObject()) return std::nullopt;
    std::optional<std::string> values[8];
    const char* keys[8] = {"proword", "cityWord", "isNeedCjh", "cjhCount", "isNeedEngine", "engineCount",
                           "isSupport", "date"};
    // One missing value among these eight makes the whole condition count as not stored, so a
    // caller never mistakes a default for a saved requirement. The city code and name are left out
    // of this check and fall back to empty texts below.
    for (int i = 0; i < 8; ++i)
        if (!(values[i] = present(entry[keys[i]]))) return std::nullopt;
    ZKWZQueryConditionObject condition;
    condition.provinceWord = *values[0];
    condition.cityWord = *values[1];
    condition.cityCode = present(entry["cityCode"]).value_or("");
    condition.cityName = present(entry["cityName"]).value_or("");
    // Here too the index follows the order of `keys`: slot 2 is "isNeedCjh", where "1" gives true
    // and "0" false, and slot 3 is its count.
    condition.isNeedCjh = zk::leadingInteger(*values[2]) != 0;
    condition.cjhCount = zk::leadingInteger(*values[3]);
    condition.isNeedEngine = zk::leadingInteger(*values[4]) != 0;
    condition.engineCount = zk::leadingInteger(*values[5]);
    condition.isSupportQuery = zk::leadingInteger(*values[6]) != 0;
    // The date is returned as stored, so deciding whether the condition is still current is left
    // to the caller.
    condition.date = *values[7];
    return condition;
}
