/*
 * Keeps two map points and one city code in the user defaults. The GPS and last-location accessors
 * differ only in their key and share setMapPointAttr and getMapPointAttrBykey, while
 * ZKMapPointAttrObject converts the point to and from its stored dictionary.
 */
#include "framework/core/city/zk_city_local_object.h"

#include "framework/core/shared/framework_values.h"
#include "platform/store/user_defaults.h"

void ZKCityLocalObject::setMapPointAttr(const std::shared_ptr<const ZKMapPointAttrObject>& point,
                                        std::string_view key) {
    // The test has to come before store, which dereferences the point unchecked. It also means
    // that passing no point cannot be used to erase a saved position.
    if (!point || zk::isNullText(key)) return;
    ZKMapPointAttrObject::store(point, key);
}

std::shared_ptr<ZKMapPointAttrObject> ZKCityLocalObject::getMapPointAttrBykey(std::string_view key) {
    // Null when the entry is not a complete point dictionary, so callers must test the result.
    return ZKMapPointAttrObject::load(key);
}

void ZKCityLocalObject::setGPSLocation(const std::shared_ptr<const ZKMapPointAttrObject>& point) {
    setMapPointAttr(point, kGpsCurrentKey);
}
std::shared_ptr<ZKMapPointAttrObject> ZKCityLocalObject::getGPSLocation() { return getMapPointAttrBykey(kGpsCurrentKey); }

void ZKCityLocalObject::setLastLocation(const std::shared_ptr<const ZKMapPointAttrObject>& point) {
    setMapPointAttr(point, kGpsLastKey);
}
std::shared_ptr<ZKMapPointAttrObject> ZKCityLocalObject::getLastLocation() { return getMapPointAttrBykey(kGpsLastKey); }

void ZKCityLocalObject::setLastCityCode(const std::optional<std::string>& cityCode) {
    auto& defaults = platform::UserDefaults::standard();
    if (cityCode) defaults.setString(kLastCityCodeKey, *cityCode);
    else defaults.removeObject(kLastCityCodeKey);
}

std::optional<std::string> ZKCityLocalObject::getLastCityCode() {
    return platform::UserDefaults::standard().stringForKey(kLastCityCodeKey);
}
