/*
 * Posts the home and company points of the last location city and keeps, per city and user, a
 * stored list of point types the server has not confirmed. pointStored() adds a mark, upload()
 * queues uploadNow() on a serial queue, and isUnsent() reads the marks. A successful upload clears
 * a mark only if the stored record still equals the one it read; a failed one marks what it
 * carried. A caller therefore stores the point first, then calls pointStored(), then upload().
 */
#include "framework/core/users/zk_favourite_point_uploads.h"

#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "framework/core/city/zk_old_country_local_object.h"
#include "framework/core/log/zk_shared_log_object.h"
#include "framework/core/shared/framework_values.h"
#include "framework/core/shared/zk_inf_shared_object.h"
#include "framework/core/users/zk_old_user_info_object.h"
#include "framework/core/users/zk_old_user_point.h"
#include "framework/core/users/zk_old_user_server_object.h"
#include "platform/runtime/dispatch_queue.h"
#include "platform/store/user_defaults.h"

namespace {

using platform::Value;

// The log type of the framework's failure messages.
constexpr unsigned kLogType = 2;

platform::UserDefaults& defaults() { return platform::UserDefaults::standard(); }

// Marks are read and rewritten by the main loop and the upload queue.
std::mutex& marksMutex() {
    // A function-local static is initialised once even if two threads arrive together. The mutex
    // is not recursive, so code that holds it must not call mark() or isUnsent().
    static std::mutex mutex;
    return mutex;
}

// The user name is read at each call, so a change of user switches to another list: city "020" and
// user "u1" give "zkFavouritePointsUnsent_020_u1".
std::string marksKey(const std::string& cityCode) {
    return "zkFavouritePointsUnsent_" + cityCode + "_" + ZKOldUserInfoObject::getUserName().value_or("");
}

// Under marksMutex().
std::vector<std::string> marks(const std::string& cityCode) {
    std::vector<std::string> types;
    for (const auto& type : defaults().object(marksKey(cityCode)).items())
        if (type.isString()) types.push_back(type.text());
    return types;
}

// The caller holds marksMutex() from reading the list until this write, otherwise a mark added in
// between would be lost. An empty list removes the key.
void writeMarks(const std::string& cityCode, const std::vector<std::string>& types) {
    if (types.empty()) {
        defaults().removeObject(marksKey(cityCode));
        return;
    }
    Value list = Value::array();
    for (const auto& type : types) list.push(type);
    defaults().setObject(marksKey(cityCode), std::move(list));
}

void mark(const std::string& cityCode, const std::string& type) {
    std::lock_guard lock(marksMutex());
    auto types = marks(cityCode);
    // A type is listed at most once, which lets a failed upload mark a point again without growing
    // the list.
    for (const auto& held : types)
        if (held == type) return;
    types.push_back(type);
    writeMarks(cityCode, types);
}

// Any type other than home reads the company record, so callers pass only the two known types.
Value storedRecord(const std::string& cityCode, const std::string& type) {
    return type == ZKFavouritePointUploads::kHomeType ? ZKOldUserInfoObject::getUserHomeAddressForUserAccount(cityCode)
                                                      : ZKOldUserInfoObject::getUserCompanyAddressForUserAccount(cityCode);
}

// One favourite entry from a stored old point dictionary.
Value favouriteOf(const Value& record) {
    // Going through the entity maps the old names to the server's: "build" becomes "title" and
    // "address" becomes "snippet". A field of none is sent as an empty text.
    ZKOldUserPoint point;
    ZKInfSharedObject::dictionaryToEntity(record, &point);
    return Value::object({
        {"title", point.build.value_or("")},
        {"lat", point.lat.value_or("")},
        {"lon", point.lon.value_or("")},
        {"snippet", point.address.value_or("")},
        {"type", point.type.value_or("")},
    });
}

// Which records the upload carried, as it read them.
struct Carried {
    std::string type;
    Value record;
};

// Runs on the upload queue. Login state, city and records are read here and not when upload() was
// called, so a queued job sees later changes.
void uploadNow() {
    if (!ZKOldUserInfoObject::getUserLoginStates()) return;
    const auto cityCode = ZKOldCountryLocalObject::getLastLocCityCode();
    if (zk::isNullText(cityCode)) return;
    std::vector<Carried> carried;
    // The snapshot is taken before body() reads the store again. If a point changes between the
    // two reads, the snapshot no longer matches the store and the mark stays; in the reverse
    // order, the new point could pass as sent.
    for (const char* type : {ZKFavouritePointUploads::kHomeType, ZKFavouritePointUploads::kCompanyType}) {
        auto record = storedRecord(*cityCode, type);
        if (record.isObject()) carried.push_back({type, std::move(record)});
    }
    // The call is made even when neither point is stored; the "fav" list is then empty.
    const bool saved = ZKOldUserServerObject::saveCollectPoint(ZKOldUserInfoObject::getUserAccountType(), cityCode,
                                                               ZKFavouritePointUploads::body(*cityCode));
    if (!saved) {
        ZKSharedLogObject::printfLogInfo(ZKFavouritePointUploads::kFailureMessage, kLogType);
        // mark() locks the mutex itself, so this loop has to finish before the lock below is
        // taken.
        for (const auto& point : carried) mark(*cityCode, point.type);
        return;
    }
    // Only what the server now holds is sent: a point chosen again while this
    // upload ran keeps its mark for the upload queued after it.
    std::lock_guard lock(marksMutex());
    std::vector<std::string> left;
    for (const auto& type : marks(*cityCode)) {
        bool confirmed = false;
        // The type is compared first, so the store is read only for a type this upload carried.
        // With marks "1" and "2" and only an unchanged home carried, "1" is dropped and "2" stays.
        for (const auto& point : carried)
            if (point.type == type && storedRecord(*cityCode, type).toJSON() == point.record.toJSON()) confirmed = true;
        if (!confirmed) left.push_back(type);
    }
    writeMarks(*cityCode, left);
}

platform::DispatchQueue& uploads() {
    // Made once and kept for the process: uploads still queued at exit are
    // waited for by waitForUploads().
    static const std::shared_ptr<platform::DispatchQueue> queue =
        platform::DispatchQueue::serial("framework.favourite-point-uploads");
    return *queue;
}

}  // namespace

Value ZKFavouritePointUploads::body(const std::string& cityCode) {
    Value favourites = Value::array();
    // The order is fixed, home before company, and a city with only a company gives a list of one.
    for (const char* type : {kHomeType, kCompanyType}) {
        const auto record = storedRecord(cityCode, type);
        if (record.isObject()) favourites.push(favouriteOf(record));
    }
    return Value::object({{"data", Value::object({
                                       {"userName", ZKOldUserInfoObject::getUserName().value_or("")},
                                       {"utype", std::to_string(ZKOldUserInfoObject::getUserAccountType())},
                                       {"cityCode", cityCode},
                                       {"fav", std::move(favourites)},
                                   })}});
}

void ZKFavouritePointUploads::pointStored(const std::string& cityCode, const std::string& type) {
    // Other types are ignored, so the list holds only types an upload can carry and later clear.
    if (type == kHomeType || type == kCompanyType) mark(cityCode, type);
}

void ZKFavouritePointUploads::upload() { uploads().async(uploadNow); }

bool ZKFavouritePointUploads::isUnsent(const std::optional<std::string>& cityCode, const std::string& type) {
    if (zk::isNullText(cityCode)) return false;
    std::lock_guard lock(marksMutex());
    for (const auto& held : marks(*cityCode))
        if (held == type) return true;
    return false;
}

// The empty job runs after everything queued before it because the queue is serial, so its end
// means those uploads have ended.
void ZKFavouritePointUploads::waitForUploads() { uploads().sync([] {}); }
