#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "framework/bicycle/commute/zk_select_point_attr_object.h"

// The point selection screen's history of chosen keyword results in the
// user-defaults store under "ZKSelectPointHistory_" + "home" (type 2) or
// "default" (any other type): oldest first, nine texts each ("lat"/"lon" with
// six decimals), the newest kRecentHistoryLimit kept. Class operations; main
// loop.
class ZKSelectPointLocalObject {
public:
    ZKSelectPointLocalObject() = delete;

    static std::string historyKey(std::uint64_t type);
    // No list stores nothing; an entry whose coordinates cannot be written
    // is left out alone.
    static void setHistorySelectPoint(const std::optional<std::vector<ZKSelectPointAttrObject>>& points,
                                      std::uint64_t type);
    // None when the key holds no array; an entry without coordinates (or no
    // dictionary) is skipped alone, so one damaged entry never empties the
    // history.
    static std::optional<std::vector<ZKSelectPointAttrObject>> getHistorySelectPointType(std::uint64_t type);
};
