#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "framework/bicycle/commute/zk_bike_dowork_attr_object.h"

// The bicycle commute's settings (user-defaults store): the start and end
// stations, the two availability thresholds with their upper bounds and the
// two reminder switches. Counts and switches are written and read as they
// are, without checks; an unset count reads 0, an unset switch off. Class
// operations only; any thread.
class ZKBikeDoworkLocalObject {
public:
    ZKBikeDoworkLocalObject() = delete;

    static constexpr const char* kStartPointKey = "zkBikeDoworkStartPoint";
    static constexpr const char* kEndPointKey = "zkBikeDoworkEndPoint";

    // A station as eight texts ("name", "code", "address", "lat", "lon" with
    // six decimals, "borrow", "return", "updateTime"). No station removes
    // the key; one without a code changes nothing. Reading gives none when a
    // code, position or count is missing.
    static void setBikeDoworkStartPoint(const std::shared_ptr<const ZKBikeDoworkAttrObject>& station);
    static std::shared_ptr<ZKBikeDoworkAttrObject> getBikeDoworkStartPoint();
    static void setBikeDoworkEndPoint(const std::shared_ptr<const ZKBikeDoworkAttrObject>& station);
    static std::shared_ptr<ZKBikeDoworkAttrObject> getBikeDoworkEndPoint();
    static void storeBikeDoworkPointAttr(const std::shared_ptr<const ZKBikeDoworkAttrObject>& station,
                                         std::optional<std::string_view> key);
    static std::shared_ptr<ZKBikeDoworkAttrObject> getBikeDoworkPointAttr(std::optional<std::string_view> key);

    static void setBikeBorrowCountMin(std::int64_t count);  // "zkBikeDoworkMinBorrowCount"
    static std::int64_t getBikeBorrowCountMin();
    static void setBikeBorrowCountMax(std::int64_t count);  // "zkBikeDoworkMaxBorrowCount"
    static std::int64_t getBikeBorrowCountMax();
    static void setBikeReturnCountMin(std::int64_t count);  // "zkBikeDoworkMinReturnCount"
    static std::int64_t getBikeReturnCountMin();
    static void setBikeReturnCountMax(std::int64_t count);  // "zkBikeDoworkMaxReturnCount"
    static std::int64_t getBikeReturnCountMax();
    static void setBorrowCountRemind(bool on);  // "zkBikeDoworkBorrowRemind"
    static bool getBorrowCountRemind();
    static void setReturnCountRemind(bool on);  // "zkBikeDoworkReturnRemind"
    static bool getReturnCountRemind();
};
