#pragma once

#include <optional>
#include <string>

#include "platform/value/value.h"

// The older user's home and company of a city posted to the framework API
// server as favourite points ("/user/favpoint"), shared by every screen that
// lets the user choose them. Uploads run one at a time on one serial queue;
// each reads the old user store when it runs, so the last upload posts what
// the store holds last. A point written on the device stays "unsent" until an
// upload carrying exactly that point was answered "000000"; a download of the
// favourites leaves unsent points alone, so a failed upload never lets the
// server's older point replace the user's choice. Class operations; any
// thread.
class ZKFavouritePointUploads {
public:
    ZKFavouritePointUploads() = delete;

    static constexpr const char* kHomeType = "1";
    static constexpr const char* kCompanyType = "2";
    static constexpr const char* kFailureMessage = "Lumetra：常用地址上传失败";

    // {"data": {"userName", "utype", "cityCode", "fav": [home, company]}} from
    // the old store's records of the city; a record not stored is left out.
    static platform::Value body(const std::string& cityCode);

    // The user has just stored the point of `type` ("1" home, "2" company)
    // for the city: marks it unsent.
    static void pointStored(const std::string& cityCode, const std::string& type);
    // Queues one upload of the last location city's points. It posts only
    // while the old store is logged in with a city code; a failure (no
    // answer, any other code) logs kFailureMessage and marks the points it
    // carried unsent.
    static void upload();
    // Whether the old store's user has a point of `type` in the city that
    // the server has not confirmed.
    static bool isUnsent(const std::optional<std::string>& cityCode, const std::string& type);
    // Waits until the uploads queued so far have ended (tests, exit).
    static void waitForUploads();
};
