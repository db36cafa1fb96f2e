#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sandbox/map/city_map.h"

namespace sandbox::map {

struct PlaceHit {
    int place = 0;        // index into the city's places
    double distance = 0;  // metres from the search centre; 0 without one
};

// Whether a place is of one of the types: a code matches its own code,
// and a code ending in "00" or "0000" the codes of its class; a word
// matches when the place's type text holds it. No types: every place.
bool matchesTypes(const Place& place, const std::vector<std::string_view>& types);

struct PlaceQuery {
    std::string keywords;                       // a part of the name (or of the type text)
    std::vector<std::string_view> types;
    std::optional<platform::Coordinate> center;  // distances from here
    std::optional<double> radius;               // metres around the centre
    int sort = 0;                               // 0 by distance, 1 by weight (how well the name fits)
};

// Every place that fits, sorted; ties keep the file's order.
std::vector<PlaceHit> searchPlaces(const CityMap& city, const PlaceQuery& query);

// The address of a point, as the reverse geocoder tells it.
struct StreetNumber {
    std::string street;
    std::string number;  // "88号"
    platform::Coordinate location;
    double distance = 0;
};

struct NearRoad {
    int road = 0;
    double distance = 0;
    platform::Coordinate location;  // the nearest point of the road
};

struct AddressAt {
    const District* district = nullptr;  // none: outside the city, no address
    std::string township;
    const Place* neighbourhood = nullptr;  // the community the point lies by
    const Place* building = nullptr;
    std::optional<StreetNumber> streetNumber;
    std::string formatted;
    std::vector<NearRoad> roads;  // nearest first, each road once
    std::vector<PlaceHit> places;  // within the radius, nearest first
};

AddressAt addressAt(const CityMap& city, const platform::Coordinate& point, double radius);

}  // namespace sandbox::map
