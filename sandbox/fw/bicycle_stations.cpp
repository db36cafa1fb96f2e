// The framework API server's public-bicycle stations around a point (GET
// "/zk-vimbo/bicycle", "location=LON,LAT"), for the station map and the
// bicycle commute: every station within 2 km in the server's order, "id"
// and the counts as JSON numbers, "lat" and "lng" as texts.
#include "sandbox/fw/bicycle_stations.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <mutex>

#include "platform/runtime/clock.h"
#include "platform/value/value.h"
#include "sandbox/core/installer.h"
#include "sandbox/core/servers.h"
#include "sandbox/fw/framework_api.h"
#include "sandbox/fw/signature.h"
#include "sandbox/map/city_map.h"

namespace sandbox::fw {

namespace {

using platform::Value;

struct StationRow {
    long long id;
    const char* placeId;
    const char* name;  // nullptr: the place's own; "" : none
    long long capacity;
};

// The server's order. 1005 has no name; 1007 shares 1003's (both on 莫干山路).
constexpr StationRow kRows[] = {
    {1001, "P032", nullptr, 20}, {1002, "P031", nullptr, 24}, {1003, "P033", nullptr, 16},
    {1004, "P036", nullptr, 30}, {1005, "P041", "", 20},      {1006, "P035", nullptr, 24},
    {1007, "P042", "莫干山路自行车站", 18}, {1008, "P034", nullptr, 20}, {1009, "P037", nullptr, 24},
    {1010, "P038", nullptr, 16}, {1011, "P039", nullptr, 20}, {1012, "P040", nullptr, 30},
};

// Scrambles x with shifts and multiplications that wrap at 64 bits, so that neighbouring minutes
// give values that look unrelated. It keeps no state: the same input gives the same output.
std::uint64_t mixed(std::uint64_t x) {
    x += 0x9E3779B97F4A7C15ULL;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
    return x ^ (x >> 31);
}

// Great-circle distance by the haversine formula on a sphere. One degree of latitude comes to
// about 111,195 m.
double metresBetween(const platform::Coordinate& a, const platform::Coordinate& b) {
    constexpr double kEarth = 6371000, kRad = M_PI / 180;
    const double dLat = (b.latitude - a.latitude) * kRad, dLon = (b.longitude - a.longitude) * kRad;
    const double h = std::pow(std::sin(dLat / 2), 2) +
                     std::cos(a.latitude * kRad) * std::cos(b.latitude * kRad) * std::pow(std::sin(dLon / 2), 2);
    // Rounding can lift h just above 1 for points on opposite sides of the globe, and asin would
    // then give NaN.
    return 2 * kEarth * std::asin(std::sqrt(std::min(1.0, h)));
}

std::optional<double> number(std::string_view text) {
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be one number: "120.15x" and " 120.15" are refused. from_chars also
    // reads "inf" and "nan", which the last test keeps out.
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

// "LON,LAT" on the globe.
std::optional<platform::Coordinate> locationOf(std::string_view text) {
    const std::size_t comma = text.find(',');
    if (comma == std::string_view::npos) return std::nullopt;
    const auto lon = number(text.substr(0, comma));
    // A second comma stays in this part and makes number fail, so "120.15,30.26,5" is no location.
    const auto lat = number(text.substr(comma + 1));
    if (!lon || !lat || std::fabs(*lat) > 90 || std::fabs(*lon) > 180) return std::nullopt;
    // The text gives the longitude first, but Coordinate takes the latitude first.
    return platform::Coordinate{*lat, *lon};
}

// Six decimals, trailing zeros kept: 30.2621 becomes "30.262100".
std::string degrees(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6f", value);
    return text;
}

Reply stationsAround(const Request& request, Context& context) {
    auto signer = authenticate(request, context, false);
    if (auto* code = std::get_if<const char*>(&signer)) return refused(*code);
    const auto asked = request.field("location");
    if (!asked) return refused(kMissingField);
    const auto centre = locationOf(*asked);
    if (!centre) return refused(kBadInput);
    // Read once before the loop, so all counts in a reply belong to the same minute even if the
    // minute turns meanwhile.
    const double now = platform::now();
    Value data = Value::array();
    for (const auto& station : bicycleStations(context.resourceDir)) {
        // A station at exactly the radius is kept. With none in reach the reply is a success with
        // an empty array.
        if (metresBetween(*centre, station.location) > kAnswerRadiusMetres) continue;
        Value row = Value::object();
        row.set("id", Value(station.id));
        if (station.name) row.set("name", Value(*station.name));
        row.set("address", Value(station.address));
        row.set("lat", Value(degrees(station.location.latitude)));
        row.set("lng", Value(degrees(station.location.longitude)));
        row.set("availbike", Value(availableBicycles(station, now)));
        row.set("capacity", Value(station.capacity));
        data.push(std::move(row));
    }
    return answered(std::move(data));
}

}  // namespace

// Builds the list at the first call for a folder and returns the cached one afterwards. The
// reference outlives the lock: map nodes do not move when other folders are added, and a list is
// not changed once filled.
const std::vector<BicycleStation>& bicycleStations(const std::string& resourceDir) {
    static std::mutex mutex;
    static std::map<std::string, std::vector<BicycleStation>> byFolder;
    std::lock_guard lock(mutex);
    auto [entry, made] = byFolder.try_emplace(resourceDir);
    if (!made) return entry->second;
    const auto city = sandbox::map::CityMap::shipped(resourceDir);
    // Without a city map the list stays empty, and later calls for this folder return that empty
    // list.
    if (!city) return entry->second;
    for (const auto& row : kRows)
        for (const auto& place : city->places()) {
            // The outer loop runs over kRows, so the result keeps their order whatever the order
            // of the map's places. A row whose place is not on the map adds nothing.
            if (place.id != row.placeId) continue;
            BicycleStation station{row.id, place.id, place.name, place.address, place.location, row.capacity};
            if (row.name) station.name = *row.name ? std::optional<std::string>(row.name) : std::nullopt;
            entry->second.push_back(std::move(station));
        }
    return entry->second;
}

long long availableBicycles(const BicycleStation& station, double unixSeconds) {
    // floor rounds down before the epoch too: -30 seconds is minute -1, where the cast alone would
    // give 0.
    const auto minute = static_cast<std::int64_t>(std::floor(unixSeconds / 60));
    if (station.id == kFullStationId) return station.capacity;
    // The product is taken before the xor. Station and minute together pick the roll, so it holds
    // for a minute and differs between stations.
    const std::uint64_t roll = mixed(static_cast<std::uint64_t>(station.id) * 1000003ULL ^ static_cast<std::uint64_t>(minute));
    if (station.id == kShortStationId) {
        // Adding 10 brings a negative remainder back into 0 to 9: minute -3 counts as 7.
        const bool shortHalf = ((minute % 10) + 10) % 10 < 5;
        // With 20 docks the short half gives 0 or 1 and the other half 2 + (0 to 18), so 2 to 20.
        // The capacity must be above 1, or the divisor is 0.
        return shortHalf ? static_cast<long long>(roll % 2) : 2 + static_cast<long long>(roll % (station.capacity - 1));
    }
    // The + 1 lets a station be full as well as empty: 24 docks give 0 to 24.
    return static_cast<long long>(roll % static_cast<std::uint64_t>(station.capacity + 1));
}

void installBicycleStations(Installer& installer) {
    installer.routes(ServerId::Framework).get(std::string(kApi) + "/bicycle", guarded(stationsAround));
}

}  // namespace sandbox::fw
