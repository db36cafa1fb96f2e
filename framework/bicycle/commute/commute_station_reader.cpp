/*
 * Turns the server's station array into station records in one pass, dropping entries that have no
 * identifier or lie too far from the point asked for. Values go through their text form first, so
 * numbers and numeric strings are read alike.
 */
#include "framework/bicycle/commute/commute_station_reader.h"

#include <algorithm>

#include "framework/core/shared/framework_values.h"

namespace zk {

ZKBikeDoworkStations readCommuteStations(const platform::Value& data, float lat, float lon,
                                         const std::string& updateTime, float radiusMetres) {
    ZKBikeDoworkStations stations;
    if (!data.isArray()) return stations;
    for (const auto& entry : data.items()) {
        const auto code = replyText(entry["id"]);
        if (isNullText(code)) continue;
        // Unreadable coordinates become 0, which normally puts the station outside the radius, so
        // it is dropped by the distance test.
        const float stationLat = coordinateFromText(replyText(entry["lat"]));
        const float stationLon = coordinateFromText(replyText(entry["lng"]));
        // Only a greater distance is refused: a station exactly on the radius stays in.
        if (distanceMetres(lat, lon, stationLat, stationLon) > radiusMetres) continue;
        auto station = std::make_shared<ZKBikeDoworkAttrObject>();
        station->code = code;
        station->name = replyText(entry["name"]);
        station->address = replyText(entry["address"]);
        station->lat = stationLat;
        station->lon = stationLon;
        station->borrowCount = leadingInteger(replyText(entry["availbike"]));
        // Free places are derived, not sent: capacity 20 with 5 bicycles gives 15, while capacity
        // 5 with 8 bicycles gives 0.
        const long long capacity = leadingInteger(replyText(entry["capacity"]));
        // Both are read from 64-bit texts: the difference is taken without overflow.
        station->returnCount =
            capacity > station->borrowCount ? static_cast<std::int64_t>(static_cast<unsigned long long>(capacity) -
                                                                        static_cast<unsigned long long>(station->borrowCount))
                                            : 0;
        station->updateTime = updateTime;
        stations.push_back(std::move(station));
    }
    return stations;
}

}  // namespace zk
