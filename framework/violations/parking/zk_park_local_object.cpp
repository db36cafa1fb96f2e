/*
 * Binds the shared collect-point history functions to the parking finder's own key, so reading and
 * writing use the same stored list.
 */
#include "framework/violations/parking/zk_park_local_object.h"

#include "framework/core/history/collect_point_history.h"

void ZKParkLocalObject::setHistoryParkList(const std::optional<std::vector<ZKOldCollectPointAttr>>& points) {
    zk::writeCollectPointHistory(kHistoryKey, points);
}

std::optional<std::vector<ZKOldCollectPointAttr>> ZKParkLocalObject::getHistoryParkList() {
    return zk::readCollectPointHistory(kHistoryKey);
}
