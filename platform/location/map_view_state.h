#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/location/location.h"
#include "platform/location/location_service.h"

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

// A pin on the map; identity is the object.
struct PointAnnotation {
    Coordinate coordinate;
    std::string title;
    std::string subtitle;
};

// A drawn overlay (route, area); only its points are modelled.
struct MapOverlay {
    std::vector<Coordinate> points;
};

enum class MapUserTracking { None = 0, Follow = 1, FollowWithHeading = 2 };

class MapViewStateDelegate {
public:
    virtual ~MapViewStateDelegate() = default;
    virtual void mapViewRegionWillChange(MapViewState&, bool /*animated*/) {}
    virtual void mapViewRegionDidChange(MapViewState&, bool /*animated*/) {}
    virtual void mapViewDidUpdateUserLocation(MapViewState&, const Location&) {}
    virtual void mapViewDidFailToLocateUser(MapViewState&, const LocationError&) {}
    virtual void mapViewDidFinishLoading(MapViewState&) {}
};

// The state of a map view without drawing: size in points, centre, zoom
// (web-mercator levels 3 to 21; at level z the world is 256·2^z points
// wide), the user's position and the tracking mode, pins and overlays, and
// the events a view reports. The UI layer wraps it in a view.
//
// Events are delivered on a later turn of the main loop, in order: "will
// change" and "did change" for every change of the visible region, whoever
// made it (the application, a gesture of the test or console, or tracking
// the user); "finished loading" once, after creation. While it shows the
// user's position the map runs a location service of its own; with
// tracking on, each position also recentres the map. Main loop only.
class MapViewState : public std::enable_shared_from_this<MapViewState>, public LocationServiceDelegate {
public:
    static constexpr double kMinZoom = 3;
    static constexpr double kMaxZoom = 21;

    static std::shared_ptr<MapViewState> create(double widthPoints = 320, double heightPoints = 568);
    ~MapViewState() override;

    void setDelegate(std::weak_ptr<MapViewStateDelegate> delegate) { delegate_ = std::move(delegate); }
    void setSize(double widthPoints, double heightPoints);
    double width() const { return width_; }
    double height() const { return height_; }

    Coordinate centerCoordinate() const { return center_; }
    void setCenterCoordinate(const Coordinate& center, bool animated = false);
    double zoomLevel() const { return zoom_; }
    // Clamped to kMinZoom..kMaxZoom.
    void setZoomLevel(double level, bool animated = false);
    // The region on screen now.
    CoordinateRegion region() const;
    // Centres on the region and zooms so that it fits; an invalid one is
    // ignored.
    void setRegion(const CoordinateRegion& region, bool animated = false);
    // The region that would be shown for `region`: same centre, the span of
    // the fitting zoom at this view's aspect.
    CoordinateRegion regionThatFits(const CoordinateRegion& region) const;

    bool showsUserLocation() const { return showsUser_; }
    void setShowsUserLocation(bool shows);
    MapUserTracking userTrackingMode() const { return tracking_; }
    void setUserTrackingMode(MapUserTracking mode);
    std::optional<Location> userLocation() const { return userLocation_; }
    // The position the application feeds from its own location service.
    void updateLocationData(const Location& location);
    void setAccuracyCircleShown(bool shown) { accuracyCircle_ = shown; }
    bool accuracyCircleShown() const { return accuracyCircle_; }

    void setZoomEnabled(bool enabled) { zoomEnabled_ = enabled; }
    bool zoomEnabled() const { return zoomEnabled_; }
    void setScrollEnabled(bool enabled) { scrollEnabled_ = enabled; }
    bool scrollEnabled() const { return scrollEnabled_; }

    void addAnnotation(std::shared_ptr<PointAnnotation> annotation);
    void removeAnnotation(const std::shared_ptr<PointAnnotation>& annotation);
    void removeAllAnnotations() { annotations_.clear(); }
    const std::vector<std::shared_ptr<PointAnnotation>>& annotations() const { return annotations_; }

    void addOverlay(std::shared_ptr<MapOverlay> overlay);
    void removeOverlay(const std::shared_ptr<MapOverlay>& overlay);
    void removeAllOverlays() { overlays_.clear(); }
    const std::vector<std::shared_ptr<MapOverlay>>& overlays() const { return overlays_; }

    // --- the user's gestures (tests, device console) ---
    // False when the gesture is switched off.
    bool userPan(const Coordinate& newCenter);
    bool userZoom(double level);

    // LocationServiceDelegate (the map's own service).
    void locationServiceDidUpdateLocation(LocationService&, const Location&) override;
    void locationServiceDidFail(LocationService&, const LocationError&) override;

private:
    MapViewState(double width, double height);
    void changeRegion(const Coordinate& center, double zoom, bool animated);
    void takeUserLocation(const Location& location);
    template <typename Event>
    void emit(Event event);

    std::weak_ptr<MapViewStateDelegate> delegate_;
    double width_;
    double height_;
    Coordinate center_{0, 0};
    double zoom_ = kMinZoom;
    bool showsUser_ = false;
    MapUserTracking tracking_ = MapUserTracking::None;
    std::optional<Location> userLocation_;
    bool accuracyCircle_ = true;
    bool zoomEnabled_ = true;
    bool scrollEnabled_ = true;
    std::vector<std::shared_ptr<PointAnnotation>> annotations_;
    std::vector<std::shared_ptr<MapOverlay>> overlays_;
    std::shared_ptr<LocationService> locator_;
};

}  // namespace platform
