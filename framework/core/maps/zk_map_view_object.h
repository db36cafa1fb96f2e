#pragma once

#include <memory>
#include <string>

#include "platform/ui/map_view.h"

// The holder of the framework's one map view, which every framework map
// screen borrows in turn: it sets the view's frame, delegate and options,
// adds it to its own view, and gives it back when it leaves. The holder
// puts the view into its first state once and never resets it, so what one
// screen leaves (zoom, centre, pins, overlays, switches) the next one finds.
//
// The holder is made once, from whatever thread asks first; the view is
// made on the main loop (at once there, else on its next turn) and used only
// there.
class ZKMapViewObject {
public:
    static ZKMapViewObject& shared();

    // Makes the view when there is none: gives the map client the map key,
    // then frame (0, 0, screen width, screen height + 20), zoom 16.5, no
    // compass, the scale bar, and the setting "frameworkMapVisibleRect".
    // Main loop only.
    void initZKMapView();
    const std::shared_ptr<ui::MapView>& zkMapView() const { return zkMapView_; }
    void setZkMapView(std::shared_ptr<ui::MapView> view) { zkMapView_ = std::move(view); }

    static std::string getZKMapViewVersion() { return "1.0.1"; }

    static constexpr double kInitialZoom = 16.5;

private:
    ZKMapViewObject() = default;

    std::shared_ptr<ui::MapView> zkMapView_;
};
