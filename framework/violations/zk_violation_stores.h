#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/violations/zk_illegal_records.h"

// The violation data kept on the device (user-defaults store, class
// operations only, any thread). Keys are plain texts: a plate or prefix that
// is not in its normal form (plate_text.h) stores and reads nothing, so no
// "/" or "." ever reaches one.

// Each framework account's cars: "zkUserCarListByUserAccount_" + account.
class ZKUserCarLocalObject {
public:
    ZKUserCarLocalObject() = delete;
    static constexpr const char* kKeyPrefix = "zkUserCarListByUserAccount_";

    using Cars = std::vector<std::shared_ptr<ZKUserCarAttrObject>>;
    // Cars with a missing province, city word or plate are left out.
    static void setUserCarListByUserAccount(const std::optional<std::string>& account, const Cars& carList);
    // Never absent; entries that are no complete car are skipped.
    static Cars getUserCarListByUserAccount(const std::optional<std::string>& account);
};

// The day cache of violation results per plate ("zkIllegalInfoByplate_")
// and the conditions per prefix ("zkIllegalQueryCondition_").
class ZKIllegalLocalObject {
public:
    ZKIllegalLocalObject() = delete;
    static constexpr const char* kInfoPrefix = "zkIllegalInfoByplate_";
    static constexpr const char* kConditionPrefix = "zkIllegalQueryCondition_";

    // None removes the plate's entry.
    static void setIllegalInfoByPlate(const std::optional<std::string>& plate,
                                      const std::optional<ZKIllegalAttrListObject>& illegalInfo);
    // Never absent: the defaults (empty plate) without a complete entry.
    static ZKIllegalAttrListObject getIllegalInfoByPlate(const std::optional<std::string>& plate);

    static void setWZQueryCondition(const std::optional<std::string>& provinceWord,
                                    const std::optional<std::string>& cityWord,
                                    const std::optional<ZKWZQueryConditionObject>& condition);
    static std::optional<ZKWZQueryConditionObject> getWZQueryCondition(const std::optional<std::string>& provinceWord,
                                                                      const std::optional<std::string>& cityWord);
};
