// The "/bicycle" answer's data as the station map and the commute read it,
// around a query point the input's first part gives ("LAT,LON"): every
// station kept lies within the reader's radius (1000 m, the commute's
// 500 m), the map's numbers run 1, 2, … without gaps, no more stations come
// back than the data held objects, and every commute station has a code and
// no negative free places.
#include <string>
#include <string_view>

#include "framework/bicycle/commute/commute_station_reader.h"
#include "framework/bicycle/stations/bicycle_stations_reader.h"
#include "framework/core/shared/framework_values.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto pieces = fuzz::parts(data, size, 2);
    const std::string_view point = pieces[0];
    const std::size_t comma = point.find(',');
    const float lat = zk::coordinateFromText(point.substr(0, comma));
    const float lon = comma == std::string_view::npos ? 0 : zk::coordinateFromText(point.substr(comma + 1));
    const auto parsed = platform::Value::parseJSON(pieces[1]);
    if (!parsed) return 0;
    const auto commute = zk::readCommuteStations(*parsed, lat, lon, "2026-12-17 08:00:00");
    for (const auto& station : commute) {
        FUZZ_CHECK(station && !zk::isNullText(station->code));
        FUZZ_CHECK(station->returnCount >= 0);
        FUZZ_CHECK(zk::distanceMetres(lat, lon, station->lat, station->lon) <= 500.0f);
    }
    const auto stations = zk::bicycle::readBikeStations(*parsed, lat, lon);
    FUZZ_CHECK(stations.has_value() == parsed->isArray());
    if (!stations) return 0;
    std::size_t objects = 0;
    for (const auto& element : parsed->items()) objects += element.isObject() ? 1 : 0;
    FUZZ_CHECK(stations->size() <= objects);
    FUZZ_CHECK(commute.size() <= objects);
    for (std::size_t i = 0; i < stations->size(); ++i) {
        const ZKBikePointAttr& station = (*stations)[i];
        FUZZ_CHECK(station.number == std::to_string(i + 1));
        FUZZ_CHECK(zk::distanceMetres(lat, lon, zk::coordinateFromText(station.lat), zk::coordinateFromText(station.lon)) <=
                   zk::bicycle::kStationRadiusMetres);
    }
    return 0;
}
