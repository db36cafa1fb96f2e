#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/location/map_view_state.h"
#include "platform/map/city_map.h"
#include "platform/map/traffic_source.h"
#include "platform/ui/map/annotation_view.h"
#include "platform/ui/map/base_map.h"
#include "platform/ui/map/map_view_delegate.h"
#include "platform/ui/map/overlay_renderer.h"
#include "platform/ui/view.h"

namespace ui {

// A map on screen: a view around a platform::MapViewState, whose size
// follows the view's bounds. It draws the city's base map (CityMap::shared()
// unless given another), the traffic layer when switched on, the overlays
// through their renderers above the roads or above the labels, the user's
// position (accuracy circle, dot, heading), the compass and the scale bar;
// the annotations in sight are its subviews, made by the delegate or as
// default pins and recycled by reuse identifier when they leave the view.
// Events are the state's, handed on to the delegate; a delegate that is a
// MapViewDelegate is also asked for views and renderers. The console and
// tests move it with the state's user gestures (userPan, userZoom).
// Main thread only.
class MapProjector;

class MapView : public View {
public:
    static constexpr const char* kDefaultPinIdentifier = "map.pin";

    explicit MapView(const Rect& frame = Rect::zero());
    ~MapView() override;

    const std::shared_ptr<platform::MapViewState>& state() const { return state_; }
    void setDelegate(std::weak_ptr<platform::MapViewStateDelegate> delegate);

    platform::Coordinate centerCoordinate() const { return state_->centerCoordinate(); }
    void setCenterCoordinate(const platform::Coordinate& center, bool animated = false) {
        state_->setCenterCoordinate(center, animated);
    }
    double zoomLevel() const { return state_->zoomLevel(); }
    void setZoomLevel(double level, bool animated = false) { state_->setZoomLevel(level, animated); }
    void setZoomLevel(double level, Point pivot, bool animated) {
        state_->setZoomLevelAtPivot(level, {pivot.x, pivot.y}, animated);
    }
    void setShowsUserLocation(bool shows) { state_->setShowsUserLocation(shows); }
    void setUserTrackingMode(platform::MapUserTracking mode) { state_->setUserTrackingMode(mode); }

    // Where the coordinate lies in the view's coordinates (web mercator at
    // the state's zoom and rotation, the centre in the middle of the
    // bounds); a coordinate that is not usable lies nowhere.
    std::optional<Point> pointForCoordinate(const platform::Coordinate& coordinate) const;
    platform::Coordinate coordinateForPoint(Point point) const;

    // The base map and the traffic it shows.
    void setCityMap(std::shared_ptr<const platform::map::CityMap> city) { city_ = std::move(city); }
    std::shared_ptr<const platform::map::CityMap> cityMap() const;
    void setTrafficSource(std::shared_ptr<platform::map::TrafficSource> traffic) { traffic_ = std::move(traffic); }

    // --- Annotation views ---
    // A view that went out of sight under the identifier, or nothing.
    std::shared_ptr<AnnotationView> dequeueReusableAnnotationViewWithIdentifier(const std::string& identifier);
    // The view of an annotation now in sight (laying out first), or nothing.
    std::shared_ptr<AnnotationView> viewForAnnotation(const std::shared_ptr<platform::map::Annotation>& annotation);
    // The views in sight, in the state's annotation order.
    std::vector<std::shared_ptr<AnnotationView>> annotationViews();

    // The renderer the delegate gave for an overlay, or nothing.
    std::shared_ptr<OverlayRenderer> rendererForOverlay(const std::shared_ptr<platform::map::Overlay>& overlay);

    // The names a person reads on the map now (for outlines).
    BaseMap::Names visibleNames() const;
    // Whether the user's dot shows in the view.
    bool showsUserDot() const;

    void draw(Canvas& canvas, const Rect& rect) override;
    void layoutSubviews() override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;

protected:
    void boundsSizeDidChange(Size oldSize) override;

private:
    void stateChanged(platform::MapViewState::Change change);
    void applySelection();
    std::shared_ptr<AnnotationView> makeView(const std::shared_ptr<platform::map::Annotation>& annotation);
    void recycle(const std::shared_ptr<AnnotationView>& view);
    void place(AnnotationView& view, Point point);
    std::shared_ptr<MapViewDelegate> viewDelegate() const;
    template <typename Report>
    void report(const std::shared_ptr<AnnotationView>& view, Report report);
    void drawOverlays(Canvas& canvas, const MapProjector& projector, platform::map::OverlayLevel level);
    void drawUserLocation(Canvas& canvas, const MapProjector& projector);
    void drawCompass(Canvas& canvas);
    void drawScale(Canvas& canvas);

    std::shared_ptr<platform::MapViewState> state_;
    std::weak_ptr<MapViewDelegate> viewDelegate_;
    std::shared_ptr<const platform::map::CityMap> city_;
    std::shared_ptr<platform::map::TrafficSource> traffic_;
    std::unordered_map<const platform::map::Annotation*, std::shared_ptr<AnnotationView>> views_;
    std::map<std::string, std::vector<std::shared_ptr<AnnotationView>>> reuse_;
    struct RendererEntry {
        std::weak_ptr<platform::map::Overlay> overlay;
        std::shared_ptr<OverlayRenderer> renderer;
    };
    std::unordered_map<const platform::map::Overlay*, RendererEntry> renderers_;
    std::shared_ptr<platform::map::Annotation> shownSelected_;
    bool laidOut_ = false;
};

}  // namespace ui
