/*
 * Holds the state of a map view: centre, zoom, rotation, size, annotations, overlays, selection
 * and the user's position. Moves of the map go through changeRegion(), which checks, clamps,
 * stores and reports them. The observer is called at once by notify(), while delegate events are
 * posted by emit() and run on a later turn of the main loop. Conversions between view points and
 * map points are worked out from the centre, zoom and rotation. While the user's location is
 * shown, a LocationService feeds in positions and headings, which the tracking mode may turn into
 * further moves.
 */
#include "platform/location/map_view_state.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/runtime/run_loop.h"

namespace platform {

namespace {

using map::kWorldSize;
using map::MapPoint;
using map::MapRect;

// Width of the whole world in view points: 256 at zoom 0 and doubled by each level, so 1024 at
// zoom 2.
double worldPoints(double zoom) { return 256.0 * std::exp2(zoom); }

double clampZoom(double z) { return std::clamp(z, MapViewState::kMinZoom, MapViewState::kMaxZoom); }

// fmod keeps the sign of its argument: -90 stays -90 and is lifted to 270, while 450 gives 90.
double normalizedDegrees(double degrees) {
    double d = std::fmod(degrees, 360);
    return d < 0 ? d + 360 : d;
}

// The centre as the map keeps it: latitude within the projection, longitude
// round the world; nothing for one that is not usable.
std::optional<Coordinate> keptCenter(const Coordinate& c) {
    if (!map::isUsable(c)) return std::nullopt;
    return Coordinate{std::clamp(c.latitude, -map::kMaxLatitude, map::kMaxLatitude), map::normalizedLongitude(c.longitude)};
}

// The latitude span comes from turning the top and bottom edges of the view back into coordinates,
// with both edges held inside the world. The longitude span follows from the width alone: 256
// points at zoom 1 give 256 / 512 * 360 = 180 degrees, and it stops at 360.
CoordinateRegion regionAt(const Coordinate& center, double zoom, double width, double height) {
    const double perPoint = kWorldSize / worldPoints(zoom);
    // regionThatFits() passes its caller's centre unchecked; one without a map point is measured
    // from the middle of the world.
    const MapPoint c = map::mapPointForCoordinate(center).value_or(MapPoint{kWorldSize / 2, kWorldSize / 2});
    const double north = map::coordinateForMapPoint({c.x, std::max(0.0, c.y - height / 2 * perPoint)}).latitude;
    const double south = map::coordinateForMapPoint({c.x, std::min(kWorldSize, c.y + height / 2 * perPoint)}).latitude;
    return {center, {north - south, std::min(360.0, width / worldPoints(zoom) * 360)}};
}

// The largest zoom at which a map size fits the view.
double fittingZoom(double mapWidth, double mapHeight, double width, double height) {
    // A size of 0 sets no limit on its axis, so an empty size ends at kMaxZoom. Otherwise the
    // smaller of the two zooms wins, so that both axes fit: a quarter of the world's width in a
    // view 256 points wide gives log2(4) = 2.
    double zoom = MapViewState::kMaxZoom;
    if (mapWidth > 0) zoom = std::min(zoom, std::log2(width * kWorldSize / mapWidth / 256));
    if (mapHeight > 0) zoom = std::min(zoom, std::log2(height * kWorldSize / mapHeight / 256));
    return clampZoom(zoom);
}

double fittingZoom(const CoordinateRegion& region, double width, double height) {
    const double lonDelta = std::fabs(region.span.longitudeDelta);
    const double latDelta = std::fabs(region.span.latitudeDelta);
    // Only y is used, so longitude 0 will do. If either edge has no map point, dy becomes 0 and
    // the longitude span alone decides the zoom.
    auto top = map::mapPointForCoordinate({region.center.latitude + latDelta / 2, 0});
    auto bottom = map::mapPointForCoordinate({region.center.latitude - latDelta / 2, 0});
    const double dy = top && bottom ? bottom->y - top->y : 0;
    return fittingZoom(lonDelta / 360 * kWorldSize, dy, width, height);
}

}  // namespace

std::shared_ptr<MapViewState> MapViewState::create(double widthPoints, double heightPoints) {
    std::shared_ptr<MapViewState> map(new MapViewState(widthPoints, heightPoints));
    // Loading finishes for whoever is the delegate by then.
    std::weak_ptr<MapViewState> weak = map;
    RunLoop::main().post([weak] {
        auto self = weak.lock();
        if (!self) return;
        if (auto d = self->delegate_.lock()) d->mapViewDidFinishLoading(*self);
    });
    return map;
}

// A size that is not above 0, NaN included, becomes 1, which keeps the logarithms in fittingZoom()
// away from zero.
MapViewState::MapViewState(double width, double height)
    : width_(width > 0 ? width : 1), height_(height > 0 ? height : 1) {}

MapViewState::~MapViewState() {
    // Stopping changes the locator's run number, so updates it has already queued are dropped.
    if (locator_) locator_->stop();
}

// The event runs after the caller has returned, so its lambda must capture values, not references
// to locals. The map it is given shows the state of that later moment; whatever has to be reported
// as it was must be captured.
template <typename Event>
void MapViewState::emit(Event event) {
    // The delegate of the moment hears the event, and only while it stays
    // the delegate: a screen that takes the map over later never hears what
    // happened before it came.
    std::weak_ptr<MapViewState> weak = weak_from_this();
    std::weak_ptr<MapViewStateDelegate> then = delegate_;
    RunLoop::main().post([weak, then, event] {
        auto self = weak.lock();
        if (!self) return;
        auto d = then.lock();
        if (d && d == self->delegate_.lock()) event(*self, *d);
    });
}

// The observer runs synchronously, in the middle of the method that made the change.
void MapViewState::notify(Change change) {
    if (observer_) observer_(change);
}

void MapViewState::setSwitch(bool& field, bool value) {
    if (field == value) return;
    field = value;
    notify(Change::Switches);
}

void MapViewState::setSize(double widthPoints, double heightPoints) {
    if (!(widthPoints > 0) || !(heightPoints > 0) || !std::isfinite(widthPoints) || !std::isfinite(heightPoints)) return;
    width_ = widthPoints;
    height_ = heightPoints;
    // Centre and zoom stay, but a new size shows a different region, so it is reported as a region
    // change.
    changeRegion(center_, zoom_, rotation_, false);
}

// Centre, zoom and rotation are stored only after these checks, so center_ keeps having a map
// point; the methods that dereference mapPointForCoordinate(center_) rely on it. Unusable input
// leaves the map as it was and sends no event, while a call with the present values still
// notifies.
void MapViewState::changeRegion(const Coordinate& center, double zoom, double rotation, bool animated) {
    auto kept = keptCenter(center);
    if (!kept || !std::isfinite(zoom) || !std::isfinite(rotation)) return;
    emit([animated](MapViewState& m, MapViewStateDelegate& d) { d.mapViewRegionWillChange(m, animated); });
    center_ = *kept;
    zoom_ = clampZoom(zoom);
    rotation_ = normalizedDegrees(rotation);
    notify(Change::Region);
    emit([animated](MapViewState& m, MapViewStateDelegate& d) { d.mapViewRegionDidChange(m, animated); });
}

void MapViewState::setCenterCoordinate(const Coordinate& center, bool animated) {
    changeRegion(center, zoom_, rotation_, animated);
}

void MapViewState::setZoomLevel(double level, bool animated) { changeRegion(center_, level, rotation_, animated); }

void MapViewState::setZoomLevelAtPivot(double level, MapViewPoint pivot, bool animated) {
    if (!std::isfinite(level) || !std::isfinite(pivot.x) || !std::isfinite(pivot.y)) return;
    // Clamped before the factor is worked out, so that it matches the zoom changeRegion() will
    // store. Otherwise the centre would go on moving when the zoom is already at its limit.
    const double zoom = clampZoom(level);
    const MapPoint fixed = mapPointForPoint(pivot);
    const MapPoint centre = *map::mapPointForCoordinate(center_);
    // The pivot keeps its map point: the centre moves towards it as the map
    // grows and away from it as the map shrinks.
    const double factor = std::exp2(zoom_ - zoom);
    const MapPoint moved{fixed.x + (centre.x - fixed.x) * factor, fixed.y + (centre.y - fixed.y) * factor};
    changeRegion(map::coordinateForMapPoint(moved), zoom, rotation_, animated);
}

void MapViewState::setRotationDegree(double degrees, bool animated) { changeRegion(center_, zoom_, degrees, animated); }

CoordinateRegion MapViewState::region() const { return regionAt(center_, zoom_, width_, height_); }

CoordinateRegion MapViewState::regionThatFits(const CoordinateRegion& region) const {
    return regionAt(region.center, fittingZoom(region, width_, height_), width_, height_);
}

void MapViewState::setRegion(const CoordinateRegion& region, bool animated) {
    if (!map::isUsable(region.center) || !std::isfinite(region.span.latitudeDelta) ||
        !std::isfinite(region.span.longitudeDelta))
        return;
    changeRegion(region.center, fittingZoom(region, width_, height_), rotation_, animated);
}

double MapViewState::mapPointsPerPoint() const { return kWorldSize / worldPoints(zoom_); }

// The rectangle of the view as if it were not rotated; it can reach past the edges of the world.
MapRect MapViewState::visibleMapRect() const {
    const MapPoint c = *map::mapPointForCoordinate(center_);
    const double perPoint = mapPointsPerPoint();
    return {{c.x - width_ / 2 * perPoint, c.y - height_ / 2 * perPoint}, {width_ * perPoint, height_ * perPoint}};
}

void MapViewState::setVisibleMapRect(const MapRect& rect, bool animated) {
    if (!rect.isWellFormed() || rect.isEmpty()) return;
    changeRegion(map::coordinateForMapPoint(rect.center()), fittingZoom(rect.size.width, rect.size.height, width_, height_),
                 rotation_, animated);
}

std::optional<MapViewPoint> MapViewState::pointForMapPoint(const MapPoint& point) const {
    if (!std::isfinite(point.x) || !std::isfinite(point.y)) return std::nullopt;
    const MapPoint c = *map::mapPointForCoordinate(center_);
    const double perPoint = mapPointsPerPoint();
    // With the centre at 0.1 of the world's width and the point at 0.9, dx is 0.8 of the width and
    // wraps to -0.2 below.
    double dx = point.x - c.x;
    // The nearer copy of the world: a point across the antimeridian from
    // the centre shows beside it.
    if (dx > kWorldSize / 2) dx -= kWorldSize;
    if (dx < -kWorldSize / 2) dx += kWorldSize;
    dx /= perPoint;
    const double dy = (point.y - c.y) / perPoint;
    // The offset is turned about the middle of the view. At 90 degrees an offset of (10, 0)
    // becomes (0, 10), so a point east of the centre lands further along y.
    const double a = rotation_ * std::numbers::pi / 180;
    return MapViewPoint{width_ / 2 + dx * std::cos(a) - dy * std::sin(a), height_ / 2 + dx * std::sin(a) + dy * std::cos(a)};
}

std::optional<MapViewPoint> MapViewState::pointForCoordinate(const Coordinate& coordinate) const {
    auto point = map::mapPointForCoordinate(coordinate);
    if (!point) return std::nullopt;
    return pointForMapPoint(*point);
}

MapPoint MapViewState::mapPointForPoint(MapViewPoint point) const {
    const MapPoint c = *map::mapPointForCoordinate(center_);
    const double perPoint = mapPointsPerPoint();
    // The negated angle undoes the turn made in pointForMapPoint(). The result is not wrapped, so
    // near the antimeridian x can lie outside 0 to kWorldSize.
    const double a = -rotation_ * std::numbers::pi / 180;
    const double x = point.x - width_ / 2;
    const double y = point.y - height_ / 2;
    return {c.x + (x * std::cos(a) - y * std::sin(a)) * perPoint, c.y + (x * std::sin(a) + y * std::cos(a)) * perPoint};
}

Coordinate MapViewState::coordinateForPoint(MapViewPoint point) const {
    return map::coordinateForMapPoint(mapPointForPoint(point));
}

void MapViewState::setShowsUserLocation(bool shows) {
    if (shows == showsUser_) return;
    showsUser_ = shows;
    if (shows) {
        if (!locator_) {
            // Created at the first showing and then kept; hiding only stops it, and the next
            // showing starts the same service again.
            locator_ = LocationService::create();
            // The service holds its delegate weakly, so map and locator do not keep each other
            // alive. shared_from_this() needs a map owned by a shared_ptr, as create() makes it.
            locator_->setDelegate(std::static_pointer_cast<LocationServiceDelegate>(shared_from_this()));
        }
        locator_->start();
    } else {
        if (locator_) locator_->stop();
        // The old position is cleared so that the next showing does not begin with it, and a
        // hidden user mark does not stay selected.
        userLocation_.reset();
        userMark_->location.reset();
        userMark_->updating = false;
        accuracyOverlay_.reset();
        if (selected_ == userMark_) selected_.reset();
    }
    notify(Change::UserLocation);
}

void MapViewState::setPausesLocationUpdatesAutomatically(bool pauses) { pausesUpdates_ = pauses; }

void MapViewState::setUserTrackingMode(MapUserTracking mode) {
    tracking_ = mode;
    // Following begins with a move to the known position; without one the map waits for the next
    // update.
    if (mode != MapUserTracking::None && userLocation_) changeRegion(userLocation_->coordinate, zoom_, rotation_, true);
}

// Shared by the service's positions and those handed to updateLocationData(), which are taken even
// while the user's location is not shown.
void MapViewState::takeUserLocation(const Location& location) {
    userLocation_ = location;
    userMark_->location = location;
    userMark_->coordinate = location.coordinate;
    userMark_->updating = true;
    const double accuracy = location.horizontalAccuracy;
    // The circle is replaced only when its centre or radius differs, so an unchanged one stays the
    // same object. An accuracy of 0 or less leaves no circle.
    if (!accuracyOverlay_ || accuracyOverlay_->coordinate() != location.coordinate || accuracyOverlay_->radius() != accuracy)
        accuracyOverlay_ = accuracy > 0 ? map::Circle::withCenter(location.coordinate, accuracy) : nullptr;
    notify(Change::UserLocation);
    // Copied, because the shared mark may change again before the posted event runs. The flag sent
    // with it is true for a new position and false for a new heading.
    auto mark = *userMark_;
    emit([location](MapViewState& m, MapViewStateDelegate& d) { d.mapViewDidUpdateUserLocation(m, location); });
    emit([mark](MapViewState& m, MapViewStateDelegate& d) { d.mapViewDidUpdateUserLocationUpdating(m, mark, true); });
    if (tracking_ != MapUserTracking::None) changeRegion(location.coordinate, zoom_, rotation_, true);
}

void MapViewState::updateLocationData(const Location& location) {
    if (!map::isUsable(location.coordinate)) return;
    takeUserLocation(location);
}

void MapViewState::locationServiceDidUpdateLocation(LocationService&, const Location& location) {
    if (showsUser_ && map::isUsable(location.coordinate)) takeUserLocation(location);
}

void MapViewState::locationServiceDidUpdateHeading(LocationService&, double degreesFromNorth) {
    if (!showsUser_ || !std::isfinite(degreesFromNorth)) return;
    userMark_->heading = normalizedDegrees(degreesFromNorth);
    notify(Change::UserLocation);
    auto mark = *userMark_;
    emit([mark](MapViewState& m, MapViewStateDelegate& d) { d.mapViewDidUpdateUserLocationUpdating(m, mark, false); });
    // Following with the heading turns the map so that the user looks up.
    if (tracking_ == MapUserTracking::FollowWithHeading) changeRegion(center_, zoom_, 360 - *userMark_->heading, true);
}

void MapViewState::locationServiceDidFail(LocationService&, const LocationError& error) {
    emit([error](MapViewState& m, MapViewStateDelegate& d) { d.mapViewDidFailToLocateUser(m, error); });
}

// Compares identity, not content, so two separate annotations at the same place can both be on the
// map.
bool MapViewState::hasAnnotation(const map::Annotation* annotation) const {
    return std::any_of(annotations_.begin(), annotations_.end(), [annotation](const auto& a) { return a.get() == annotation; });
}

void MapViewState::addAnnotation(std::shared_ptr<map::Annotation> annotation) { addAnnotations({std::move(annotation)}); }

void MapViewState::addAnnotations(const std::vector<std::shared_ptr<map::Annotation>>& annotations) {
    bool added = false;
    for (const auto& annotation : annotations) {
        // The user mark belongs to the map and is kept out of the list. A repeat within the same
        // call is caught too, as the first one has already been pushed.
        if (!annotation || annotation == userMark_ || hasAnnotation(annotation.get())) continue;
        annotations_.push_back(annotation);
        added = true;
    }
    if (added) notify(Change::Annotations);
}

void MapViewState::removeAnnotation(const std::shared_ptr<map::Annotation>& annotation) { removeAnnotations({annotation}); }

void MapViewState::removeAnnotations(const std::vector<std::shared_ptr<map::Annotation>>& annotations) {
    // Comparing sizes shows whether anything really went, so removing annotations that are not on
    // the map does not notify.
    const std::size_t before = annotations_.size();
    for (const auto& annotation : annotations) {
        std::erase(annotations_, annotation);
        // This also deselects the user mark when it is passed in, although it is never in the
        // list.
        if (annotation && annotation == selected_) {
            selected_.reset();
            notify(Change::Selection);
        }
    }
    if (annotations_.size() != before) notify(Change::Annotations);
}

void MapViewState::removeAllAnnotations() {
    if (annotations_.empty()) return;
    // Taken out first, so that the observer sees the map already empty.
    auto removed = std::move(annotations_);
    // The local vector keeps the annotations alive until the observer has been told.
    annotations_.clear();
    // The user mark is not among those removed, so its selection stays.
    if (selected_ && selected_ != userMark_) {
        selected_.reset();
        notify(Change::Selection);
    }
    notify(Change::Annotations);
}

void MapViewState::selectAnnotation(const std::shared_ptr<map::Annotation>& annotation, bool animated) {
    if (!annotation || annotation == selected_) return;
    // Only an added annotation can be selected, or the user mark while the user's location is
    // shown.
    if (annotation != userMark_ && !hasAnnotation(annotation.get())) return;
    if (annotation == userMark_ && !showsUser_) return;
    selected_ = annotation;
    selectionAnimated_ = animated;
    notify(Change::Selection);
}

void MapViewState::deselectAnnotation(const std::shared_ptr<map::Annotation>& annotation, bool animated) {
    if (!annotation || annotation != selected_) return;
    selected_.reset();
    selectionAnimated_ = animated;
    notify(Change::Selection);
}

void MapViewState::addOverlay(std::shared_ptr<map::Overlay> overlay, map::OverlayLevel level) {
    addOverlays({std::move(overlay)}, level);
}

void MapViewState::addOverlays(const std::vector<std::shared_ptr<map::Overlay>>& overlays, map::OverlayLevel level) {
    bool added = false;
    for (const auto& overlay : overlays) {
        if (!overlay || std::find(overlays_.begin(), overlays_.end(), overlay) != overlays_.end()) continue;
        // overlays_ and levels_ run in parallel: the level at index i belongs to the overlay at
        // index i, so both must grow and shrink together.
        overlays_.push_back(overlay);
        levels_.push_back(level);
        added = true;
    }
    if (added) notify(Change::Overlays);
}

void MapViewState::removeOverlay(const std::shared_ptr<map::Overlay>& overlay) { removeOverlays({overlay}); }

void MapViewState::removeOverlays(const std::vector<std::shared_ptr<map::Overlay>>& overlays) {
    bool removed = false;
    for (const auto& overlay : overlays) {
        auto it = std::find(overlays_.begin(), overlays_.end(), overlay);
        if (it == overlays_.end()) continue;
        // The level goes first, because the index is taken from the iterator, which the next erase
        // invalidates.
        levels_.erase(levels_.begin() + (it - overlays_.begin()));
        overlays_.erase(it);
        removed = true;
    }
    if (removed) notify(Change::Overlays);
}

void MapViewState::removeAllOverlays() {
    if (overlays_.empty()) return;
    overlays_.clear();
    levels_.clear();
    notify(Change::Overlays);
}

map::OverlayLevel MapViewState::levelOf(const map::Overlay& overlay) const {
    for (std::size_t i = 0; i < overlays_.size(); ++i)
        if (overlays_[i].get() == &overlay) return levels_[i];
    // An overlay that is not on the map gives the same answer as one added above the labels.
    return map::OverlayLevel::AboveLabels;
}

// The gesture methods answer false when their switch is off or the input is unusable. Otherwise
// they answer true, even where clamping leaves the map as it was.
bool MapViewState::userPan(const Coordinate& newCenter) {
    if (!scrollEnabled_ || !map::isUsable(newCenter)) return false;
    // Dragging the map stops following the user.
    tracking_ = MapUserTracking::None;
    changeRegion(newCenter, zoom_, rotation_, false);
    return true;
}

bool MapViewState::userZoom(double level) {
    if (!zoomEnabled_ || !std::isfinite(level)) return false;
    changeRegion(center_, level, rotation_, false);
    return true;
}

// Unlike a pan, this leaves the tracking mode on, so under FollowWithHeading the next heading
// turns the map back.
bool MapViewState::userRotate(double degrees) {
    if (!rotateEnabled_ || !std::isfinite(degrees)) return false;
    changeRegion(center_, zoom_, degrees, false);
    return true;
}

}  // namespace platform
