#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "framework/core/maps/zk_old_map_search_models.h"
#include "platform/value/value.h"

// The stored form of a history of buildings (ZKOldCollectPointAttr) in the
// user-defaults store, shared by the parking finder ("zkParkHistoryList") and
// the bicycle station map ("zkBikeHistoryList"): an array, oldest first, of
// dictionaries of fourteen texts. Texts are written as they are ("(null)"
// stays "(null)"), coordinates "%.6f" of their single-precision value, the
// distance in decimal. Both directions keep the newest kRecentHistoryLimit
// points (recent_history.h).
namespace zk {

platform::Value collectPointDictionary(const ZKOldCollectPointAttr& point);
// A missing entry reads as the text "(null)", a coordinate or distance that
// is no number as 0.
ZKOldCollectPointAttr collectPointFromDictionary(const platform::Value& dictionary);

// None leaves the stored list as it is; an empty list stores an empty array.
void writeCollectPointHistory(std::string_view key, const std::optional<std::vector<ZKOldCollectPointAttr>>& points);
// None when the key holds no array; entries that are not dictionaries are
// left out.
std::optional<std::vector<ZKOldCollectPointAttr>> readCollectPointHistory(std::string_view key);

}  // namespace zk
