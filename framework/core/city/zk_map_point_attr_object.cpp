/*
 * Converts a map point to a dictionary of texts and back, and moves that dictionary in and out of
 * the user defaults. Writing is lenient and replaces null texts, while reading refuses a
 * dictionary without its coordinates or type.
 */
#include "framework/core/city/zk_map_point_attr_object.h"

#include "framework/core/shared/framework_values.h"
#include "platform/store/user_defaults.h"

namespace {

std::string orEmpty(const std::string& text) { return zk::isNullText(std::string_view(text)) ? "" : text; }

}  // namespace

std::vector<ZKEntity::Property> ZKMapPointAttrObject::declaredProperties() {
    // This list names the type "pointType", but the point dictionary names it "type". The two
    // forms are not interchangeable: fromPointDictionary answers null for a dictionary that has
    // only "pointType".
    return {textProperty("name", name),         textProperty("address", address),
            coordinateProperty("lat", lat),     coordinateProperty("lon", lon),
            integerProperty("pointType", pointType), textProperty("cityName", cityName),
            textProperty("cityCode", cityCode)};
}

platform::Value ZKMapPointAttrObject::pointDictionary() const {
    return platform::Value::object({
        {"name", orEmpty(name)},
        {"address", orEmpty(address)},
        {"lat", zk::coordinateText(lat)},
        {"lon", zk::coordinateText(lon)},
        {"type", std::to_string(pointType)},
        {"cityName", orEmpty(cityName)},
        {"cityCode", orEmpty(cityCode)},
    });
}

std::shared_ptr<ZKMapPointAttrObject> ZKMapPointAttrObject::fromPointDictionary(const platform::Value& dictionary) {
    if (!dictionary.isObject()) return nullptr;
    // Only these three are required. A missing name, address or city member becomes an empty text
    // below.
    for (const char* key : {"lat", "lon", "type"}) {
        const auto& value = dictionary[key];
        if (value.isAbsent() || value.isNull()) return nullptr;
    }
    auto point = std::make_shared<ZKMapPointAttrObject>();
    const auto text = [&](const char* key) { return zk::storedText(dictionary[key]).value_or(""); };
    point->name = text("name");
    point->address = text("address");
    point->lat = zk::coordinateFromText(text("lat"));
    point->lon = zk::coordinateFromText(text("lon"));
    point->pointType = static_cast<std::uint64_t>(dictionary["type"].integerValue());
    point->cityName = text("cityName");
    point->cityCode = text("cityCode");
    return point;
}

void ZKMapPointAttrObject::store(const std::shared_ptr<const ZKMapPointAttrObject>& point, std::string_view key) {
    // The point must not be null; ZKCityLocalObject::setMapPointAttr checks that before it calls.
    platform::UserDefaults::standard().setObject(key, point->pointDictionary());
}

std::shared_ptr<ZKMapPointAttrObject> ZKMapPointAttrObject::load(std::string_view key) {
    // An entry of another kind fails the dictionary test and comes back as null.
    return fromPointDictionary(platform::UserDefaults::standard().object(key));
}
