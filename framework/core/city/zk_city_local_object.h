#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "framework/core/city/zk_map_point_attr_object.h"

// The newer screens' city and position store (user-defaults store): the
// device's GPS position, the last known position and the last city code.
// Class operations only; any thread.
class ZKCityLocalObject {
public:
    ZKCityLocalObject() = delete;

    static constexpr const char* kGpsCurrentKey = "zkCityPoint_gpsCur";
    static constexpr const char* kGpsLastKey = "zkCityPoint_gpsLast";
    static constexpr const char* kLastCityCodeKey = "zkCityLastCityCode";

    // No point leaves the stored one in place; a null key stores nothing.
    static void setMapPointAttr(const std::shared_ptr<const ZKMapPointAttrObject>& point, std::string_view key);
    static std::shared_ptr<ZKMapPointAttrObject> getMapPointAttrBykey(std::string_view key);

    static void setGPSLocation(const std::shared_ptr<const ZKMapPointAttrObject>& point);
    static std::shared_ptr<ZKMapPointAttrObject> getGPSLocation();
    static void setLastLocation(const std::shared_ptr<const ZKMapPointAttrObject>& point);
    static std::shared_ptr<ZKMapPointAttrObject> getLastLocation();

    // Storing none removes the code.
    static void setLastCityCode(const std::optional<std::string>& cityCode);
    static std::optional<std::string> getLastCityCode();
};
