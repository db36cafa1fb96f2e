#pragma once

#include <cstdint>
#include <string>

// The typed searches' requests and results of ZKMapSearchObject: plain
// values made per search. Coordinates are single-precision degrees, radii
// metres.

// What a place search asks for: `model` chooses the category list
// (ZKMapSearchObject::getSearchModelName); model 1 sends `types` itself.
struct ZKMapSearchBaseObject {
    static constexpr const char* kDefaultTypes = "餐饮服务|商务住宅|生活服务";

    std::string types = kDefaultTypes;
    std::uint64_t model = 0;
};

struct ZKMapPOIKeywordObject : ZKMapSearchBaseObject {
    std::string keyword;
    std::string cityName;
};

struct ZKMapPoiAroundObject : ZKMapSearchBaseObject {
    float centerLat = 0;
    float centerLon = 0;
    std::string keyword;
    std::int64_t radius = 1000;
};

struct ZKMapReGeocodeObject {
    float centerLat = 0;
    float centerLon = 0;
    std::int64_t radius = 1000;
};

struct ZKMapPOIObject {
    std::string name;
    std::string type;
    float lat = 0;
    float lon = 0;
    std::string address;
    std::string tel;
    std::int64_t distance = 0;  // from the search centre, as the service reports it
    std::string postcode;
    std::string province;
    std::string pcode;
    std::string cityName;
    std::string cityCode;
    std::string areaName;
    std::string areaCode;
};

struct ZKMapRoadObject {
    std::string code;  // the road's identifier in the search service
    std::string name;
    std::int64_t distance = 0;
    float centerLat = 0;
    float centerLon = 0;
};

struct ZKMapAddressObject {
    std::string province;
    std::string cityName;
    std::string cityCode;
    std::string areaName;
    std::string areaCode;
    std::string neighborhood;
    std::string township;
    std::string buildName;
    std::string streetNumber;  // never filled
};
