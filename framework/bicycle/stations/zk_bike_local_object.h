#pragma once

#include <optional>
#include <vector>

#include "framework/core/maps/zk_old_map_search_models.h"

// The station map's destination history under "zkBikeHistoryList" (class
// operations only, the user-defaults store at once): the buildings picked
// from keyword results, oldest first, the newest 20 kept (the stored form
// and the cap are the framework's shared history's, core/history/).
class ZKBikeLocalObject {
public:
    ZKBikeLocalObject() = delete;

    static constexpr const char* kHistoryKey = "zkBikeHistoryList";

    // None leaves the stored list; an empty list is stored empty.
    static void setHistoryBikeList(const std::optional<std::vector<ZKOldCollectPointAttr>>& list);
    // None when the key holds no list.
    static std::optional<std::vector<ZKOldCollectPointAttr>> getHistoryBikeList();
};
