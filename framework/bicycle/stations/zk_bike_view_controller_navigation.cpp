// The walk to the chosen station: the route, the navigation view over the
// shared map, the spoken prompts and the way back.
#include "framework/bicycle/stations/station_detail.h"
#include "framework/bicycle/stations/zk_bike_view_controller.h"
#include "framework/core/log/zk_speech_object.h"
#include "framework/core/maps/zk_map_view_object.h"
#include "framework/core/shared/framework_values.h"
#include "framework/roads/navigation/zk_map_navi_search_object.h"
#include "platform/device/device_info.h"
#include "platform/location/map_view_state.h"
#include "platform/speech/speech_synthesizer.h"
#include "platform/ui/button.h"
#include "platform/ui/map_view.h"
#include "platform/ui/navigation_controller.h"

// A walk starts from the panel's button and then runs through callbacks. startBikeNavi asks the
// shared navigation manager for a route, a successful answer builds and presents the navigation
// view, and guidance begins once that view is up. Prompts and arrival texts all pass through
// speak, which needs the synthesizer fetched on success. The close button ends guidance, releases
// the view and synthesizer, takes the shared map back and pops the screen. selectBikeAttr_ must be
// set beforehand, as a tap without a chosen station does nothing.
void ZKBikeViewController::bikeNaviBtnAction() { startBikeNavi(); }

void ZKBikeViewController::startBikeNavi() {
    if (!selectBikeAttr_) return;
    zkMapNaviManager_ = ZKMapNaviSearchObject::shared().zkNaviManager();
    if (!zkMapNaviManager_) return;
    // The delegate is set before the route is requested, so the answer, success or failure, comes
    // back to this screen.
    zkMapNaviManager_->setDelegate(std::weak_ptr<platform::navigation::NaviManagerDelegate>(self()));
    if (mapView_) mapView_->setShowsUserLocation(true);
    // Without a known position there is nothing to walk from.
    const auto start = zk::bicycle::knownPosition(gpsPointAttr_);
    const platform::Coordinate end{zk::coordinateFromText(selectBikeAttr_->lat),
                                   zk::coordinateFromText(selectBikeAttr_->lon)};
    // The test short-circuits, so start is never dereferenced when the position is unknown. A
    // missing start and a refused request give the same warning at once; a calculation that fails
    // later reports through naviManagerOnCalculateRouteFailure.
    if (!start || !zkMapNaviManager_->calculateWalkRoute({*start}, {end})) createWarnInfo(kRouteFailed, kWarningSeconds);
}

void ZKBikeViewController::naviManagerOnCalculateRouteFailure(platform::navigation::NaviManager&,
                                                              const platform::navigation::NaviError&) {
    createWarnInfo(kRouteFailed, kWarningSeconds);
}

void ZKBikeViewController::naviManagerOnCalculateRouteSuccess(platform::navigation::NaviManager& manager) {
    if (mapView_) mapView_->setShowsUserLocation(true);
    // An existing navigation view is kept, so a further success while one is held does not build a
    // second over the same map.
    if (!zkMapNaviView_ && mapView_)
        zkMapNaviView_ = std::make_shared<platform::navigation::NaviViewController>(
            mapView_, std::weak_ptr<platform::navigation::NaviViewControllerDelegate>(self()));
    if (!zkMapNaviView_) return;
    speechSynthesizer_ = ZKSpeechObject::initZKSpeech();
    // Emptying the list makes updateDetailViewFrame treat the panel as hidden and lower the GPS
    // button. The destination survives, because selectBikeAttr_ holds its own copy of the station.
    bikeList_.clear();
    updateDetailViewFrame();
    if (detailView_) detailView_->removeFromSuperview();
    zkMapNaviView_->setShowMode(platform::navigation::NaviShowMode::CarPositionLocked);
    manager.presentNaviViewController(zkMapNaviView_, false);
}

// Guidance waits for this callback rather than starting right after presentNaviViewController, so
// it begins with the view already presented.
void ZKBikeViewController::naviManagerDidPresentNaviViewController(platform::navigation::NaviManager& manager,
                                                                  platform::navigation::NaviViewController&) {
    manager.startGPSNavi();
}

// Without a synthesizer, which is the case before a route succeeds and after the walk is closed,
// the text is silently dropped.
void ZKBikeViewController::speak(const std::string& text, bool stopFirst) {
    if (!speechSynthesizer_) return;
    // The synthesizer speaks in order; stopping drops what waits, so a
    // closing text is never overtaken by a prompt still queued.
    if (stopFirst) speechSynthesizer_->stopSpeaking();
    speechSynthesizer_->startSpeaking(text);
}

void ZKBikeViewController::naviManagerPlayNaviSound(platform::navigation::NaviManager&, const std::string& text,
                                                    platform::navigation::PromptKind) {
    speak(text, false);
}

void ZKBikeViewController::naviManagerOnArrivedDestination(platform::navigation::NaviManager&) {
    speak(kArrivalText, true);
}

void ZKBikeViewController::naviManagerDidEndEmulatorNavi(platform::navigation::NaviManager&) {
    speak(kArrivalText, true);
}

void ZKBikeViewController::naviViewControllerCloseButtonClicked(platform::navigation::NaviViewController&) {
    // The closing text must be spoken first, because speechSynthesizer_ is reset further down and
    // speak would then do nothing.
    speak(kCloseText, true);
    // Through landscape back to portrait, which brings the interface upright.
    platform::DeviceInfo::current().setOrientation(platform::DeviceOrientation::LandscapeLeft);
    platform::DeviceInfo::current().setOrientation(platform::DeviceOrientation::Portrait);
    if (zkMapNaviManager_) {
        zkMapNaviManager_->stopNavi();
        zkMapNaviManager_->dismissNaviViewController(false);
    }
    // Both delegates are cleared before the references are dropped, so neither object can call
    // back into this screen if something else still holds it.
    if (zkMapNaviView_) zkMapNaviView_->setDelegate({});
    zkMapNaviView_.reset();
    if (speechSynthesizer_) speechSynthesizer_->setDelegate({});
    speechSynthesizer_.reset();
    reInitMapView();
    createGpsButton();
    if (auto navigation = navigationController()) navigation->popViewController(true);
}

void ZKBikeViewController::reInitMapView() {
    mapView_ = ZKMapViewObject::shared().zkMapView();
    if (!mapView_) return;
    const ui::Rect bounds = view()->bounds();
    // The map starts below the top bar and runs 20 points past the bottom edge. With contentTop_
    // at 64 and a view 667 high, its height is 623 and its lower edge lies at 687.
    mapView_->setFrame(ui::Rect(0, contentTop_, bounds.width(), bounds.height() - contentTop_ + 20));
    mapView_->setShowsUserLocation(true);
    mapView_->state()->setShowsCompass(false);
    mapView_->setDelegate(std::weak_ptr<ui::MapViewDelegate>(self()));
    mapView_->setCenterCoordinate(initialCenter(), false);
    mapView_->setZoomLevel(16.5, true);
    // Index 0 puts the map beneath the screen's other views, so it does not cover them.
    view()->insertSubview(mapView_, 0);
    // This adds back the panel that was removed when the route succeeded. As bikeList_ was emptied
    // then, the frame update leaves it below the bottom edge until stations are found again.
    createDetailView();
    updateDetailViewFrame();
}
