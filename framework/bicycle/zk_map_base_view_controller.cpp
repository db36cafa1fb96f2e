/*
 * Borrows the shared map and the two search wrappers while the screen is showing and lets go of
 * them as it leaves. On appearing, the screen becomes their delegate and turns on the user's
 * position; the first usable fix is stored, centred on and sent for reverse geocoding, whose
 * answer supplies the city code. A calculated route arrives through the navigation delegate, is
 * turned into a status for each line and then drawn through the overlay renderer callback. The map
 * is given back in viewWillDisappear, the wrappers only in viewDidDisappear.
 */
#include "framework/bicycle/zk_map_base_view_controller.h"

#include "framework/core/city/zk_city_local_object.h"
#include "framework/core/maps/common_utility.h"
#include "framework/core/maps/zk_map_view_object.h"
#include "platform/location/map_view_state.h"
#include "platform/log/log.h"
#include "platform/ui/map/overlay_renderer.h"
#include "platform/ui/map_view.h"

// Values outside 1 to 4, including 0 and negatives, share the default picture, so the result is
// never null.
const char* ZKMapBaseViewController::textureNameForStatus(long long status) {
    switch (status) {
    case 1: return "changtong";
    case 2: return "huanman";
    case 3: return "yongdu";
    case 4: return "duse";
    default: return "weizhi";
    }
}

// Works only while a shared_ptr owns the screen, so it must not be called from a constructor or
// destructor.
std::shared_ptr<ZKMapBaseViewController> ZKMapBaseViewController::self() {
    return std::dynamic_pointer_cast<ZKMapBaseViewController>(shared_from_this());
}

void ZKMapBaseViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    auto me = self();
    zkMapSearchObject_ = ZKMapSearchObject::sharedSearch();
    zkMapSearchObject_->setDelegate(std::weak_ptr<ZKMapSearchObjectDelegate>(me));
    // A plain pointer to a shared object this screen does not own; viewDidDisappear sets it back
    // to null.
    zkMapNaviSearchObj_ = &ZKMapNaviSearchObject::shared();
    zkMapNaviSearchObj_->setDelegate(std::weak_ptr<ZKMapNaviSearchObjectDelegate>(me));
    // Comes last because it starts locating, and the fix is sent on through zkMapSearchObject_,
    // which has to be set by then.
    createMapView();
}

void ZKMapBaseViewController::viewWillDisappear(bool animated) {
    ui::ViewController::viewWillDisappear(animated);
    if (mapView_) {
        // Pins and overlays must go before clearContentView, which drops the pointer to the map
        // they sit on.
        mapView_->state()->removeAllAnnotations();
        mapView_->state()->removeAllOverlays();
    }
    clearContentView();
}

void ZKMapBaseViewController::viewDidDisappear(bool animated) {
    ui::ViewController::viewDidDisappear(animated);
    // Only where this screen is still the delegate: the next screen may have
    // taken the wrappers already.
    const auto* asSearch = static_cast<const ZKMapSearchObjectDelegate*>(this);
    if (zkMapSearchObject_ && zkMapSearchObject_->delegate().get() == asSearch) zkMapSearchObject_->setDelegate({});
    const auto* asNavi = static_cast<const ZKMapNaviSearchObjectDelegate*>(this);
    if (zkMapNaviSearchObj_ && zkMapNaviSearchObj_->delegate().get() == asNavi) zkMapNaviSearchObj_->setDelegate({});
    zkMapNaviSearchObj_ = nullptr;
    zkMapSearchObject_.reset();
}

void ZKMapBaseViewController::createMapView() {
    mapView_ = ZKMapViewObject::shared().zkMapView();
    if (!mapView_) return;
    auto* state = mapView_->state().get();
    mapView_->setShowsUserLocation(true);
    state->setShowTraffic(false);
    mapView_->setZoomLevel(kZoomLevel);
    state->setShowsScale(false);
    state->setShowsCompass(false);
    mapView_->setDelegate(std::weak_ptr<ui::MapViewDelegate>(self()));
    view()->addSubview(mapView_);
    const ui::Rect bounds = view()->bounds();
    updateMapViewFrame(ui::Rect(0, 0, bounds.width(), bounds.height() + 20));
}

void ZKMapBaseViewController::updateMapViewFrame(const ui::Rect& frame) {
    if (mapView_) mapView_->setFrame(frame);
}

void ZKMapBaseViewController::clearContentView() {
    if (!mapView_) return;
    mapView_->removeFromSuperview();
    // The shared map lives on after this screen, so the delegate is cleared before the pointer is
    // dropped. A second call finds no map and returns.
    mapView_->setDelegate({});
    mapView_.reset();
}

void ZKMapBaseViewController::mapViewDidUpdateUserLocationUpdating(platform::MapViewState&,
                                                                   const platform::map::UserLocationAnnotation& user,
                                                                   bool updatingLocation) {
    if (!updatingLocation || !user.location) return;
    // Float keeps about seven significant digits: near longitude 120 neighbouring values lie about
    // 0.0000076 degrees apart, less than a metre.
    locatedOnce(static_cast<float>(user.location->coordinate.latitude),
                static_cast<float>(user.location->coordinate.longitude));
}

void ZKMapBaseViewController::locatedOnce(float lat, float lon) {
    if (mapView_) {
        // Locating ends with the first fix.
        mapView_->setShowsUserLocation(false);
        mapView_->setCenterCoordinate({lat, lon}, false);
    }
    auto point = std::make_shared<ZKMapPointAttrObject>();
    point->lat = lat;
    point->lon = lon;
    point->name = "当前位置";
    point->pointType = 0;
    ZKCityLocalObject::setGPSLocation(point);
    ZKCityLocalObject::setLastLocation(point);
    auto request = std::make_shared<ZKMapReGeocodeObject>();
    request->centerLat = lat;
    request->centerLon = lon;
    request->radius = kReGeocodeRadius;
    // The answer comes back in ZKMapSearchObject_regeoAddress, which stores the city code.
    if (zkMapSearchObject_) zkMapSearchObject_->searchReGeocode(request);
}

std::shared_ptr<ui::OverlayRenderer> ZKMapBaseViewController::mapViewRendererForOverlay(
    ui::MapView&, const std::shared_ptr<platform::map::Overlay>& overlay) {
    auto line = std::dynamic_pointer_cast<platform::map::Polyline>(overlay);
    // Draws nothing for overlays that are not polylines, or before a first route has arrived.
    if (!line || !array_trafficLines_ || !dict_trafficStates_) return nullptr;
    auto renderer = std::make_shared<ui::PolylineRenderer>(line);
    // A line without a known status still gets a renderer and the route width, only no texture.
    if (const auto found = lineStatus_.find(line.get()); found != lineStatus_.end())
        renderer->setStrokeImage(ui::Image::named(textureNameForStatus(found->second)));
    renderer->setLineWidth(kRouteLineWidth);
    return renderer;
}

void ZKMapBaseViewController::ZKMapSearchObject_regeoAddress(const ZKMapAddressObject& address) {
    ZKCityLocalObject::setLastCityCode(address.cityCode);
    platform::logInfo(address.province + "," + address.cityName + "=" + address.cityCode + "," + address.areaName +
                      "=" + address.areaCode + "," + address.buildName);
}

void ZKMapBaseViewController::ZKMapSearchObject_poiAround(const std::vector<ZKMapPOIObject>& pois) {
    for (const auto& poi : pois)
        platform::logInfo(poi.province + "," + poi.cityName + "," + poi.areaName + "," + poi.type + "," + poi.address +
                          "," + poi.name);
}

void ZKMapBaseViewController::ZKMapNaviSearchObject_naviRouteSuccess(const ZKMapNaviRouteResult& result) {
    // Stored before the check for a map, so trafficLines and trafficStates give the latest route
    // even while no map is held.
    array_trafficLines_ = result.trafficLines;
    dict_trafficStates_ = result.trafficStates;
    const auto wholeRoute = result.polylines;
    // The keys in the dictionary's order; the first that passes names a
    // line's texture.
    lineStatus_.clear();
    const auto& lines = *array_trafficLines_;
    for (const auto& [index, status] : *dict_trafficStates_) {
        // The sign is tested before the cast to unsigned. With three lines, the keys -1 and 3 are
        // both skipped, as is an index whose line is null.
        if (index < 0 || static_cast<std::size_t>(index) >= lines.size() || !lines[static_cast<std::size_t>(index)])
            continue;
        // emplace leaves an existing entry alone: if keys 0 and 1 lead to the same line with
        // statuses 1 and 3, it keeps 1. The raw pointers stay valid because array_trafficLines_
        // owns the lines.
        lineStatus_.emplace(lines[static_cast<std::size_t>(index)].get(), status);
    }
    if (!mapView_) return;
    auto* state = mapView_->state().get();
    // By now lineStatus_ is complete, as the renderer callback for the lines added next looks
    // their status up there.
    state->removeAllOverlays();
    state->addOverlays(CommonUtility::Overlays(lines.begin(), lines.end()), platform::map::OverlayLevel::AboveRoads);
    state->setVisibleMapRect(CommonUtility::mapRectForOverlays(CommonUtility::Overlays(wholeRoute.begin(), wholeRoute.end())));
    // Half a level out from the exact fit shows about 1.4 times the width, leaving a margin around
    // the route.
    mapView_->setZoomLevel(mapView_->zoomLevel() - 0.5);
}

void ZKMapBaseViewController::ZKMapNaviSearchObject_error(const std::string& text) { platform::logInfo(text); }

void ZKMapBaseViewController::ZKMapNaviSearchObject_didCloseNaviView() {
    // The navigation view handed the map back; no second locate.
    createMapView();
    // createMapView has just switched the user's position on, so it is switched off again here;
    // there may still be no map.
    if (mapView_) mapView_->setShowsUserLocation(false);
}
