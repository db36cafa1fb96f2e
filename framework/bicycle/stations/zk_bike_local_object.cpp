/*
 * Forwards both directions to the shared collect-point history under one fixed key, so reading and
 * writing address the same stored list.
 */
#include "framework/bicycle/stations/zk_bike_local_object.h"

#include "framework/core/history/collect_point_history.h"

void ZKBikeLocalObject::setHistoryBikeList(const std::optional<std::vector<ZKOldCollectPointAttr>>& list) {
    zk::writeCollectPointHistory(kHistoryKey, list);
}

std::optional<std::vector<ZKOldCollectPointAttr>> ZKBikeLocalObject::getHistoryBikeList() {
    return zk::readCollectPointHistory(kHistoryKey);
}
