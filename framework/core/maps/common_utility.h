#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/location/location.h"
#include "platform/map/annotation.h"
#include "platform/map/map_geometry.h"
#include "platform/map/overlay.h"
#include "platform/mapsearch/search_types.h"

// Routes of the map-search service as overlays for the shared map, and the
// map rectangles around overlays, annotations and points (class operations
// only, any thread).
//
// A geometry text is pairs "lon,lat" joined by a token (";" in the
// service's steps and bus lines). Where two legs of a route do not meet, a
// LineDashPolyline from the end of one to the start of the next fills the
// gap. The rectangle operations answer the zero rectangle and log
// "<operation>: 无效的参数." for too little input; a map shown with the
// zero rectangle stays as it was.
class CommonUtility {
public:
    CommonUtility() = delete;

    using Overlays = std::vector<std::shared_ptr<platform::map::Overlay>>;

    // The coordinates of a geometry text: as many as half its parts (an odd
    // last part is dropped), longitude first; a part that is no finite
    // number reads 0. The token defaults to ","; any other is read as ",".
    // None, with the count untouched, for no text.
    static std::optional<std::vector<platform::Coordinate>> coordinatesForString(
        std::optional<std::string_view> text, std::size_t* coordinateCount = nullptr,
        std::optional<std::string_view> parseToken = std::nullopt);

    // The polyline of a ";"-joined geometry text; none for an empty text.
    static std::shared_ptr<platform::map::Polyline> polylineForCoordinateString(std::string_view text);
    static std::shared_ptr<platform::map::Polyline> polylineForStep(const platform::mapsearch::RouteStep* step);
    static std::shared_ptr<platform::map::Polyline> polylineForBusLine(const platform::mapsearch::BusLine* busLine);

    // Each step's line in order, a gap between steps that do not meet.
    static Overlays polylinesForWalking(const platform::mapsearch::RoutePath* walking);
    static Overlays polylinesForPath(const platform::mapsearch::RoutePath* path);
    // The walk, then the first bus line, a gap between them when the walk's
    // end is not the bus line's start.
    static Overlays polylinesForSegment(const platform::mapsearch::TransitSegment* segment);
    // Every segment's lines, each segment joined to the one before it.
    static Overlays polylinesForTransit(const platform::mapsearch::Transit* transit);

    // The gap between the last line and this one, when both have points and
    // do not meet.
    static void replenishPolylinesForWalkingWiht(const std::shared_ptr<platform::map::Polyline>& stepPolyline,
                                                 const std::shared_ptr<platform::map::Polyline>& lastPolyline,
                                                 Overlays& polylines, const platform::mapsearch::RoutePath* walking);
    static void replenishPolylinesForPathWith(const std::shared_ptr<platform::map::Polyline>& stepPolyline,
                                              const std::shared_ptr<platform::map::Polyline>& lastPolyline,
                                              Overlays& polylines);
    // The gap from the walk's destination to the bus line's start.
    static void replenishPolylinesForSegment(const Overlays& walkingPolylines,
                                             const std::shared_ptr<platform::map::Polyline>& busLinePolyline,
                                             const platform::mapsearch::TransitSegment& segment, Overlays& polylines);
    // The join from the last segment's end to the current one's start.
    static void replenishPolylinesForTransit(const platform::mapsearch::TransitSegment& lastSegment,
                                             const platform::mapsearch::TransitSegment& currentSegment,
                                             Overlays& polylines);

    static platform::map::MapRect unionMapRect1(const platform::map::MapRect& mapRect1,
                                                const platform::map::MapRect& mapRect2);
    static platform::map::MapRect mapRectUnion(std::span<const platform::map::MapRect> mapRects);
    static platform::map::MapRect mapRectForOverlays(const Overlays& overlays);
    static platform::map::MapRect minMapRectForMapPoints(std::span<const platform::map::MapPoint> mapPoints);
    static platform::map::MapRect minMapRectForAnnotations(
        const std::vector<std::shared_ptr<platform::map::Annotation>>& annotations);
};
