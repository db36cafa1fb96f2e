#pragma once

// A small city in the shape of resources/map/city_map.json: two main roads
// crossing at a light, a one-way lane, a footpath, a lake, a park and a
// place, plus entries that are not well formed (a node off the globe, a
// road through it, a class nobody knows, a lake of two points).
inline constexpr const char* kCityFixture = R"({
  "city": {"name": "维萨市", "code": "0571", "center": [30.2760, 120.1520]},
  "districts": [{"name": "西湖区", "code": "330106",
                 "polygon": [[30.26, 120.13], [30.29, 120.13], [30.29, 120.18], [30.26, 120.18]]}],
  "nodes": [
    {"id": 1, "lat": 30.2750, "lon": 120.1400}, {"id": 2, "lat": 30.2750, "lon": 120.1500},
    {"id": 3, "lat": 30.2750, "lon": 120.1550, "signal": true}, {"id": 4, "lat": 30.2750, "lon": 120.1600},
    {"id": 5, "lat": 30.2750, "lon": 120.1700}, {"id": 6, "lat": 30.2850, "lon": 120.1550},
    {"id": 7, "lat": 30.2650, "lon": 120.1550}, {"id": 8, "lat": 30.2700, "lon": 120.1450},
    {"id": 9, "lat": 30.2700, "lon": 120.1520}, {"id": 10, "lat": 30.2790, "lon": 120.1420},
    {"id": 11, "lat": 30.2790, "lon": 120.1480}, {"id": 12, "lat": 95, "lon": 120.15},
    {"id": "13", "lat": 30.27, "lon": 120.15}
  ],
  "roads": [
    {"id": 1, "name": "文三路", "class": "primary", "oneway": false, "nodes": [1, 2, 3, 4, 5]},
    {"id": 2, "name": "翠柏路", "class": "secondary", "oneway": false, "nodes": [6, 3, 7]},
    {"id": 3, "name": "一号弄", "class": "residential", "oneway": true, "nodes": [8, 9]},
    {"id": 4, "name": "湖边步道", "class": "footway", "nodes": [10, 11]},
    {"id": 5, "name": "断路", "class": "primary", "nodes": [12, 1]},
    {"id": 6, "name": "怪路", "class": "motorway", "nodes": [1, 2]}
  ],
  "water": [{"name": "西湖", "kind": "lake",
             "polygon": [[30.2800, 120.1400], [30.2840, 120.1400], [30.2840, 120.1480], [30.2800, 120.1480]]},
            {"name": "水洼", "kind": "lake", "polygon": [[30.27, 120.15], [30.271, 120.15]]}],
  "parks": [{"name": "小公园",
             "polygon": [[30.2680, 120.1600], [30.2720, 120.1600], [30.2720, 120.1660], [30.2680, 120.1660]]}],
  "places": [{"id": "P001", "name": "阳光花园", "category": "community", "typecode": "120302",
              "lat": 30.2741, "lon": 120.1551, "address": "文三路 1 号", "tel": "0571-1", "district": "330106"},
             {"id": "P002", "name": "无处", "lat": null, "lon": 120.1}],
  "bus_lines": [{"name": "1路", "stops": ["P001", {"name": "湖边", "lat": 30.2790, "lon": 120.1420}], "nodes": [1, 2, 3]}]
})";
