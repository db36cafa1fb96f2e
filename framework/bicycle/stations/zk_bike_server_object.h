#pragma once

#include <optional>
#include <string>
#include <vector>

#include "framework/bicycle/stations/zk_bike_point_attr.h"

// The public-bicycle stations around a point, from the framework API
// server's "/bicycle" through the older signed layer (class operations
// only). Runs synchronously on the calling thread, up to the layer's 15 s.
class ZKBikeServerObject {
public:
    ZKBikeServerObject() = delete;

    static constexpr const char* kMethod = "/bicycle";

    // The stations within 1000 m, numbered in the server's order (possibly
    // none); nullopt, sending nothing, for a latitude or longitude not above
    // 0, and for any failure of the layer or the server.
    static std::optional<std::vector<ZKBikePointAttr>> getBikeListBycoord(float lat, float lon);
    // "location=LON,LAT", each "%.6f".
    static std::string locationParameter(float lat, float lon);
};
