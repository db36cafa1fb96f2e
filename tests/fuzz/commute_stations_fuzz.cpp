// The bicycle commute's reader of "/bicycle" data: the first part is the
// query point ("lat,lon"), the second the data JSON. Every station kept has
// a code, lies within the radius of the point, and has no negative free
// places.
#include <cstdlib>
#include <string>

#include "framework/bicycle/commute/commute_station_reader.h"
#include "framework/core/shared/framework_values.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto parts = fuzz::parts(data, size, 2);
    const std::string point(parts[0]);
    const auto comma = point.find(',');
    const float lat = zk::coordinateFromText(point.substr(0, comma));
    const float lon = comma == std::string::npos ? 0.0f : zk::coordinateFromText(point.substr(comma + 1));
    const auto reply = platform::Value::parseJSON(std::string(parts[1]));
    if (!reply) return 0;
    for (const auto& station : zk::readCommuteStations(*reply, lat, lon, "2026-12-17 08:00:00")) {
        FUZZ_CHECK(station && !zk::isNullText(station->code));
        FUZZ_CHECK(station->returnCount >= 0);
        FUZZ_CHECK(zk::distanceMetres(lat, lon, station->lat, station->lon) <= 500.0f);
        FUZZ_CHECK(station->updateTime == "2026-12-17 08:00:00");
    }
    return 0;
}
