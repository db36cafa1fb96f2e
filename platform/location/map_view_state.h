#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/location/location.h"
#include "platform/location/location_service.h"
#include "platform/map/annotation.h"
#include "platform/map/map_geometry.h"
#include "platform/map/overlay.h"

namespace platform {

class MapViewState;

struct CoordinateSpan {
    double latitudeDelta = 0;
    double longitudeDelta = 0;
};

struct CoordinateRegion {
    Coordinate center;
    CoordinateSpan span;
};

using PointAnnotation = map::PointAnnotation;

enum class MapUserTracking { None = 0, Follow = 1, FollowWithHeading = 2 };

// A point of the view, in points from its top-left corner.
struct MapViewPoint {
    double x = 0;
    double y = 0;
};

class MapViewStateDelegate {
public:
    virtual ~MapViewStateDelegate() = default;
    virtual void mapViewRegionWillChange(MapViewState&, bool /*animated*/) {}
    virtual void mapViewRegionDidChange(MapViewState&, bool /*animated*/) {}
    // A new position of the user (not a heading).
    virtual void mapViewDidUpdateUserLocation(MapViewState&, const Location&) {}
    // Every update of the user's mark: a position (updatingLocation true)
    // or a heading (false).
    virtual void mapViewDidUpdateUserLocationUpdating(MapViewState&, const map::UserLocationAnnotation&,
                                                      bool /*updatingLocation*/) {}
    virtual void mapViewDidFailToLocateUser(MapViewState&, const LocationError&) {}
    virtual void mapViewDidFinishLoading(MapViewState&) {}
};

// The state of a map view without drawing: size in points, centre, zoom
// (web-mercator levels 3 to 21; at level z the world is 256·2^z points
// wide, so one view point spans 2^(20 − z) map points), rotation, the
// user's position and the tracking mode, switches, pins and overlays with
// the one selected pin, and the events a view reports. The UI layer wraps
// it in a view.
//
// Coordinates: a centre, a pin or an overlay point that is not usable
// (map::isUsable: NaN, infinite, latitude beyond ±90) changes nothing and
// shows nowhere; latitudes clamp at ±85.0511 and longitudes are taken
// round the world. A visible rectangle that is empty or malformed is
// ignored.
//
// Delegate events are delivered on a later turn of the main loop, to the
// delegate of the moment while it stays the delegate (a screen that takes
// the map over never hears what came before it), in order: "will change" and "did change" for every change of the visible
// region, whoever made it (the application, a gesture of the test or
// console, or tracking the user); "finished loading" once, after creation.
// The observer (the view) hears every change at once. While it shows the
// user's position the map runs a location service of its own; with
// tracking on, each position also recentres the map. Main loop only.
class MapViewState : public std::enable_shared_from_this<MapViewState>, public LocationServiceDelegate {
public:
    static constexpr double kMinZoom = 3;
    static constexpr double kMaxZoom = 21;

    enum class Change { Region, Annotations, Selection, Overlays, UserLocation, Switches };
    using Observer = std::function<void(Change)>;

    static std::shared_ptr<MapViewState> create(double widthPoints = 320, double heightPoints = 568);
    ~MapViewState() override;

    void setDelegate(std::weak_ptr<MapViewStateDelegate> delegate) { delegate_ = std::move(delegate); }
    std::weak_ptr<MapViewStateDelegate> delegate() const { return delegate_; }
    void setObserver(Observer observer) { observer_ = std::move(observer); }
    void setSize(double widthPoints, double heightPoints);
    double width() const { return width_; }
    double height() const { return height_; }

    // --- What is shown ---
    Coordinate centerCoordinate() const { return center_; }
    void setCenterCoordinate(const Coordinate& center, bool animated = false);
    double zoomLevel() const { return zoom_; }
    // Clamped to kMinZoom..kMaxZoom.
    void setZoomLevel(double level, bool animated = false);
    // Zooms keeping the map under the pivot (a point of the view) where it is.
    void setZoomLevelAtPivot(double level, MapViewPoint pivot, bool animated = false);
    // Degrees the map is turned clockwise, in [0, 360).
    double rotationDegree() const { return rotation_; }
    void setRotationDegree(double degrees, bool animated = false);
    // The region on screen now.
    CoordinateRegion region() const;
    // Centres on the region and zooms so that it fits; an invalid one is
    // ignored.
    void setRegion(const CoordinateRegion& region, bool animated = false);
    // The region that would be shown for `region`: same centre, the span of
    // the fitting zoom at this view's aspect.
    CoordinateRegion regionThatFits(const CoordinateRegion& region) const;
    // The map rectangle on screen (unturned).
    map::MapRect visibleMapRect() const;
    // Centres on the rectangle at the largest zoom that shows all of it.
    void setVisibleMapRect(const map::MapRect& rect, bool animated = false);
    // Map points per view point at the current zoom.
    double mapPointsPerPoint() const;

    // Where a coordinate lies in the view (rotation included); nothing for
    // one that is not usable.
    std::optional<MapViewPoint> pointForCoordinate(const Coordinate& coordinate) const;
    std::optional<MapViewPoint> pointForMapPoint(const map::MapPoint& point) const;
    Coordinate coordinateForPoint(MapViewPoint point) const;
    map::MapPoint mapPointForPoint(MapViewPoint point) const;

    // --- The user ---
    bool showsUserLocation() const { return showsUser_; }
    void setShowsUserLocation(bool shows);
    MapUserTracking userTrackingMode() const { return tracking_; }
    void setUserTrackingMode(MapUserTracking mode);
    std::optional<Location> userLocation() const { return userLocation_; }
    // The mark of the user's position; its location is empty until a fix.
    const std::shared_ptr<map::UserLocationAnnotation>& userLocationAnnotation() const { return userMark_; }
    // The position the application feeds from its own location service.
    void updateLocationData(const Location& location);
    void setAccuracyCircleShown(bool shown) { setSwitch(accuracyCircle_, shown); }
    bool accuracyCircleShown() const { return accuracyCircle_; }
    // The application draws the accuracy circle itself (the view asks its
    // delegate for a renderer of userAccuracyCircle()).
    void setCustomizeUserLocationAccuracyCircleRepresentation(bool own) { setSwitch(ownAccuracyCircle_, own); }
    bool customizeUserLocationAccuracyCircleRepresentation() const { return ownAccuracyCircle_; }
    // The circle of the current fix's accuracy, the same object while the
    // fix stays; nothing without a fix.
    std::shared_ptr<map::Circle> userAccuracyCircle() const { return accuracyOverlay_; }
    void setPausesLocationUpdatesAutomatically(bool pauses);
    bool pausesLocationUpdatesAutomatically() const { return pausesUpdates_; }

    // --- Switches ---
    void setZoomEnabled(bool enabled) { zoomEnabled_ = enabled; }
    bool zoomEnabled() const { return zoomEnabled_; }
    void setScrollEnabled(bool enabled) { scrollEnabled_ = enabled; }
    bool scrollEnabled() const { return scrollEnabled_; }
    void setRotateEnabled(bool enabled) { rotateEnabled_ = enabled; }
    bool rotateEnabled() const { return rotateEnabled_; }
    void setRotateCameraEnabled(bool enabled) { rotateCameraEnabled_ = enabled; }
    bool rotateCameraEnabled() const { return rotateCameraEnabled_; }
    void setShowsCompass(bool shows) { setSwitch(showsCompass_, shows); }
    bool showsCompass() const { return showsCompass_; }
    void setShowsScale(bool shows) { setSwitch(showsScale_, shows); }
    bool showsScale() const { return showsScale_; }
    void setShowTraffic(bool shows) { setSwitch(showTraffic_, shows); }
    bool showTraffic() const { return showTraffic_; }

    // --- Annotations (the user's mark is not among them) ---
    void addAnnotation(std::shared_ptr<map::Annotation> annotation);
    void addAnnotations(const std::vector<std::shared_ptr<map::Annotation>>& annotations);
    void removeAnnotation(const std::shared_ptr<map::Annotation>& annotation);
    void removeAnnotations(const std::vector<std::shared_ptr<map::Annotation>>& annotations);
    void removeAllAnnotations();
    const std::vector<std::shared_ptr<map::Annotation>>& annotations() const { return annotations_; }
    bool hasAnnotation(const map::Annotation* annotation) const;

    // One annotation at most is selected: one on the map (or the user's
    // mark); selecting another deselects it, removing it clears it.
    const std::shared_ptr<map::Annotation>& selectedAnnotation() const { return selected_; }
    void selectAnnotation(const std::shared_ptr<map::Annotation>& annotation, bool animated = false);
    void deselectAnnotation(const std::shared_ptr<map::Annotation>& annotation, bool animated = false);
    // Whether the last selection change was asked to animate.
    bool selectionAnimated() const { return selectionAnimated_; }

    // --- Overlays, in drawing order within their level ---
    void addOverlay(std::shared_ptr<map::Overlay> overlay, map::OverlayLevel level = map::OverlayLevel::AboveLabels);
    void addOverlays(const std::vector<std::shared_ptr<map::Overlay>>& overlays,
                     map::OverlayLevel level = map::OverlayLevel::AboveLabels);
    void removeOverlay(const std::shared_ptr<map::Overlay>& overlay);
    void removeOverlays(const std::vector<std::shared_ptr<map::Overlay>>& overlays);
    void removeAllOverlays();
    const std::vector<std::shared_ptr<map::Overlay>>& overlays() const { return overlays_; }
    map::OverlayLevel levelOf(const map::Overlay& overlay) const;

    // --- the user's gestures (tests, device console) ---
    // False when the gesture is switched off.
    bool userPan(const Coordinate& newCenter);
    bool userZoom(double level);
    bool userRotate(double degrees);

    // LocationServiceDelegate (the map's own service).
    void locationServiceDidUpdateLocation(LocationService&, const Location&) override;
    void locationServiceDidUpdateHeading(LocationService&, double degreesFromNorth) override;
    void locationServiceDidFail(LocationService&, const LocationError&) override;

private:
    MapViewState(double width, double height);
    void changeRegion(const Coordinate& center, double zoom, double rotation, bool animated);
    void takeUserLocation(const Location& location);
    void notify(Change change);
    void setSwitch(bool& field, bool value);
    template <typename Event>
    void emit(Event event);

    std::weak_ptr<MapViewStateDelegate> delegate_;
    Observer observer_;
    double width_;
    double height_;
    Coordinate center_{0, 0};
    double zoom_ = kMinZoom;
    double rotation_ = 0;
    bool showsUser_ = false;
    MapUserTracking tracking_ = MapUserTracking::None;
    std::optional<Location> userLocation_;
    std::shared_ptr<map::UserLocationAnnotation> userMark_ = std::make_shared<map::UserLocationAnnotation>();
    std::shared_ptr<map::Circle> accuracyOverlay_;
    bool accuracyCircle_ = true;
    bool ownAccuracyCircle_ = false;
    bool pausesUpdates_ = true;
    bool zoomEnabled_ = true;
    bool scrollEnabled_ = true;
    bool rotateEnabled_ = true;
    bool rotateCameraEnabled_ = true;
    bool showsCompass_ = true;
    bool showsScale_ = true;
    bool showTraffic_ = false;
    std::vector<std::shared_ptr<map::Annotation>> annotations_;
    std::shared_ptr<map::Annotation> selected_;
    bool selectionAnimated_ = false;
    std::vector<std::shared_ptr<map::Overlay>> overlays_;
    std::vector<map::OverlayLevel> levels_;
    std::shared_ptr<LocationService> locator_;
};

}  // namespace platform
