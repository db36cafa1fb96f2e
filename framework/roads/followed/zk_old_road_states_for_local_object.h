#pragma once

#include <optional>
#include <string>

#include "platform/value/value.h"

// The last traffic states of the followed roads and when they were fetched,
// in the user-defaults store (class operations only), kept apart for the
// logged-in and the logged-out user, per current city and user name.
class ZKOldRoadStatesForLocalObject {
public:
    ZKOldRoadStatesForLocalObject() = delete;

    static constexpr const char* kTimeFormat = "yyyy-MM-dd HH:mm:ss";

    // None removes the states.
    static void setRoadStates(const std::optional<platform::Value>& states, bool islogin);
    // A copy of the stored list; empty when none.
    static platform::Value getRoadStates(bool islogin);
    static void setRoadStatesUpdateTime(const std::optional<std::string>& time, bool islogin);
    static std::optional<std::string> getRoadStatesUpdateTime(bool islogin);

    // Whether the stored states were fetched less than `maxAgeSeconds` ago.
    // No time, a time that is no date in kTimeFormat and a time after now
    // (the clock was set back) all count as stale.
    static bool areRoadStatesFresh(bool islogin, double maxAgeSeconds);

    // Prefix + "_" + the current city code + "_" + the user name, each
    // "(null)" while none is stored.
    static std::string statesKey(bool islogin);
    static std::string timeKey(bool islogin);
};
