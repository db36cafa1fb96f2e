/*
 * Paints a city as map layers through a projector and a zoom level, and lists the names of what
 * shows. The layers are separate calls that paint over one another, so the caller has to go from
 * the ground up to the labels. Drawing and naming share their tests: the zoom decides which road
 * classes appear, and the projector's cull rectangle drops what lies well outside the view. Label
 * collisions are tracked within one drawLabels call, while measured text sizes are kept between
 * calls.
 */
#include "platform/ui/map/base_map.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <unordered_map>

#include "platform/ui/font.h"
#include "platform/ui/map/map_projector.h"
#include "platform/ui/text_measurer.h"

namespace ui {

namespace {

using platform::map::CityArea;
using platform::map::CityRoad;
using platform::map::RoadClass;
using platform::map::TrafficState;

constexpr Color kGround = Color::rgb(242, 239, 233);
constexpr Color kPark = Color::rgb(200, 228, 178);
constexpr Color kWater = Color::rgb(166, 206, 227);
constexpr Color kWaterEdge = Color::rgb(130, 180, 210);
constexpr Color kCasing = Color::rgb(196, 186, 168);
constexpr Color kFootway = Color::rgb(160, 140, 120);
constexpr Color kRoadText = Color::rgb(70, 70, 70);
constexpr Color kWaterText = Color::rgb(50, 100, 150);
constexpr Color kParkText = Color::rgb(50, 110, 50);
constexpr Color kPlaceText = Color::rgb(110, 100, 90);

// Small classes come first so that bigger roads lie over them at crossings. drawLabels walks this
// list backwards, so a new order also changes which names win a place.
constexpr RoadClass kDrawOrder[] = {RoadClass::Footway, RoadClass::Residential, RoadClass::Tertiary,
                                    RoadClass::Secondary, RoadClass::Primary};

// Tertiary and residential roads share white and differ by width. Footways take no fill from here,
// since drawRoads strokes them as dashes.
Color roadFill(RoadClass c) {
    switch (c) {
        case RoadClass::Primary: return Color::rgb(250, 200, 140);
        case RoadClass::Secondary: return Color::rgb(252, 232, 160);
        default: return Color::white();
    }
}

// A label's size, measured once per text and font size.
Size labelSize(const std::string& text, Float fontSize) {
    static std::unordered_map<std::string, Size> cache;
    // The size is part of the key, cut to a whole number, so one text at 10 and at 11 points has
    // two entries, such as "11|Main".
    const std::string key = std::to_string(static_cast<int>(fontSize)) + '|' + text;
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    Size size = TextMeasurer::shared().sizeOfLine(text, Font::systemFont(fontSize));
    size = {std::ceil(size.width), std::ceil(size.height)};
    // A full cache is emptied at once instead of entry by entry. This happens before the new size
    // goes in, so the returned entry is not the one cleared.
    if (cache.size() > 4096) cache.clear();
    return cache.emplace(key, size).first->second;
}

bool overlapsAny(const Rect& r, const std::vector<Rect>& placed) {
    return std::any_of(placed.begin(), placed.end(), [&r](const Rect& p) { return p.intersects(r); });
}

}  // namespace

// The references are kept, not copied, so the city and the projector must outlive this object.
// Positions come from the projector, classes and widths from the zoom, so both must describe the
// same view state.
BaseMap::BaseMap(const platform::map::CityMap& city, const MapProjector& projector, double zoom)
    : city_(city), projector_(projector), zoom_(zoom) {}

// At zoom 14, for example, residential roads show but footways do not; primary and secondary roads
// show at every zoom.
bool BaseMap::showsRoad(RoadClass roadClass, double zoom) {
    switch (roadClass) {
        case RoadClass::Footway: return zoom >= 15;
        case RoadClass::Residential: return zoom >= 13;
        case RoadClass::Tertiary: return zoom >= 12;
        default: return true;
    }
}

// The base is the width at zoom 16, and it doubles every 4/3 zoom levels. A primary road is 10
// wide at 16, 1.25 at 12 and about 28 at 18. Footways grow more slowly, from 1.5 at zoom 16 to 3
// at 18, and stop at 4.
Float BaseMap::roadWidth(RoadClass roadClass, double zoom) {
    double base = 4.5;
    switch (roadClass) {
        case RoadClass::Primary: base = 10; break;
        case RoadClass::Secondary: base = 8; break;
        case RoadClass::Tertiary: base = 6; break;
        case RoadClass::Residential: base = 4.5; break;
        case RoadClass::Footway: return std::clamp(1.5 * std::exp2((zoom - 16) * 0.5), 0.8, 4.0);
    }
    return std::clamp(base * std::exp2((zoom - 16) * 0.75), 0.6, 48.0);
}

Color BaseMap::trafficColor(TrafficState state) {
    switch (state) {
        case TrafficState::Smooth: return Color::rgb(52, 180, 80);
        case TrafficState::Slow: return Color::rgb(250, 170, 0);
        case TrafficState::Congested: return Color::rgb(228, 40, 40);
        case TrafficState::Blocked: return Color::rgb(140, 16, 16);
        case TrafficState::None: break;
    }
    // A clear colour means that there is nothing to paint; drawTraffic tests its alpha and skips
    // the lane.
    return Color::clear();
}

bool BaseMap::roadInSight(const CityRoad& road) const {
    return showsRoad(road.roadClass, zoom_) && road.bounds.intersects(projector_.cullRect());
}

Path BaseMap::roadPath(const CityRoad& road) const {
    Path path;
    for (std::size_t i = 0; i < road.nodes.size(); ++i) {
        // Roads hold indexes into the city's nodes, so roads that meet at a node get exactly the
        // same point there.
        const Point p = projector_(city_.nodes[road.nodes[i]].point);
        if (i == 0)
            path.moveTo(p);
        else
            path.lineTo(p);
    }
    return path;
}

void BaseMap::drawGround(Canvas& canvas, const Rect& area) const { canvas.fillRect(area, kGround); }

void BaseMap::drawAreas(Canvas& canvas) const {
    auto fill = [&](const CityArea& area, const Color& colour) {
        if (!area.bounds.intersects(projector_.cullRect())) return;
        canvas.setFillColor(colour);
        canvas.fillPath(projector_.path(area.points, true));
    };
    for (const CityArea& park : city_.parks) fill(park, kPark);
    canvas.save();
    canvas.setStrokeColor(kWaterEdge);
    canvas.setLineWidth(1);
    for (const CityArea& water : city_.water) {
        fill(water, kWater);
        // The cull test is repeated because fill does not report whether it painted. The edge
        // follows its own fill, which would otherwise cover the inner half of the line.
        if (water.bounds.intersects(projector_.cullRect())) canvas.strokePath(projector_.path(water.points, true));
    }
    canvas.restore();
}

void BaseMap::drawRoads(Canvas& canvas) const {
    canvas.save();
    canvas.setLineCap(LineCap::Round);
    canvas.setLineJoin(LineJoin::Round);
    for (RoadClass roadClass : kDrawOrder) {
        if (!showsRoad(roadClass, zoom_)) continue;
        const Float width = roadWidth(roadClass, zoom_);
        // The paths are built once per class and stroked twice, first as casing and then as fill.
        std::vector<Path> paths;
        for (const CityRoad& road : city_.roads)
            if (road.roadClass == roadClass && roadInSight(road)) paths.push_back(roadPath(road));
        if (roadClass == RoadClass::Footway) {
            canvas.setStrokeColor(kFootway);
            canvas.setLineWidth(width);
            canvas.setLineDash({3, 2});
            for (const Path& p : paths) canvas.strokePath(p);
            // Back to solid lines, as the bigger classes that follow use the same canvas state.
            canvas.setLineDash({});
            continue;
        }
        // Casings under fills, so that crossings of one class join.
        canvas.setStrokeColor(kCasing);
        // The casing shows half of the extra width on each side: a road 10 wide gets a casing of
        // 12, so 1 point per side, and one 2 wide gets 3, so half a point.
        canvas.setLineWidth(width + std::max<Float>(1, width * 0.2));
        for (const Path& p : paths) canvas.strokePath(p);
        canvas.setStrokeColor(roadFill(roadClass));
        canvas.setLineWidth(width);
        for (const Path& p : paths) canvas.strokePath(p);
    }
    canvas.restore();
}

void BaseMap::drawTraffic(Canvas& canvas, const platform::map::TrafficSource& traffic) const {
    canvas.save();
    // Flat ends keep the colour of one stretch from running over the next, which may be in another
    // state.
    canvas.setLineCap(LineCap::Butt);
    for (const CityRoad& road : city_.roads) {
        if (road.roadClass == RoadClass::Footway || !roadInSight(road)) continue;
        const Float width = roadWidth(road.roadClass, zoom_);
        // Stretch i runs from node i to node i + 1, and the traffic source is asked by that same
        // index.
        for (std::size_t i = 0; i + 1 < road.nodes.size(); ++i) {
            const Point a = projector_(city_.nodes[road.nodes[i]].point);
            const Point b = projector_(city_.nodes[road.nodes[i + 1]].point);
            const double length = std::hypot(b.x - a.x, b.y - a.y);
            // Nodes that fall on one point have no direction, and the division below would fail.
            if (length <= 0) continue;
            // The right of the way forward (traffic keeps right).
            const double nx = -(b.y - a.y) / length;
            // With y growing downwards, a way heading right, (1, 0), gets the normal (0, 1), which
            // points down, to the driver's right.
            const double ny = (b.x - a.x) / length;
            auto lane = [&](TrafficState state, double side, Float laneWidth) {
                const Color colour = trafficColor(state);
                if (colour.a <= 0) return;
                Path p;
                p.moveTo({a.x + nx * side, a.y + ny * side});
                p.lineTo({b.x + nx * side, b.y + ny * side});
                canvas.setStrokeColor(colour);
                canvas.setLineWidth(laneWidth);
                canvas.strokePath(p);
            };
            if (road.oneway) {
                lane(traffic.stateOf(road.id, i, true), 0, width * 0.6);
            } else {
                // On a road 10 wide each lane is 4 wide and 2.5 off the middle, so it covers 0.5
                // to 4.5 and leaves a gap of 1 between the directions. The backward lane has the
                // negative side.
                lane(traffic.stateOf(road.id, i, true), width / 4, width * 0.4);
                lane(traffic.stateOf(road.id, i, false), -width / 4, width * 0.4);
            }
        }
    }
    canvas.restore();
}

void BaseMap::drawLabels(Canvas& canvas, const Rect& area) const {
    std::vector<Rect> placed;
    // Draws a text centred on a point, or drops it when it is empty, its centre is outside the
    // area or an earlier label is in the way. Since earlier labels win, the order of the calls
    // below is the order of priority.
    auto place = [&](const std::string& text, Point at, Float fontSize, const Color& colour) {
        if (text.empty() || !area.contains(at)) return;
        const Size size = labelSize(text, fontSize);
        const Rect box(at.x - size.width / 2, at.y - size.height / 2, size.width, size.height);
        // Both boxes are grown before they are compared, so two labels stay at least 4 points
        // apart sideways or 2 up and down.
        if (overlapsAny(box.inset(-2, -1), placed)) return;
        placed.push_back(box.inset(-2, -1));
        canvas.drawText(text, box, Font::systemFont(fontSize), colour, TextAlignment::Center,
                        LineBreakMode::Clip, 1);
    };
    auto areaCentre = [&](const CityArea& a) { return projector_(a.bounds.center()); };
    if (zoom_ >= 12)
        for (const CityArea& water : city_.water)
            if (water.bounds.intersects(projector_.cullRect())) place(water.name, areaCentre(water), 12, kWaterText);
    // Bigger roads claim their places first; a name is written once.
    std::set<std::string> named;
    for (auto it = std::rbegin(kDrawOrder); it != std::rend(kDrawOrder); ++it) {
        // Names start later than the roads themselves: a residential road is drawn from zoom 13
        // but named from 16.
        const double threshold = *it == RoadClass::Primary || *it == RoadClass::Secondary ? 14 : *it == RoadClass::Tertiary ? 15 : 16;
        if (zoom_ < threshold) continue;
        for (const CityRoad& road : city_.roads) {
            if (road.roadClass != *it || road.name.empty() || named.count(road.name) || !roadInSight(road)) continue;
            // With 5 nodes mid is 2, so the name sits halfway between nodes 1 and 2: the middle by
            // node count, not by length.
            const std::size_t mid = road.nodes.size() / 2;
            const Point a = projector_(city_.nodes[road.nodes[mid - 1]].point);
            const Point b = projector_(city_.nodes[road.nodes[mid]].point);
            const std::size_t before = placed.size();
            place(road.name, {(a.x + b.x) / 2, (a.y + b.y) / 2}, 11, kRoadText);
            // A longer list is the sign that the label was drawn. A name that found no room stays
            // open for the next road that bears it.
            if (placed.size() != before) named.insert(road.name);
        }
    }
    if (zoom_ >= 13)
        for (const CityArea& park : city_.parks)
            if (park.bounds.intersects(projector_.cullRect())) place(park.name, areaCentre(park), 11, kParkText);
    if (zoom_ >= 16)
        for (const auto& spot : city_.places) {
            if (!projector_.cullRect().contains(spot.point)) continue;
            const Point p = projector_(spot.point);
            const std::size_t before = placed.size();
            // The name goes 9 points above the spot to leave room for the dot, which is drawn only
            // if the name found a place.
            place(spot.name, {p.x, p.y - 9}, 10, kPlaceText);
            if (placed.size() == before) continue;
            canvas.setFillColor(kPlaceText);
            canvas.fillPath(Path::ellipse(Rect(p.x - 2, p.y - 2, 4, 4)));
        }
}

// Works from geometry alone, without the label zooms or collisions, so a name can be listed that
// drawLabels leaves out. Each list holds a name once, in the city's order.
BaseMap::Names BaseMap::visibleNames(const Rect& area) const {
    Names names;
    auto inArea = [&](const std::vector<platform::map::MapPoint>& points) {
        return std::any_of(points.begin(), points.end(), [&](const auto& p) { return area.contains(projector_(p)); });
    };
    auto add = [](std::vector<std::string>& list, const std::string& name) {
        if (!name.empty() && std::find(list.begin(), list.end(), name) == list.end()) list.push_back(name);
    };
    for (const CityRoad& road : city_.roads) {
        if (!roadInSight(road)) continue;
        std::vector<platform::map::MapPoint> points;
        // The nodes fill the first places, so the loop below can still read them by index while it
        // appends the midpoints.
        for (std::size_t i : road.nodes) points.push_back(city_.nodes[i].point);
        // A road counts when a node or the middle of a stretch shows.
        for (std::size_t i = 0; i + 1 < road.nodes.size(); ++i)
            points.push_back({(points[i].x + points[i + 1].x) / 2, (points[i].y + points[i + 1].y) / 2});
        if (inArea(points)) add(names.streets, road.name);
    }
    // The centre is tested too, because a lake larger than the area may have its whole outline
    // outside it. Parks follow the same rule.
    for (const CityArea& water : city_.water)
        if (water.bounds.intersects(projector_.cullRect()) && (inArea(water.points) || area.contains(projector_(water.bounds.center()))))
            add(names.water, water.name);
    for (const CityArea& park : city_.parks)
        if (park.bounds.intersects(projector_.cullRect()) && (inArea(park.points) || area.contains(projector_(park.bounds.center()))))
            add(names.parks, park.name);
    return names;
}

}  // namespace ui
