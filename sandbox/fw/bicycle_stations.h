#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/location/location.h"

// The city's public-bicycle stations as the framework API server's
// "/bicycle" answers them: the map service's twelve station places, each
// with an id and its docks, in the server's fixed order. How many bicycles
// a station holds follows a seeded schedule of the clock, a step a minute,
// a pure function of the time: the station nearest the city centre (阳光花园)
// has fewer than 2 for the first half of every ten minutes, 莫干山路 stays
// full, the others change at random. One station has no name, two share one.
namespace sandbox::fw {

struct BicycleStation {
    long long id = 0;
    std::string placeId;              // the map service's place ("P032")
    std::optional<std::string> name;  // none: the reply leaves "name" out
    std::string address;
    platform::Coordinate location;
    long long capacity = 0;
};

// The stations in the server's order (from the shipped city map).
const std::vector<BicycleStation>& bicycleStations(const std::string& resourceDir);
// The bicycles a station holds at `unixSeconds`.
long long availableBicycles(const BicycleStation& station, double unixSeconds);
// Stations farther than this from the asked point are left out.
inline constexpr double kAnswerRadiusMetres = 2000;
// The station that runs short for half of every ten minutes, and the one that stays full.
inline constexpr long long kShortStationId = 1001;
inline constexpr long long kFullStationId = 1003;

}  // namespace sandbox::fw
