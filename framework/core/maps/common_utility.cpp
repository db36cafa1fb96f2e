/*
 * Builds map lines from the geometry texts of route steps and bus lines, adds dashed lines where
 * legs are apart, and unites rectangles around the results. Text passes through
 * coordinatesForString and readPairs into a polyline; stepPolylines strings these together for a
 * walk or a drive, polylinesForSegment adds the bus line, and polylinesForTransit chains the
 * segments. The replenish operations only append to the list they are given, so the moment of the
 * call decides where a dash stands among the lines. No state is kept between calls.
 */
#include "framework/core/maps/common_utility.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "framework/core/maps/line_dash_polyline.h"
#include "platform/log/log.h"

using platform::Coordinate;
using platform::map::MapPoint;
using platform::map::MapRect;
using platform::map::Polyline;
using namespace platform::mapsearch;

namespace {

void logInvalid(std::string_view operation) {
    platform::logWarning("+[CommonUtility " + std::string(operation) + "]: 无效的参数.");
}

// A part's leading decimal number (blanks and a "+" before it allowed); 0
// for anything else and for a number that is not finite.
double readPart(const char* begin, const char* end) {
    while (begin < end && (*begin == ' ' || *begin == '\t' || *begin == '\n' || *begin == '\r')) ++begin;
    // std::from_chars takes a leading "-" but rejects "+", so the plus sign is stepped over here.
    if (begin < end && *begin == '+') ++begin;
    double value = 0;
    const auto [next, error] = std::from_chars(begin, end, value);
    (void)next;
    // std::from_chars also reads "inf" and "nan" without an error, hence the second test; a number
    // out of range fails the first.
    return error == std::errc() && std::isfinite(value) ? value : 0;
}

// Splits at "," and at `other` (when not 0), pairing the parts.
std::vector<Coordinate> readPairs(std::string_view text, char other) {
    const auto isSeparator = [other](char c) { return c == ',' || (other != 0 && c == other); };
    // One part more than there are separators: "116.3,39.9;116.4,40.0" with ";" has three
    // separators, four parts and so two pairs. An empty text is one part and gives no pair.
    const std::size_t parts = 1 + static_cast<std::size_t>(std::count_if(text.begin(), text.end(), isSeparator));
    std::vector<Coordinate> coordinates;
    coordinates.reserve(parts / 2);
    const char* cursor = text.data();
    const char* const end = text.data() + text.size();
    const auto nextPart = [&]() {
        const char* start = cursor;
        while (cursor < end && !isSeparator(*cursor)) ++cursor;
        const double value = readPart(start, cursor);
        // Steps over the separator, except at the end of the text, where an empty last part then
        // reads 0: "5," gives longitude 5, latitude 0.
        if (cursor < end) ++cursor;
        return value;
    };
    for (std::size_t i = 0; i < parts / 2; ++i) {
        // The two reads are separate statements because each moves the cursor: the text has
        // longitude first, while Coordinate takes latitude first.
        const double longitude = nextPart();
        const double latitude = nextPart();
        coordinates.push_back({latitude, longitude});
    }
    return coordinates;
}

// Covers both a missing line and one without points, so that front() and back() may be called
// after it.
bool hasPoints(const std::shared_ptr<Polyline>& line) { return line && !line->points().empty(); }

std::shared_ptr<LineDashPolyline> dash(const MapPoint& from, const MapPoint& to) {
    return LineDashPolyline::initWithPolyline(Polyline::withPoints({from, to}));
}

std::optional<MapPoint> pointOf(const Coordinate& coordinate) {
    return platform::map::mapPointForCoordinate(coordinate);
}

// The step lines of a walk or a drive, joined where they do not meet.
CommonUtility::Overlays stepPolylines(const std::vector<RouteStep>& steps) {
    CommonUtility::Overlays polylines;
    // Room for the most a step can add: its own line and one dash before it.
    polylines.reserve(steps.size() * 2);
    std::shared_ptr<Polyline> last;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        auto line = CommonUtility::polylineForStep(&steps[i]);
        if (!line) {
            // Forgets the line before a step without geometry, so no dash spans the hole: steps A,
            // none, C give the lines A and C only.
            last.reset();
            continue;
        }
        // Called before the step's own line is pushed, which puts the dash between the two lines
        // in the list.
        if (i > 0) CommonUtility::replenishPolylinesForPathWith(line, last, polylines);
        polylines.push_back(line);
        last = std::move(line);
    }
    return polylines;
}

}  // namespace

std::optional<std::vector<Coordinate>> CommonUtility::coordinatesForString(std::optional<std::string_view> text,
                                                                           std::size_t* coordinateCount,
                                                                           std::optional<std::string_view> parseToken) {
    if (!text) return std::nullopt;
    const std::string_view token = parseToken.value_or(",");
    std::vector<Coordinate> coordinates;
    if (token.size() == 1) {
        coordinates = readPairs(*text, token[0] == ',' ? 0 : token[0]);
    } else if (token.empty()) {
        coordinates = readPairs(*text, 0);
    } else {
        // readPairs splits at single characters, so a longer token is first turned into ",":
        // "1,2||3,4" with "||" becomes "1,2,3,4". Near the end substr returns fewer characters, so
        // a partial token does not match and is copied as it stands.
        std::string replaced;
        replaced.reserve(text->size());
        for (std::size_t at = 0; at < text->size();) {
            if (text->substr(at, token.size()) == token) {
                replaced += ',';
                at += token.size();
            } else {
                replaced += (*text)[at++];
            }
        }
        coordinates = readPairs(replaced, 0);
    }
    if (coordinateCount) *coordinateCount = coordinates.size();
    return coordinates;
}

std::shared_ptr<Polyline> CommonUtility::polylineForCoordinateString(std::string_view text) {
    if (text.empty()) return nullptr;
    // The text is present here, so the result always holds a value and can be dereferenced below;
    // it may still be an empty list, as for the single part "5".
    const auto coordinates = coordinatesForString(text, nullptr, ";");
    return Polyline::withCoordinates(*coordinates);
}

std::shared_ptr<Polyline> CommonUtility::polylineForStep(const RouteStep* step) {
    return step ? polylineForCoordinateString(step->polyline) : nullptr;
}

std::shared_ptr<Polyline> CommonUtility::polylineForBusLine(const BusLine* busLine) {
    return busLine ? polylineForCoordinateString(busLine->polyline) : nullptr;
}

CommonUtility::Overlays CommonUtility::polylinesForWalking(const RoutePath* walking) {
    return walking ? stepPolylines(walking->steps) : Overlays{};
}

CommonUtility::Overlays CommonUtility::polylinesForPath(const RoutePath* path) {
    return path ? stepPolylines(path->steps) : Overlays{};
}

void CommonUtility::replenishPolylinesForWalkingWiht(const std::shared_ptr<Polyline>& stepPolyline,
                                                     const std::shared_ptr<Polyline>& lastPolyline,
                                                     Overlays& polylines, const RoutePath*) {
    replenishPolylinesForPathWith(stepPolyline, lastPolyline, polylines);
}

void CommonUtility::replenishPolylinesForPathWith(const std::shared_ptr<Polyline>& stepPolyline,
                                                  const std::shared_ptr<Polyline>& lastPolyline, Overlays& polylines) {
    if (!hasPoints(stepPolyline) || !hasPoints(lastPolyline)) return;
    const MapPoint& start = stepPolyline->points().front();
    const MapPoint& end = lastPolyline->points().back();
    // The dash runs in the direction of travel, from the end of the earlier line to the start of
    // the later one.
    if (start != end) polylines.push_back(dash(end, start));
}

CommonUtility::Overlays CommonUtility::polylinesForSegment(const TransitSegment* segment) {
    if (!segment) return {};
    Overlays polylines = stepPolylines(segment->walking.steps);
    // Copied before the bus line joins the list, so that the emptiness test in
    // replenishPolylinesForSegment looks at the walk alone.
    const Overlays walking = polylines;
    auto bus = segment->buslines.empty() ? nullptr : polylineForBusLine(&segment->buslines.front());
    if (bus) polylines.push_back(bus);
    // The dash to the bus line comes after that line in the list, unlike the dashes between steps,
    // which stand before the later line.
    replenishPolylinesForSegment(walking, bus, *segment, polylines);
    return polylines;
}

void CommonUtility::replenishPolylinesForSegment(const Overlays& walkingPolylines,
                                                 const std::shared_ptr<Polyline>& busLinePolyline,
                                                 const TransitSegment& segment, Overlays& polylines) {
    if (walkingPolylines.empty() || !hasPoints(busLinePolyline)) return;
    // The walk's end is its stated destination, not the last point of its last drawn line.
    const auto destination = pointOf(segment.walking.destination);
    if (!destination) return;
    const MapPoint& start = busLinePolyline->points().front();
    if (start != *destination) polylines.push_back(dash(*destination, start));
}

CommonUtility::Overlays CommonUtility::polylinesForTransit(const Transit* transit) {
    if (!transit) return {};
    Overlays polylines;
    for (std::size_t i = 0; i < transit->segments.size(); ++i) {
        // Joins to the segment before it first, so the dash precedes this segment's lines; the
        // first segment has nothing to join to.
        if (i > 0) replenishPolylinesForTransit(transit->segments[i - 1], transit->segments[i], polylines);
        const Overlays segment = polylinesForSegment(&transit->segments[i]);
        polylines.insert(polylines.end(), segment.begin(), segment.end());
    }
    return polylines;
}

void CommonUtility::replenishPolylinesForTransit(const TransitSegment& lastSegment,
                                                 const TransitSegment& currentSegment, Overlays& polylines) {
    std::optional<MapPoint> end;
    auto lastBus = lastSegment.buslines.empty() ? nullptr : polylineForBusLine(&lastSegment.buslines.front());
    // A segment ends where its first bus line ends; without such points the walk's destination
    // stands in, provided the walk has steps.
    if (hasPoints(lastBus)) end = lastBus->points().back();
    else if (!lastSegment.walking.steps.empty()) end = pointOf(lastSegment.walking.destination);
    if (!end) return;

    std::shared_ptr<Polyline> next;
    // A segment with walking steps is entered by its first step, and the bus line is considered
    // only when there are no steps.
    if (!currentSegment.walking.steps.empty()) next = polylineForStep(&currentSegment.walking.steps.front());
    else if (!currentSegment.buslines.empty()) next = polylineForBusLine(&currentSegment.buslines.front());
    if (!hasPoints(next)) return;
    polylines.push_back(dash(*end, next->points().front()));
}

MapRect CommonUtility::unionMapRect1(const MapRect& mapRect1, const MapRect& mapRect2) {
    return platform::map::unionOf(mapRect1, mapRect2);
}

MapRect CommonUtility::mapRectUnion(std::span<const MapRect> mapRects) {
    if (mapRects.empty()) {
        logInvalid("mapRectUnion:count:");
        return {};
    }
    // Starts from the first rectangle, as a zero rectangle to begin with could stretch the union
    // to the map's origin.
    MapRect united = mapRects.front();
    for (const auto& rect : mapRects.subspan(1)) united = unionMapRect1(united, rect);
    return united;
}

MapRect CommonUtility::mapRectForOverlays(const Overlays& overlays) {
    std::vector<MapRect> rects;
    rects.reserve(overlays.size());
    for (const auto& overlay : overlays)
        if (overlay) rects.push_back(overlay->boundingMapRect());
    // Tests the collected rectangles rather than the overlays, since a list of null overlays
    // yields none.
    if (rects.empty()) {
        logInvalid("mapRectForOverlays:");
        return {};
    }
    return mapRectUnion(rects);
}

MapRect CommonUtility::minMapRectForMapPoints(std::span<const MapPoint> mapPoints) {
    // One point spans no area, so at least two are asked for; the test also comes ahead of
    // dereferencing the optional result below.
    if (mapPoints.size() <= 1) {
        logInvalid("minMapRectForMapPoints:count:");
        return {};
    }
    return *platform::map::boundingRect(mapPoints);
}

MapRect CommonUtility::minMapRectForAnnotations(const std::vector<std::shared_ptr<platform::map::Annotation>>& annotations) {
    if (annotations.size() < 2) {
        logInvalid("minMapRectForAnnotations:");
        return {};
    }
    // A coordinate that lies nowhere has no point to hold.
    std::vector<MapPoint> points;
    points.reserve(annotations.size());
    for (const auto& annotation : annotations)
        if (annotation)
            if (auto point = pointOf(annotation->coordinate)) points.push_back(*point);
    // The count is tested again there, because null annotations and those without a map point were
    // dropped: three annotations with one usable point log and answer the zero rectangle.
    return minMapRectForMapPoints(points);
}
