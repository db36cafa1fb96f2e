#pragma once

#include <memory>
#include <vector>

#include "platform/location/map_view_state.h"

namespace ui {

class AnnotationView;
class MapView;
class OverlayRenderer;

// What a map view asks and tells beyond its state's events. Set it with
// MapView::setDelegate (held weakly); the map finds these calls by the
// delegate's type. Views and renderers are asked for at once; the reports
// of added, selected and deselected views come on a later turn of the main
// loop, to the delegate of the moment while it stays the delegate, and
// only while the view still stands for its annotation.
class MapViewDelegate : public platform::MapViewStateDelegate {
public:
    // None: the map's own pin.
    virtual std::shared_ptr<AnnotationView> mapViewViewForAnnotation(
        MapView&, const std::shared_ptr<platform::map::Annotation>&) {
        return nullptr;
    }
    virtual void mapViewDidAddAnnotationViews(MapView&, const std::vector<std::shared_ptr<AnnotationView>>&) {}
    virtual void mapViewDidSelectAnnotationView(MapView&, AnnotationView&) {}
    virtual void mapViewDidDeselectAnnotationView(MapView&, AnnotationView&) {}
    // Asked once per overlay while it stays on the map; none: not drawn.
    virtual std::shared_ptr<OverlayRenderer> mapViewRendererForOverlay(
        MapView&, const std::shared_ptr<platform::map::Overlay>&) {
        return nullptr;
    }
};

}  // namespace ui
