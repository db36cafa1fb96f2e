#pragma once

#include <optional>
#include <string>

#include "platform/value/value.h"

// What the road cell and the road map read of the kept road lists: the
// followed roads of the current city while the framework user is logged
// in, else the city's similar roads; the first record whose code equals the
// asked one is the road.
namespace zk::roads {

// The kept road record of a code, or none.
std::optional<platform::Value> findRoad(const std::string& roadCode);
// A copy of the road's first direction record of that direction code.
std::optional<platform::Value> findDirection(const std::string& roadCode, const std::string& dircode);
// The alias when the road is followed ("islike" "1") and has one, else its
// name; empty when the road is not kept.
std::string displayName(const std::string& roadCode);
// "至" + the direction's end road, or "" (no such road or direction, or no
// end road name).
std::string nextRoadText(const std::string& roadCode, const std::string& dircode);
// Whether the road's record lists a video.
bool recordListsVideo(const std::string& roadCode);

// The state picture of a level text: one decimal counts (1.46 is 1.5), then
// green below 1.5, yellow below 2, red below 4, violet from 4. A text that
// is no number (the server's "N/A") gets the grey "RoadStates_unknown".
std::string levelImageName(const std::string& level);
// The same thresholds as the level's word and hex colour, for the list's
// spare row layout: "畅通", "缓慢", "拥堵", "严重拥堵"; no number gives
// "未知" in grey.
struct LevelLook {
    std::string word;
    std::string colour;
};
LevelLook levelLook(const std::string& level);
// The level written with one decimal ("%.1f"), or the text as it is when it
// is no number.
std::string levelText(const std::string& level);

}  // namespace zk::roads
