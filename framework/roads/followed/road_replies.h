#pragma once

#include <optional>
#include <string>

#include "platform/value/value.h"

// The readers of the framework API server's road and video replies: each
// takes the answered "outInfo" of one reply shape and gives the feature's
// record dictionaries (all texts, lower-case keys). A value counts as missing
// when it is no text or number or its text is the framework's empty text; a
// part of another JSON type than expected counts as missing too. None means
// the reply cannot be used at all, so the caller keeps what it had.
namespace zk::roads {

// "lon,lat" split at the first comma, both parts plain decimal numbers within
// ±180 and ±90: {"lon", "lat"} as written; none otherwise.
std::optional<platform::Value> usablePoint(const platform::Value& pointText);

// "/road/gdroads": road key records ("name", "code" from "id", "citycode",
// empty "centerlat", "centerlon", "areaname"); items missing one are left
// out. None for an answer that is no list.
std::optional<platform::Value> readRoadKeyList(const platform::Value& outInfo);

// One server road object. A similar road needs "roadLen" of at least 1; a
// detail takes "0" for a missing or smaller one. None for a road missing a
// required value or without a usable direction.
enum class RoadShape { Similar, Detail };
std::optional<platform::Value> readRoad(const platform::Value& road, RoadShape shape);

// "/road/alias/{city}": the road records of the accepted roads in reply
// order. None for an answer that is no list (a missing one is empty).
std::optional<platform::Value> readRoadList(const platform::Value& outInfo);

// "/road/roadstatusset": the road states record; none unless the answer is
// a dictionary of at least five entries with every required value, a
// non-empty "lstMStatus" and every element of it whole.
std::optional<platform::Value> readRoadStates(const platform::Value& outInfo);

// "/user/favroad/{city}": followed-road records with an empty "movielist"
// (the service fetches each road's videos). A missing answer or "roadFav" is
// an empty list; none when a road lacks a required value or its directions,
// or a direction its "roadDir" or "roadLen" (such a reply is rejected whole).
std::optional<platform::Value> readFollowedRoads(const platform::Value& outInfo);

// A list of server video objects ("/video/one", "/video/list" and a road's
// "lstVideoDto"): video records "name", "url", "lat", "lon"; objects without
// a name, address or usable "coor" are left out. None for no list.
std::optional<platform::Value> readVideoList(const platform::Value& videos);

}  // namespace zk::roads
