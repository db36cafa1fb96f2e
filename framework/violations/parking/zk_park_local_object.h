#pragma once

#include <optional>
#include <vector>

#include "framework/core/maps/zk_old_map_search_models.h"

// The parking finder's destination history in the user-defaults store
// ("zkParkHistoryList"), oldest first, the newest 20 kept
// (framework/core/history/).
class ZKParkLocalObject {
public:
    static constexpr const char* kHistoryKey = "zkParkHistoryList";

    // None leaves the stored history as it is.
    static void setHistoryParkList(const std::optional<std::vector<ZKOldCollectPointAttr>>& points);
    // None when nothing (or no list) is stored.
    static std::optional<std::vector<ZKOldCollectPointAttr>> getHistoryParkList();
};
