#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/value/value.h"

// The older user's favourite points (home and company) of a city on the
// framework API server, through the older signed layer with the old store's
// credentials of the given account type (class operations only; each blocks
// the calling thread for its request).
class ZKOldUserServerObject {
public:
    ZKOldUserServerObject() = delete;

    enum Control : std::int32_t { kLoad = 0, kSave = 1 };

    // Load (0): the city's points as old point dictionaries ("build",
    // "address", "lat", "lon", "type", all texts) in the server's order,
    // leaving out entries without a title or type and those whose position
    // is no place on earth; an empty list on any failure. Save (1): posts
    // `body` to "/user/favpoint", ignoring the outcome, and answers an empty
    // list. Any other control: an empty list, nothing sent. None, nothing
    // sent, for a negative control or account type or a null city code.
    static std::optional<platform::Value> userCollectPoint(std::int32_t accountType, std::int32_t ctrlType,
                                                           const std::optional<std::string>& citycode,
                                                           const platform::Value& param);
    // Posts `body` to "/user/favpoint" as userCollectPoint's save does and
    // reads the answer: true only for "000000". False, nothing sent, for a
    // negative account type or a null city code.
    static bool saveCollectPoint(std::int32_t accountType, const std::optional<std::string>& citycode,
                                 const platform::Value& body);
    // The result dictionary of "/user/register" signed with the old store's
    // account type.
    static platform::Value userAnonymous();
};
