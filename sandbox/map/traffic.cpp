/*
 * Works out the traffic state of a road stretch by calculation instead of from stored data, and
 * converts states and road classes into speeds. A hash of the road's id and direction picks a base
 * state, which the rush hours can raise by one level. The last two functions supply the minute of
 * the day that the schedule is asked for.
 */
#include "sandbox/map/traffic.h"

#include <chrono>
#include <cstdint>

namespace sandbox::map {

namespace {

constexpr const char* kClosedRoad = "天目山路";
constexpr int kClosedFrom = 8, kClosedTo = 10;  // its stretches 8 and 9 (古墩路 to 益乐路)
constexpr const char* kSilentRoad = "留和路";

// Scatters the bits so that similar ids give unrelated values. Unsigned arithmetic wraps by
// definition, so the result is the same on every run.
std::uint32_t mix(std::uint32_t value) {
    value ^= value >> 16;
    value *= 0x7feb352dU;
    value ^= value >> 15;
    value *= 0x846ca68bU;
    value ^= value >> 16;
    return value;
}

}  // namespace

// The end of each window is excluded: 08:59 is rush hour, 09:00 is not.
bool TrafficSchedule::isRushHour(int minute) {
    return (minute >= 7 * 60 && minute < 9 * 60) || (minute >= 17 * 60 && minute < 19 * 60);
}

int TrafficSchedule::state(const RoadEdge& edge, int minuteOfDay) const {
    return state(edge.road, edge.forward, edge.stretch, minuteOfDay);
}

int TrafficSchedule::state(int road, bool forward, int stretch, int minuteOfDay) const {
    const RoadInfo& info = city_.graph().roads()[road];
    if (info.name == kSilentRoad || info.roadClass == RoadClass::Footway) return kTrafficNone;
    // The direction is not looked at, so both sides are closed. Returning before the roll keeps
    // the hour from changing it.
    if (info.name == kClosedRoad && stretch >= kClosedFrom && stretch < kClosedTo) return kTrafficBlocked;
    // Base state per road and direction: mostly smooth, some slow, a few congested.
    const std::uint32_t roll = mix(static_cast<std::uint32_t>(info.id) * 2654435761U + (forward ? 1U : 2U)) % 10;
    // Rolls 0 to 6 are smooth, 7 and 8 slow, 9 congested. The stretch is not part of the hash, so
    // one direction of a road has the same base state along its whole length.
    int state = roll < 7 ? kTrafficSmooth : roll < 9 ? kTrafficSlow : kTrafficCongested;
    if (isRushHour(minuteOfDay)) {
        // On secondary roads the forward direction thickens in the morning and the backward one in
        // the evening.
        const bool morning = minuteOfDay < 12 * 60;
        if (info.roadClass == RoadClass::Primary)
            state += 1;
        else if (info.roadClass == RoadClass::Secondary && forward == morning)
            state += 1;
    }
    // Without this cap a congested road would rise to 4 in the rush hour, which is
    // kTrafficBlocked, and route planning would refuse it.
    return state > kTrafficCongested ? kTrafficCongested : state;
}

double freeFlowSpeed(RoadClass roadClass) {
    switch (roadClass) {
        case RoadClass::Primary: return 50 / 3.6;
        case RoadClass::Secondary: return 40 / 3.6;
        case RoadClass::Tertiary: return 30 / 3.6;
        case RoadClass::Residential: return 20 / 3.6;
        case RoadClass::Footway: return 1.2;
    }
    return 1.2;
}

// Callers divide by speed times this share, so it must never be 0.
double trafficFactor(int state) {
    switch (state) {
        case kTrafficSlow: return 0.5;
        case kTrafficCongested: return 0.25;
        default: return 1;
    }
}

// A pinned value is returned as given, with no range check.
int trafficMinuteNow(std::optional<int> pinned) {
    if (pinned) return *pinned;
    using namespace std::chrono;
    const auto seconds = duration_cast<std::chrono::seconds>(system_clock::now().time_since_epoch()).count();
    // The shift comes before the remainder so that the day turns over at midnight in China: 20:30
    // UTC is minute 1230, plus 480 is 1710, which wraps to 270, or 04:30.
    const long long china = seconds + 8 * 3600;
    return static_cast<int>((china / 60) % (24 * 60));
}

std::optional<int> readClockTime(const std::string& text) {
    // Both hour digits are required: "07:05" gives 425, while "7:05" is refused by its length and
    // "24:00" by the range check below.
    if (text.size() != 5 || text[2] != ':') return std::nullopt;
    auto digit = [&](int i) { return text[i] >= '0' && text[i] <= '9' ? text[i] - '0' : -1; };
    const int h1 = digit(0), h2 = digit(1), m1 = digit(3), m2 = digit(4);
    if (h1 < 0 || h2 < 0 || m1 < 0 || m2 < 0) return std::nullopt;
    const int hours = h1 * 10 + h2, minutes = m1 * 10 + m2;
    if (hours > 23 || minutes > 59) return std::nullopt;
    return hours * 60 + minutes;
}

}  // namespace sandbox::map
