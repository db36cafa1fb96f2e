#pragma once

#include <cstdint>
#include <string>

// A place the user may pick on the point selection screen: a nearby point
// of interest or a keyword result.
class ZKSelectPointAttrObject {
public:
    std::int64_t serialNumber = -1;  // its place in the list it came from, from 0
    std::string name;
    std::string address;
    float lat = 0;
    float lon = 0;
    std::string province;
    std::string cityName;
    std::string cityCode;
    std::string areaName;
    std::string areaCode;
    std::int64_t distance = 0;  // metres from the search point, as the service says
};
