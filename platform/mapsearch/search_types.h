#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/location/location.h"

namespace platform::mapsearch {

// ---- requests ----

enum class SearchKind { ReverseGeocode, Keyword, Around, Driving, Walking, Transit, Traffic };

// What every request shares; the delegate is handed the request it answers.
struct SearchRequest {
    virtual ~SearchRequest() = default;
    virtual SearchKind kind() const = 0;
    // Extended results (roads and places of a reverse geocode, traffic of
    // driving steps).
    bool requireExtension = false;
    // The sender's own mark, handed back untouched with the answer, so that
    // a sender with several requests out knows which one is answered.
    unsigned long long tag = 0;
};

struct ReverseGeocodeRequest : SearchRequest {
    SearchKind kind() const override { return SearchKind::ReverseGeocode; }
    Coordinate location;
    long long radius = 1000;  // metres, up to 3000
};

struct KeywordSearchRequest : SearchRequest {
    SearchKind kind() const override { return SearchKind::Keyword; }
    std::string keywords;
    std::string city;   // a city name or code; empty: any
    std::string types;  // categories or type codes separated by "|"
    int sortrule = 0;   // 0 by distance, 1 by weight
    long long page = 1;
    long long offset = 20;  // page size, up to 50
};

struct AroundSearchRequest : SearchRequest {
    SearchKind kind() const override { return SearchKind::Around; }
    Coordinate location;
    std::string keywords;
    std::string types;
    long long radius = 3000;
    int sortrule = 0;
    long long page = 1;
    long long offset = 20;
};

struct DrivingRouteRequest : SearchRequest {
    SearchKind kind() const override { return SearchKind::Driving; }
    Coordinate origin;
    Coordinate destination;
    std::vector<Coordinate> waypoints;
    int strategy = 0;  // 0 fastest, 2 shortest, 4 least congested
};

struct WalkingRouteRequest : SearchRequest {
    SearchKind kind() const override { return SearchKind::Walking; }
    Coordinate origin;
    Coordinate destination;
};

struct TransitRouteRequest : SearchRequest {
    SearchKind kind() const override { return SearchKind::Transit; }
    Coordinate origin;
    Coordinate destination;
    std::string city;
};

// The traffic of every road stretch in a rectangle (at most 0.2° a side).
struct TrafficRectRequest : SearchRequest {
    SearchKind kind() const override { return SearchKind::Traffic; }
    Coordinate southWest;
    Coordinate northEast;
};

// ---- results ----

struct Poi {
    std::string id;
    std::string name;
    std::string type;
    std::string typecode;
    Coordinate location;
    std::string address;
    std::string tel;
    long long distance = 0;  // metres from the search centre, 0 when none was given
    std::string postcode;
    std::string province;
    std::string pcode;
    std::string city;
    std::string citycode;
    std::string district;
    std::string adcode;
};

struct SearchRoad {
    std::string id;
    std::string name;
    long long distance = 0;
    Coordinate location;
};

struct StreetNumber {
    std::string street;
    std::string number;
    std::optional<Coordinate> location;
    long long distance = 0;
};

struct AddressComponent {
    std::string province;
    std::string city;
    std::string citycode;
    std::string district;
    std::string adcode;
    std::string township;
    std::string neighborhood;
    std::string building;
    StreetNumber streetNumber;
};

struct ReverseGeocodeResponse {
    std::string formattedAddress;  // empty outside the service's area
    AddressComponent addressComponent;
    std::vector<SearchRoad> roads;
    std::vector<Poi> pois;
};

struct PoiSearchResponse {
    long long count = 0;  // every match, over all pages
    std::vector<Poi> pois;
};

struct TrafficStretch {
    long long distance = 0;
    int status = 0;  // 0 none, 1 smooth, 2 slow, 3 congested, 4 blocked
};

struct RouteStep {
    std::string instruction;
    std::string road;
    std::string orientation;
    std::string action;
    long long distance = 0;
    long long duration = 0;  // seconds
    std::string polyline;    // "lon,lat;lon,lat;…" as the service sent it
    std::vector<Coordinate> points;  // the same, read
    std::vector<TrafficStretch> tmcs;
};

struct RoutePath {
    long long distance = 0;
    long long duration = 0;
    std::string strategy;
    long long trafficLights = 0;
    std::vector<RouteStep> steps;
};

struct WalkingPart {
    Coordinate origin;
    Coordinate destination;
    long long distance = 0;
    long long duration = 0;
    std::vector<RouteStep> steps;
};

struct BusStop {
    std::string id;
    std::string name;
    Coordinate location;
};

struct BusLine {
    std::string name;
    BusStop departureStop;
    BusStop arrivalStop;
    std::vector<BusStop> viaStops;
    long long distance = 0;
    long long duration = 0;
    std::string polyline;
    std::vector<Coordinate> points;
};

struct TransitSegment {
    WalkingPart walking;
    std::vector<BusLine> buslines;
};

struct Transit {
    long long distance = 0;
    long long duration = 0;
    long long walkingDistance = 0;
    std::vector<TransitSegment> segments;
};

struct RouteResponse {
    long long count = 0;
    Coordinate origin;
    Coordinate destination;
    std::vector<RoutePath> paths;    // driving and walking
    std::vector<Transit> transits;   // bus
};

// One direction of a run of a road with one traffic state.
struct TrafficRoad {
    std::string id;    // the road's
    std::string name;
    bool forward = true;  // in the direction the road is listed
    int status = 0;       // 0 none, 1 smooth, 2 slow, 3 congested, 4 blocked
    std::string polyline;
    std::vector<Coordinate> points;
};

struct TrafficResponse {
    std::vector<TrafficRoad> roads;
};

enum class SearchErrorCode {
    NotSetUp,        // no service key was given to the process
    InvalidRequest,  // a coordinate that is not one, a bad page: nothing was sent
    Network,         // the service could not be reached or did not answer
    Refused,         // the service said no ("info" tells why)
    BadReply,        // the answer was not of the service's shape
};

struct SearchError {
    SearchErrorCode code = SearchErrorCode::BadReply;
    std::string info;
};

}  // namespace platform::mapsearch
