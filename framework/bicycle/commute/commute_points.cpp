/*
 * Turns a chosen point into the two forms the user stores keep, a dictionary and a map point
 * record, and writes both under the matching address type. The stores are written first, then the
 * point is reported to the favourite uploads, and the upload is asked for last.
 */
#include "framework/bicycle/commute/commute_points.h"

#include "framework/core/city/zk_map_point_attr_object.h"
#include "framework/core/city/zk_old_country_local_object.h"
#include "framework/core/shared/framework_values.h"
#include "framework/core/users/zk_favourite_point_uploads.h"
#include "framework/core/users/zk_old_user_info_object.h"
#include "framework/core/users/zk_user_local_object.h"

namespace zk::commute {

namespace {

// Texts that stand for null become empty, so they are never stored as if they were a name or an
// address.
std::string textOrEmpty(const std::string& text) { return isNullText(text) ? std::string() : text; }

}  // namespace

void storeChosenPoint(const std::string& selectAddressType, const std::shared_ptr<const ZKSelectPointAttrObject>& point) {
    if (!point) return;
    const std::string name = textOrEmpty(point->name);
    const std::string address = textOrEmpty(point->address);
    // The record's coordinates are parsed back from these texts, so the record and the dictionary
    // agree on the same rounded position.
    const std::string lat = coordinateText(point->lat);
    const std::string lon = coordinateText(point->lon);
    auto record = std::make_shared<ZKMapPointAttrObject>();
    record->name = name;
    record->address = address;
    record->lat = coordinateFromText(lat);
    record->lon = coordinateFromText(lon);
    record->cityName = textOrEmpty(point->cityName);
    record->cityCode = textOrEmpty(point->cityCode);
    const auto dictionary = platform::Value::object(
        {{"build", name}, {"address", address}, {"lat", lat}, {"lon", lon}, {"type", selectAddressType}});
    // Without a last location city the code is empty, and the point is stored under that empty
    // code.
    const std::string cityCode = ZKOldCountryLocalObject::getLastLocCityCode().value_or("");
    // A point without a name is labelled by its address.
    const std::string building = name.empty() ? address : name;
    if (selectAddressType == ZKFavouritePointUploads::kHomeType) {
        ZKOldUserInfoObject::setUserHomeAddressForUserAccount(cityCode, dictionary);
        ZKOldUserInfoObject::setUserHomeBuildNameForUserAccount(cityCode, building);
        // The number in the record mirrors the address type: 1 for home here, 2 for company below.
        record->pointType = 1;
        ZKUserLocalObject::setUserHomeAddress(record);
        ZKFavouritePointUploads::pointStored(cityCode, selectAddressType);
    } else if (selectAddressType == ZKFavouritePointUploads::kCompanyType) {
        ZKOldUserInfoObject::setUserCompanyAddressForUserAccount(cityCode, dictionary);
        ZKOldUserInfoObject::setUserCompanyBuildNameForUserAccount(cityCode, building);
        record->pointType = 2;
        ZKUserLocalObject::setUserCompanyAddress(record);
        ZKFavouritePointUploads::pointStored(cityCode, selectAddressType);
    }
    // Outside the branches, so points stored earlier also get their chance to be sent.
    ZKFavouritePointUploads::upload();
}

}  // namespace zk::commute
