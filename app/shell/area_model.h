#pragma once

#include <string>
#include <string_view>
#include <vector>

// One region of the city: its display name and its six-digit administrative
// division code. The chosen one is kept in the user defaults ("pos" the code,
// "posName" the name).
//
// The region lists are deployment data of the city, read from the resource
// "regions.json": {"served": [...], "inPreparation": [...]}, each row
// {"area": name, "areaNumber": code}. Rows without a name or without a
// six-digit code are left out (logged); a missing or malformed file gives
// empty lists.
class areaModel {
public:
    static constexpr std::string_view kResourceName = "regions.json";

    std::string area;        // display name
    std::string areaNumber;  // six-digit division code

    static areaModel initWithArea(std::string area, std::string areaNumber);

    // The served regions: the city as a whole first, then its districts,
    // county-level cities and counties. New objects on every call.
    static std::vector<areaModel> areaLoadDistributionArea();
    // The regions listed but not yet served.
    static std::vector<areaModel> areaLoadDeveloperArea();

    bool operator==(const areaModel&) const = default;
};
