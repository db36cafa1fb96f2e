#include "platform/location/map_view_state.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/runtime/run_loop.h"

namespace platform {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kMaxMercatorLatitude = 85.05112878;

double worldSize(double zoom) { return 256.0 * std::exp2(zoom); }

// Web-mercator y of a latitude on a world one unit tall (0 north, 1 south).
double mercatorY(double latitude) {
    const double phi = std::clamp(latitude, -kMaxMercatorLatitude, kMaxMercatorLatitude) * kPi / 180;
    return (1 - std::log(std::tan(phi) + 1 / std::cos(phi)) / kPi) / 2;
}

double latitudeAt(double y) { return std::atan(std::sinh(kPi * (1 - 2 * y))) * 180 / kPi; }

double clampZoom(double z) { return std::clamp(z, MapViewState::kMinZoom, MapViewState::kMaxZoom); }

CoordinateRegion regionAt(const Coordinate& center, double zoom, double width, double height) {
    const double world = worldSize(zoom);
    const double yc = mercatorY(center.latitude);
    const double north = latitudeAt(std::max(0.0, yc - height / 2 / world));
    const double south = latitudeAt(std::min(1.0, yc + height / 2 / world));
    return {center, {north - south, std::min(360.0, width / world * 360)}};
}

// The largest zoom at which the whole region is on screen.
double fittingZoom(const CoordinateRegion& region, double width, double height) {
    const double lonDelta = std::fabs(region.span.longitudeDelta);
    const double latDelta = std::fabs(region.span.latitudeDelta);
    double zoom = MapViewState::kMaxZoom;
    if (lonDelta > 0) zoom = std::min(zoom, std::log2(360 * width / (256 * lonDelta)));
    if (latDelta > 0) {
        const double dy =
            mercatorY(region.center.latitude - latDelta / 2) - mercatorY(region.center.latitude + latDelta / 2);
        if (dy > 0) zoom = std::min(zoom, std::log2(height / dy / 256));
    }
    return clampZoom(zoom);
}

}  // namespace

std::shared_ptr<MapViewState> MapViewState::create(double widthPoints, double heightPoints) {
    std::shared_ptr<MapViewState> map(new MapViewState(widthPoints, heightPoints));
    map->emit([](MapViewState& m, MapViewStateDelegate& d) { d.mapViewDidFinishLoading(m); });
    return map;
}

MapViewState::MapViewState(double width, double height)
    : width_(width > 0 ? width : 1), height_(height > 0 ? height : 1) {}

MapViewState::~MapViewState() {
    if (locator_) locator_->stop();
}

template <typename Event>
void MapViewState::emit(Event event) {
    std::weak_ptr<MapViewState> weak = weak_from_this();
    RunLoop::main().post([weak, event] {
        auto self = weak.lock();
        if (!self) return;
        if (auto d = self->delegate_.lock()) event(*self, *d);
    });
}

void MapViewState::setSize(double widthPoints, double heightPoints) {
    if (widthPoints <= 0 || heightPoints <= 0) return;
    width_ = widthPoints;
    height_ = heightPoints;
    changeRegion(center_, zoom_, false);
}

void MapViewState::changeRegion(const Coordinate& center, double zoom, bool animated) {
    if (!center.isValid() || !std::isfinite(zoom)) return;
    emit([animated](MapViewState& m, MapViewStateDelegate& d) { d.mapViewRegionWillChange(m, animated); });
    center_ = center;
    zoom_ = clampZoom(zoom);
    emit([animated](MapViewState& m, MapViewStateDelegate& d) { d.mapViewRegionDidChange(m, animated); });
}

void MapViewState::setCenterCoordinate(const Coordinate& center, bool animated) { changeRegion(center, zoom_, animated); }

void MapViewState::setZoomLevel(double level, bool animated) { changeRegion(center_, level, animated); }

CoordinateRegion MapViewState::region() const { return regionAt(center_, zoom_, width_, height_); }

CoordinateRegion MapViewState::regionThatFits(const CoordinateRegion& region) const {
    return regionAt(region.center, fittingZoom(region, width_, height_), width_, height_);
}

void MapViewState::setRegion(const CoordinateRegion& region, bool animated) {
    if (!region.center.isValid() || !std::isfinite(region.span.latitudeDelta) ||
        !std::isfinite(region.span.longitudeDelta))
        return;
    changeRegion(region.center, fittingZoom(region, width_, height_), animated);
}

void MapViewState::setShowsUserLocation(bool shows) {
    if (shows == showsUser_) return;
    showsUser_ = shows;
    if (shows) {
        if (!locator_) {
            locator_ = LocationService::create();
            locator_->setDelegate(std::static_pointer_cast<LocationServiceDelegate>(shared_from_this()));
        }
        locator_->start();
    } else {
        if (locator_) locator_->stop();
        userLocation_.reset();
    }
}

void MapViewState::setUserTrackingMode(MapUserTracking mode) {
    tracking_ = mode;
    if (mode != MapUserTracking::None && userLocation_) changeRegion(userLocation_->coordinate, zoom_, true);
}

void MapViewState::takeUserLocation(const Location& location) {
    userLocation_ = location;
    emit([location](MapViewState& m, MapViewStateDelegate& d) { d.mapViewDidUpdateUserLocation(m, location); });
    if (tracking_ != MapUserTracking::None) changeRegion(location.coordinate, zoom_, true);
}

void MapViewState::updateLocationData(const Location& location) {
    if (!location.coordinate.isValid()) return;
    takeUserLocation(location);
}

void MapViewState::locationServiceDidUpdateLocation(LocationService&, const Location& location) {
    if (showsUser_) takeUserLocation(location);
}

void MapViewState::locationServiceDidFail(LocationService&, const LocationError& error) {
    emit([error](MapViewState& m, MapViewStateDelegate& d) { d.mapViewDidFailToLocateUser(m, error); });
}

void MapViewState::addAnnotation(std::shared_ptr<PointAnnotation> annotation) {
    if (!annotation) return;
    if (std::find(annotations_.begin(), annotations_.end(), annotation) == annotations_.end())
        annotations_.push_back(std::move(annotation));
}

void MapViewState::removeAnnotation(const std::shared_ptr<PointAnnotation>& annotation) {
    std::erase(annotations_, annotation);
}

void MapViewState::addOverlay(std::shared_ptr<MapOverlay> overlay) {
    if (overlay) overlays_.push_back(std::move(overlay));
}

void MapViewState::removeOverlay(const std::shared_ptr<MapOverlay>& overlay) { std::erase(overlays_, overlay); }

bool MapViewState::userPan(const Coordinate& newCenter) {
    if (!scrollEnabled_ || !newCenter.isValid()) return false;
    // Dragging the map stops following the user.
    tracking_ = MapUserTracking::None;
    changeRegion(newCenter, zoom_, false);
    return true;
}

bool MapViewState::userZoom(double level) {
    if (!zoomEnabled_ || !std::isfinite(level)) return false;
    changeRegion(center_, level, false);
    return true;
}

}  // namespace platform
