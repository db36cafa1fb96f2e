#pragma once

#include <optional>
#include <string>

#include "framework/violations/zk_illegal_records.h"

// The two violation operations of the framework API server on the newer
// layer (class operations only), signed as the current framework user. Both
// block the calling thread (up to 15 s) and never run on the main thread.
// Neither fails: a failure answers a default record (a list with an empty
// plate, conditions with an empty date).
class ZKIllegalServerObject {
public:
    ZKIllegalServerObject() = delete;

    static constexpr const char* kPlateType = "02";

    // `plate`, `engine` and `cjh` are sent in their normal form, each
    // escaped once as a query value ("0" for a missing number).
    static ZKIllegalAttrListObject getIllegalInfo(const std::optional<std::string>& plate,
                                                  const std::optional<std::string>& plateType,
                                                  const std::optional<std::string>& engine,
                                                  const std::optional<std::string>& cjh);
    static ZKWZQueryConditionObject getWZQueryCondtionByProvinceWord(const std::optional<std::string>& provinceWord,
                                                                      const std::optional<std::string>& cityWord);

    // The day as "yyyy-MM-dd" (ASCII digits) that results are dated with.
    static std::string today();
};
