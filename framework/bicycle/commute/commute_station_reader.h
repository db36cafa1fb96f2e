#pragma once

#include <string>

#include "framework/bicycle/commute/zk_bike_dowork_attr_object.h"
#include "platform/value/value.h"

namespace zk {

// The stations of a "/bicycle" answer's data within `radiusMetres` of the
// point, in the server's order, each stamped `updateTime`. Members are read
// in their text form ("(null)" missing, "<null>" null); positions and counts
// by their leading number (else 0). A station without "id" is left out (it
// could be neither stored nor matched again), and free places never count
// below 0 (a capacity under the bicycles present). Data that is not an array
// gives no station.
ZKBikeDoworkStations readCommuteStations(const platform::Value& data, float lat, float lon,
                                         const std::string& updateTime, float radiusMetres = 500.0f);

}  // namespace zk
