#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "framework/core/requests/zk_shared_server_error_object.h"

// The framework user's server operations (class operations only; each
// blocks the calling thread for its request, up to 15 s): registration,
// login, and the home and company of a city as favourite points.
class ZKUserServerObject {
public:
    ZKUserServerObject() = delete;

    // Runs the writing of the login states, or drops it (the entry's
    // registration drops it once a later set-up has begun).
    using StateCommit = std::function<void(const std::function<void()>& write)>;

    // Registers the current user as type 3 ("/user/register") and sets the
    // new and the old login state to whether that succeeded, through
    // `commit` when one is given.
    static ZKSharedServerErrorObject userAnonymous(const StateCommit& commit = {});
    // Type 0 may not log in (3020007). A failure makes the device identifier
    // with the anonymous password the current (type 0) user.
    static ZKSharedServerErrorObject userLogin(const std::optional<std::string>& account,
                                               const std::optional<std::string>& password, std::uint64_t type);
    // Loads the city's favourite points into home (type 1) and company (2),
    // but for a point not yet confirmed by an upload (ZKFavouritePointUploads).
    static void getUserCollectPointByCityCode(const std::optional<std::string>& cityCode);
    // Saves home and company as the city's favourite points (type 3 only).
    static void setUserCollectPointByCityCode(const std::optional<std::string>& cityCode);
};
