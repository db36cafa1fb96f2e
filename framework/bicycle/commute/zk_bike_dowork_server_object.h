#pragma once

#include <optional>

#include "framework/bicycle/commute/zk_bike_dowork_attr_object.h"

// The commute's station query on the framework API server ("/bicycle" of
// the newer signed layer, as the current framework user). Class operation;
// blocks the calling thread for the request (up to 15 s).
class ZKBikeDoworkServerObject {
public:
    ZKBikeDoworkServerObject() = delete;

    // The stations within 500 m of the point in the server's order (none
    // found or any failure: empty); none, nothing sent, when either
    // coordinate is not above 0.
    static std::optional<ZKBikeDoworkStations> getBikeStationList(float lat, float lon);
};
