#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "framework/core/city/zk_map_point_attr_object.h"
#include "framework/core/maps/zk_map_search_object.h"
#include "framework/roads/navigation/zk_map_navi_search_object.h"
#include "platform/map/overlay.h"
#include "platform/ui/image.h"
#include "platform/ui/map/map_view_delegate.h"
#include "platform/ui/view_controller.h"

namespace ui {
class MapView;
}

// The base of the framework's screens that show the one shared map: each
// appearance takes the map, the search wrapper and the navigation wrapper
// (the screen their delegate), locates the user once (the position and,
// through reverse geocoding, its city code go to the city store) and can
// draw a calculated route in lines textured by their traffic status. Each
// disappearance hands the map back clean: no pins, no overlays, no
// delegate, off the screen's view. Main loop only.
class ZKMapBaseViewController : public ui::ViewController,
                                public ui::MapViewDelegate,
                                public ZKMapSearchObjectDelegate,
                                public ZKMapNaviSearchObjectDelegate {
public:
    static constexpr double kZoomLevel = 16.5;
    static constexpr double kRouteLineWidth = 8;
    static constexpr std::int64_t kReGeocodeRadius = 500;

    // The texture of a traffic status (1 smooth … 4 blocked; anything
    // else has no data): a picture of the application's own resources.
    static const char* textureNameForStatus(long long status);

    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    // Takes the shared map: the user's position on (which starts
    // locating), no traffic, zoom 16.5, no scale bar or compass, the screen
    // its delegate, on the screen's view and 20 points past its bottom.
    virtual void createMapView();
    void updateMapViewFrame(const ui::Rect& frame);
    // Gives the map back: off the view, no delegate.
    void clearContentView();

    const std::shared_ptr<ui::MapView>& mapView() const { return mapView_; }
    const std::shared_ptr<ZKMapSearchObject>& zkMapSearchObject() const { return zkMapSearchObject_; }
    ZKMapNaviSearchObject* zkMapNaviSearchObj() const { return zkMapNaviSearchObj_; }
    const std::shared_ptr<ZKMapPointAttrObject>& gpsPointAttr() const { return gpsPointAttr_; }
    void setGpsPointAttr(std::shared_ptr<ZKMapPointAttrObject> point) { gpsPointAttr_ = std::move(point); }
    // The last route's lines and their statuses; none before the first.
    const std::optional<std::vector<std::shared_ptr<platform::map::Polyline>>>& trafficLines() const {
        return array_trafficLines_;
    }
    const std::optional<std::map<int, int>>& trafficStates() const { return dict_trafficStates_; }

    // ui::MapViewDelegate
    void mapViewDidUpdateUserLocationUpdating(platform::MapViewState&, const platform::map::UserLocationAnnotation&,
                                              bool updatingLocation) override;
    std::shared_ptr<ui::OverlayRenderer> mapViewRendererForOverlay(
        ui::MapView&, const std::shared_ptr<platform::map::Overlay>& overlay) override;

    // ZKMapSearchObjectDelegate
    void ZKMapSearchObject_regeoAddress(const ZKMapAddressObject& address) override;
    void ZKMapSearchObject_poiAround(const std::vector<ZKMapPOIObject>& pois) override;

    // ZKMapNaviSearchObjectDelegate
    void ZKMapNaviSearchObject_naviRouteSuccess(const ZKMapNaviRouteResult& result) override;
    void ZKMapNaviSearchObject_error(const std::string& text) override;
    void ZKMapNaviSearchObject_didCloseNaviView() override;

protected:
    // The one-shot locate: the map stops locating and centres on the fix,
    // the city store keeps it as the GPS and last position, and the city
    // of the point is asked for.
    virtual void locatedOnce(float lat, float lon);

private:
    std::shared_ptr<ZKMapBaseViewController> self();

    std::optional<std::vector<std::shared_ptr<platform::map::Polyline>>> array_trafficLines_;
    std::optional<std::map<int, int>> dict_trafficStates_;
    // Each line's status as the first passing key of the states names it
    // (keys in order, an index in range, the very line at that index), made
    // once per route so a renderer need not walk the keys.
    std::unordered_map<const platform::map::Overlay*, int> lineStatus_;
    std::shared_ptr<ui::MapView> mapView_;
    std::shared_ptr<ZKMapSearchObject> zkMapSearchObject_;
    ZKMapNaviSearchObject* zkMapNaviSearchObj_ = nullptr;
    std::shared_ptr<ZKMapPointAttrObject> gpsPointAttr_;
};
