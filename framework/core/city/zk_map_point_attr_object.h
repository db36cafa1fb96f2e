#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "framework/core/shared/zk_entity.h"
#include "platform/value/value.h"

// The newer generation's stored map point. The stores keep it in the
// user-defaults store as its point dictionary: "name", "address", "lat",
// "lon" ("%.6f"), "type" (decimal), "cityName", "cityCode", all texts.
class ZKMapPointAttrObject : public ZKEntity {
public:
    std::string name;
    std::string address;
    float lat = 0;
    float lon = 0;
    std::uint64_t pointType = 0;
    std::string cityName;
    std::string cityCode;

    std::vector<Property> declaredProperties() override;

    // The point dictionary: empty texts for null ones, a coordinate that is
    // not finite as "0.000000".
    platform::Value pointDictionary() const;
    // Rebuilt from a stored dictionary: none when it is no dictionary or
    // "lat", "lon" or "type" is missing or null.
    static std::shared_ptr<ZKMapPointAttrObject> fromPointDictionary(const platform::Value& dictionary);

    // The two stores' shared reading and writing of one key.
    static void store(const std::shared_ptr<const ZKMapPointAttrObject>& point, std::string_view key);
    static std::shared_ptr<ZKMapPointAttrObject> load(std::string_view key);
};
