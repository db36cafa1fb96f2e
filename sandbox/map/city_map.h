#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/location/location.h"
#include "platform/value/value.h"
#include "sandbox/map/road_graph.h"

namespace sandbox::map {

struct District {
    std::string name;
    std::string code;  // division code ("380702")
    std::vector<platform::Coordinate> polygon;
};

struct Place {
    std::string id;  // "P001"
    std::string name;
    std::string category;
    std::string type;      // "商务住宅;住宅区;住宅小区"
    std::string typecode;  // "120302"
    platform::Coordinate location;
    std::string address;
    std::string tel;
    std::string district;  // division code
};

struct BusLine {
    std::string name;
    std::vector<int> stops;  // indices into places
    std::vector<int> nodes;  // graph nodes the line runs through, in order
};

struct CityInfo {
    std::string name;
    std::string code;  // city code ("0571")
    std::string adcode;
    std::string province;
    std::string provinceCode;
    platform::Coordinate center;
};

// The city of resources/map/city_map.json: its streets as a graph, its
// districts, places and bus lines. Read once, then only read.
class CityMap {
public:
    // Nullptr, with `why`, for a file that is missing or not of that shape.
    static std::shared_ptr<const CityMap> load(const std::string& path, std::string* why = nullptr);
    static std::shared_ptr<const CityMap> fromValue(const platform::Value& root, std::string* why = nullptr);
    // The file below a resource folder, read once per folder.
    static std::shared_ptr<const CityMap> shipped(const std::string& resourceDir);

    const CityInfo& city() const { return city_; }
    const RoadGraph& graph() const { return graph_; }
    const std::vector<District>& districts() const { return districts_; }
    const std::vector<Place>& places() const { return places_; }
    const std::vector<BusLine>& busLines() const { return busLines_; }
    // The road's id in the file ("R" + id is its id towards clients).
    int roadId(int road) const { return graph_.roads()[road].id; }

    // The district the point lies in, if any.
    const District* districtAt(const platform::Coordinate& point) const;
    const District* districtByCode(const std::string& code) const;
    // Whether the text names this city (its name, city code or division code).
    bool isCity(const std::string& text) const;

private:
    CityInfo city_;
    RoadGraph graph_;
    std::vector<District> districts_;
    std::vector<Place> places_;
    std::vector<BusLine> busLines_;
};

bool pointInPolygon(const platform::Coordinate& point, const std::vector<platform::Coordinate>& polygon);

}  // namespace sandbox::map
