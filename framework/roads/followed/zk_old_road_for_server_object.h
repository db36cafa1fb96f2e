#pragma once

#include <optional>
#include <string>

#include "platform/value/value.h"

// The road operations of the framework API server ("/zk-vimbo"), through the
// older signed layer with the old store's account type (class operations
// only; each blocks the calling thread for its request or requests). Every
// value goes into the address escaped once, a city code in the path as one
// segment. None always means "not answered" (no reply, a failure code, an
// answer of the wrong shape), which callers tell from an empty answer: only
// an answer replaces what they keep. Nothing here shows a message.
class ZKOldRoadForServerObject {
public:
    ZKOldRoadForServerObject() = delete;

    // "/road/gdroads": road key records for a keyword in a city.
    static std::optional<platform::Value> getRoadKeyAttrList(const std::string& keyword, const std::string& citycode);
    // "/road/alias/{city}": the city's similar roads as road records; each
    // accepted road's videos become its stored video list.
    static std::optional<platform::Value> getLikeRoadList(const std::string& citycode);
    // "/road/roadinter": one road's record (its videos stored as above); none
    // also for a road the reply does not describe whole.
    static std::optional<platform::Value> getRoadAttr(const std::string& roadName, const std::string& roadCode,
                                                      const std::string& citycode);
    // "/road/roadstatusset": one road's states record.
    static std::optional<platform::Value> getRoadStates(const std::string& roadCode);
    // "/user/favroad/{city}": the user's followed-road records, then each
    // road's videos ("/video/one"); an answered video list is stored as the
    // road's and used as its "movielist". None also for a rejected reply.
    static std::optional<platform::Value> getUserCollectRoadList(const std::string& citycode);
    // POST "/user/favroad": true only when the server took the list. Nothing
    // is sent for a missing or empty body.
    static bool setUserCollectRoadList(const platform::Value& body);
    // POST "/road/roadstatusset": the layer's result dictionary ("000001"
    // without sending for a missing or empty body, "000009" when the layer
    // sent nothing).
    static platform::Value setRoadStates(const platform::Value& body);
    // "lon,lat" as {"lon", "lat"}; none without a comma or for a null text.
    static platform::Value getCutCoordByNSString(const std::optional<std::string>& text);

    // The body of "/user/favroad" for the list of followed-road records (in
    // list order): the login account and type of the old store and the
    // current city. None while any of the three is empty.
    static std::optional<platform::Value> followedRoadsBody(const platform::Value& roads);
};
