#pragma once

#include <optional>
#include <string>

#include "sandbox/map/city_map.h"

namespace sandbox::map {

// Traffic states of a stretch, as the service reports them.
enum TrafficState { kTrafficNone = 0, kTrafficSmooth = 1, kTrafficSlow = 2, kTrafficCongested = 3, kTrafficBlocked = 4 };

// The one traffic schedule of the city: a state for every road, direction
// and minute of the day, the same on every run. Each road and direction has
// a base state of its own; primary roads thicken in both directions in the
// rush hours (07:00–09:00 and 17:00–19:00), secondary ones towards the
// north and east in the morning and back in the evening; one stretch of
// 天目山路 is closed all day, and 留和路 reports nothing.
class TrafficSchedule {
public:
    explicit TrafficSchedule(const CityMap& city) : city_(city) {}

    int state(const RoadEdge& edge, int minuteOfDay) const;
    int state(int road, bool forward, int stretch, int minuteOfDay) const;

    static bool isRushHour(int minuteOfDay);

private:
    const CityMap& city_;
};

// What drivers reach on a road of the class with no traffic, in metres a
// second (walkers on footways), and the share of it a traffic state leaves.
double freeFlowSpeed(RoadClass roadClass);
double trafficFactor(int state);

// Minutes after midnight in China time: the pinned value, else the clock.
int trafficMinuteNow(std::optional<int> pinned);
// "HH:MM" → minutes after midnight.
std::optional<int> readClockTime(const std::string& text);

}  // namespace sandbox::map
