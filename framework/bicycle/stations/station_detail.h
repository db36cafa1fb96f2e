#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "framework/bicycle/stations/zk_bike_point_attr.h"
#include "framework/core/users/zk_old_user_point.h"
#include "platform/location/location.h"
#include "platform/ui/attributed_string.h"

// What the station map's panel says of a station (pure, any thread).
namespace zk::bicycle {

inline constexpr const char* kUnknown = "未知";

// The station's name; its address when the name is null-like; "未知" when
// both are.
std::string stationNameText(const ZKBikePointAttr& station);

// A count the server sent: a number only for a text of ASCII digits (that
// fits 64 bits); "(null)", "<null>", "-1" or "3.5" are none.
std::optional<long long> countOf(std::string_view text);

// The user's point when it is known: both its latitude and longitude read
// as numbers above 1.
std::optional<platform::Coordinate> knownPosition(const ZKOldUserPoint& point);

// "K km    可借A/可还R": K the distance from the user in kilometres ("%.1f",
// "--" without a known position), A the bicycles to borrow, R the free
// docks max(total − avail, 0); a count that is no number shows "未知", and
// so does R unless both are numbers. K, "km    可借", "/可还" in "595959" at
// 12 points, A and R in "ff4500" at 16, ranges counted in UTF-16 units.
ui::AttributedString stationCountsText(const ZKBikePointAttr& station, const std::optional<platform::Coordinate>& user);

}  // namespace zk::bicycle
