#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The older map search's request and result points. Coordinates are
// single-precision degrees, radii and distances metres; texts are empty and
// numbers 0 when new.

// A request of ZKOldMapSearchObject. A city name or keyword set to none
// counts as given (only the empty text is refused).
struct ZKOldMapSearchAttr {
    std::optional<std::string> cityName = std::string();
    std::uint64_t searchType = 0;  // never read
    std::optional<std::string> keyWord = std::string();
    float lat = 0;
    float lon = 0;
    std::int64_t radius = 500;
};

// A result point: where it is and in which region.
struct ZKOldMapPointAttr {
    std::string province;
    std::string provincode;
    std::string cityname;
    std::string citycode;
    std::string areaname;  // district
    std::string areacode;  // district code
    std::string township;
    std::string street;
    std::string housenumber;
    float lat = 0;
    float lon = 0;
    std::int64_t distance = 0;
};

// A building found, and an entry of the parking and bicycle histories.
struct ZKOldCollectPointAttr : ZKOldMapPointAttr {
    std::string buildname;
    std::string address;
};

// A parking place found; `distance` is the number its pin shows (1, 2, …).
struct ZKParkPointAttr : ZKOldMapPointAttr {
    std::string parkname;
    std::string address;
    std::string state;  // occupancy
    std::string empty;  // free places
    std::string price;
};

// Older models nothing makes, kept for the screens that name them.
struct ZKOldBuildAttrObject {
    std::string province;
    std::string provincode;
    std::string cityname;
    std::string citycode;
    std::string areaname;
    std::string areacode;
    std::string buildname;
    std::string address;
    std::string lat;
    std::string lon;
};

struct ZKOldMapAttrObject {};

struct ZKOldMapGPSAttrObject {
    std::string province;
    std::string cityname;
    std::string citycode;
    std::string areaname;
    std::string areacode;
    std::string township;
    std::string street;
    std::string housenumber;
};
