#pragma once

#include <memory>

#include "platform/location/map_view_state.h"
#include "platform/ui/view.h"

namespace ui {

// A map on screen: a view around a platform::MapViewState, whose size
// follows the view's bounds. It draws plainly: a pale ground with a grid of
// meridians and parallels, each pin of the state's annotations as a red
// dot, and the user's position as a blue one. Events are the state's,
// handed on to the delegate. The console and tests move it with the
// state's user gestures (userPan, userZoom). Main thread only.
class MapView : public View {
public:
    explicit MapView(const Rect& frame = Rect::zero());
    ~MapView() override;

    const std::shared_ptr<platform::MapViewState>& state() const { return state_; }
    void setDelegate(std::weak_ptr<platform::MapViewStateDelegate> delegate) { state_->setDelegate(std::move(delegate)); }

    platform::Coordinate centerCoordinate() const { return state_->centerCoordinate(); }
    void setCenterCoordinate(const platform::Coordinate& center, bool animated = false) {
        state_->setCenterCoordinate(center, animated);
    }
    double zoomLevel() const { return state_->zoomLevel(); }
    void setZoomLevel(double level, bool animated = false) { state_->setZoomLevel(level, animated); }
    void setShowsUserLocation(bool shows) { state_->setShowsUserLocation(shows); }
    void setUserTrackingMode(platform::MapUserTracking mode) { state_->setUserTrackingMode(mode); }

    // Where the coordinate lies in the view's coordinates (web mercator at
    // the state's zoom, the centre in the middle of the bounds).
    Point pointForCoordinate(const platform::Coordinate& coordinate) const;

    void draw(Canvas& canvas, const Rect& rect) override;

protected:
    void boundsSizeDidChange(Size oldSize) override;

private:
    std::shared_ptr<platform::MapViewState> state_;
};

}  // namespace ui
