/*
 * Turns the array of a station reply into station records, keeping the texts as received and
 * reading the coordinates as numbers only to measure each station's distance from the query point.
 */
#include "framework/bicycle/stations/bicycle_stations_reader.h"

#include <string>

#include "framework/core/shared/framework_values.h"

namespace zk::bicycle {

std::optional<std::vector<ZKBikePointAttr>> readBikeStations(const platform::Value& data, float lat, float lon) {
    // None marks an unreadable reply; an array with no station in range gives an empty list
    // instead, and the map screen warns differently for the two.
    if (!data.isArray()) return std::nullopt;
    std::vector<ZKBikePointAttr> stations;
    for (const auto& element : data.items()) {
        if (!element.isObject()) continue;
        ZKBikePointAttr station;
        station.code = zk::replyText(element["id"]);
        station.name = zk::replyText(element["name"]);
        station.address = zk::replyText(element["address"]);
        station.lat = zk::replyText(element["lat"]);
        station.lon = zk::replyText(element["lng"]);
        station.total = zk::replyText(element["capacity"]);
        station.avail = zk::replyText(element["availbike"]);
        // The framework's distance (ZKInfSharedObject's), without the screens' tools.
        const float metres =
            zk::distanceMetres(lat, lon, zk::coordinateFromText(station.lat), zk::coordinateFromText(station.lon));
        // "Not above" keeps a distance that is no number out too.
        if (!(metres <= kStationRadiusMetres)) continue;
        // Counts the stations already kept, not the place in the reply: when the second of three
        // elements is too far, the third becomes "2".
        station.number = std::to_string(stations.size() + 1);
        stations.push_back(std::move(station));
    }
    return stations;
}

}  // namespace zk::bicycle
