#pragma once

#include <optional>
#include <vector>

#include "framework/bicycle/stations/zk_bike_point_attr.h"
#include "platform/value/value.h"

namespace zk::bicycle {

// Stations farther than this from the query point are dropped.
inline constexpr float kStationRadiusMetres = 1000.0f;

// The stations of a "/bicycle" answer's data within 1000 m of the query
// point (the framework's distance), in the server's order, numbered 1, 2, …
// over those kept. An element that is no object is skipped; a position that
// does not read as a number reads 0 and so lies far away. None when the
// data is no array.
std::optional<std::vector<ZKBikePointAttr>> readBikeStations(const platform::Value& data, float lat, float lon);

}  // namespace zk::bicycle
