#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// One public-bicycle station of the commute: what the planner shows, stores
// and watches. `code` is the server's identifier, by which a fresh answer is
// matched to a stored station.
class ZKBikeDoworkAttrObject {
public:
    std::string code;
    std::string name;
    std::string address;
    float lat = 0;
    float lon = 0;
    std::int64_t borrowCount = 0;  // bicycles to borrow
    std::int64_t returnCount = 0;  // free places to return one
    std::string updateTime;        // local "yyyy-MM-dd HH:mm:ss" of the figures
};

using ZKBikeDoworkStations = std::vector<std::shared_ptr<ZKBikeDoworkAttrObject>>;
