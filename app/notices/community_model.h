#pragma once

#include <string>

#include "platform/value/value.h"

// One residential community, or one house in it, as the community
// operations of the city server return it. Every field reads as empty until
// a reply fills it; "NULL", "null", null and a missing key read as empty.
// Records are shared between screens (a binding screen writes the user's
// choices into the record it was handed), so callers hold them by
// shared_ptr.
class CommunityModel {
public:
    CommunityModel() = default;

    // Community lists (the user's houses, nearby, search, the default
    // house): twelve "model." keys, never "model.phone".
    static CommunityModel initWithDataDict(const platform::Value& dict);
    // Building, unit and room lists: five keys; the rest stay empty.
    static CommunityModel initWithSelectDataDict(const platform::Value& dict);

    std::string pkid;
    std::string community_house_id;
    std::string community_id;
    std::string community_name;
    std::string community_building_no;
    std::string community_unit_no;
    std::string community_room_no;
    std::string community_default;  // "1" marks the default house
    std::string community_distance;
    std::string community_address;
    std::string community_lat;
    std::string community_lng;
    std::string phone;

    bool isDefault() const { return community_default == "1"; }

    bool operator==(const CommunityModel&) const = default;
};
