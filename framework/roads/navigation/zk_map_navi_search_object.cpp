/*
 * Plans routes through a single navigation manager and turns the answer into either a summary for
 * the delegate or a live navigation. naviSearchDriveStraegy installs a numbered Listener and asks
 * for the route; success leads to routeCalculated, where the request's mode decides. For
 * navigation, startNavigation presents the view, the listener starts GPS once it is up, and
 * zkNaviArrivedDestination takes everything down again. Outcomes reach the caller through the
 * weakly held delegate.
 */
#include "framework/roads/navigation/zk_map_navi_search_object.h"

#include <atomic>
#include <cmath>

#include "framework/core/log/zk_speech_object.h"
#include "framework/core/zk_pub_shared_service.h"
#include "platform/mapsearch/search_api.h"
#include "platform/navigation/navi_manager.h"
#include "platform/navigation/navi_view_controller.h"
#include "platform/runtime/notification_center.h"
#include "platform/speech/speech_synthesizer.h"
#include "platform/store/user_defaults.h"

using platform::navigation::NaviError;
using platform::navigation::NaviManager;
using platform::navigation::NaviViewController;

namespace {
// Atomic, so the mode can be read while another thread starts a request.
std::atomic<std::uint64_t> g_naviModel{0};
constexpr const char* kRouteFailed = "导航路线规划失败";
}  // namespace

// The manager's and the navigation view's delegate for one route request.
// Only the latest request's listener acts; an earlier one stays silent.
class ZKMapNaviSearchObject::Listener : public platform::navigation::NaviManagerDelegate,
                                        public platform::navigation::NaviViewControllerDelegate {
public:
    // The mode is kept with the request, so an answer is handled by the mode it was asked with and
    // not by the global one.
    Listener(ZKMapNaviSearchObject& owner, std::uint64_t number, std::uint64_t mode)
        : owner_(owner), number_(number), mode_(mode) {}
    std::uint64_t mode() const { return mode_; }

    void naviManagerOnCalculateRouteSuccess(NaviManager&) override {
        if (latest()) owner_.routeCalculated(*this);
    }
    void naviManagerOnCalculateRouteFailure(NaviManager&, const NaviError&) override {
        if (latest()) owner_.error(kRouteFailed);
    }
    void naviManagerOnError(NaviManager&, const NaviError&) override {
        if (latest()) owner_.error("导航出错啦");
    }
    void naviManagerDidPresentNaviViewController(NaviManager& manager, NaviViewController&) override {
        if (!latest()) return;
        // GPS guidance waits until the view is presented. The detected mode set here goes back to
        // 0 in zkNaviArrivedDestination.
        manager.setDetectedMode(3);
        manager.startGPSNavi();
    }
    void naviManagerPlayNaviSound(NaviManager&, const std::string& text, platform::navigation::PromptKind) override {
        if (latest()) owner_.speak(text, false);
    }
    void naviManagerOnArrivedDestination(NaviManager&) override { arrived(); }
    void naviManagerDidEndEmulatorNavi(NaviManager&) override { arrived(); }
    void naviViewControllerCloseButtonClicked(NaviViewController&) override {
        if (!latest()) return;
        // The closing text is spoken first, then the navigation is taken down. The delegate
        // therefore hears of the arrival before the closing, because zkNaviArrivedDestination
        // makes its own report.
        owner_.speak(kCloseText, true);
        owner_.zkNaviArrivedDestination();
        owner_.report(&ZKMapNaviSearchObjectDelegate::ZKMapNaviSearchObject_didCloseNaviView);
    }

private:
    // The owner counts up with each new listener: once a second request makes the count 2,
    // listener 1 no longer matches and its callbacks do nothing.
    bool latest() const { return owner_.requests_ == number_; }
    void arrived() {
        if (!latest()) return;
        owner_.speak(kArrivalText, true);
        owner_.zkNaviArrivedDestination();
    }

    ZKMapNaviSearchObject& owner_;
    std::uint64_t number_;
    std::uint64_t mode_;
};

ZKMapNaviSearchObject& ZKMapNaviSearchObject::shared() {
    // A local static is initialised once even when threads race for it, so the manager has been
    // set up before a caller gets the reference.
    static ZKMapNaviSearchObject* const instance = [] {
        auto* made = new ZKMapNaviSearchObject();  // lives as long as the process
        made->initZKMapNaviManager();
        return made;
    }();
    return *instance;
}

void ZKMapNaviSearchObject::initZKMapNaviManager() {
    // Calling this again keeps the existing manager and its delegate.
    if (zkNaviManager_) return;
    // The navigation services plan through the map service, under its key.
    platform::mapsearch::SearchServices::setApiKey(ZKPubSharedService::getZKMapViewKey().value_or(""));
    zkNaviManager_ = NaviManager::create();
}

std::uint64_t ZKMapNaviSearchObject::zkNaviModel() { return g_naviModel.load(); }

bool ZKMapNaviSearchObject::naviSearchDriveStraegy(std::uint64_t strategy, std::shared_ptr<ui::MapView> mapView,
                                                   std::uint64_t naviModel, float startLat, float startLon,
                                                   float endLat, float endLon) {
    // "> 1" is false for a NaN too: no position, no route.
    const bool placed = startLat > 1 && startLon > 1 && endLat > 1 && endLon > 1;
    // A position of 0, 0 fails the test and is reported as a failed route, as is a latitude or
    // longitude of 1 degree or less.
    if (!placed || !mapView) {
        error(kRouteFailed);
        return false;
    }
    // Kept for later: startNavigation builds the navigation view around this map once the route is
    // there.
    naviMapView_ = std::move(mapView);
    if (!zkNaviManager_) return false;
    const std::vector<platform::Coordinate> starts{{startLat, startLon}};
    const std::vector<platform::Coordinate> ends{{endLat, endLon}};
    g_naviModel = naviModel;
    // This check and the choice below rely on the order of the modes: DriveNavigate lowest,
    // WalkNavigate highest, and the driving modes ending at DriveDisplay.
    if (naviModel < DriveNavigate || naviModel > WalkNavigate) return false;
    // A new request supersedes the pending one: its listener is the only one heard.
    listener_ = std::make_shared<Listener>(*this, ++requests_, naviModel);
    // The new listener is in place before the manager is asked, so even an immediate answer
    // reaches it.
    zkNaviManager_->setDelegate(listener_);
    const bool asked = naviModel <= DriveDisplay
                           ? zkNaviManager_->calculateDriveRoute(starts, ends, {}, static_cast<int>(strategy))
                           : zkNaviManager_->calculateWalkRoute(starts, ends);
    if (!asked) error(kRouteFailed);
    return false;
}

std::shared_ptr<platform::map::Polyline> ZKMapNaviSearchObject::drawLine(
    const std::vector<platform::Coordinate>* coordinates) {
    if (!coordinates) return nullptr;
    return platform::map::Polyline::withCoordinates(*coordinates);
}

// Runs on the manager's success callback. A success without a route is reported as an error, since
// both branches below need one.
void ZKMapNaviSearchObject::routeCalculated(const Listener& request) {
    const auto& route = zkNaviManager_ ? zkNaviManager_->naviRoute() : std::nullopt;
    if (!route) {
        error("导航路线规划成功，但是结果集为空");
        return;
    }
    switch (request.mode()) {
    case DriveDisplay:
    case WalkDisplay: {
        auto delegate = delegate_.lock();
        // The lines are for the delegate alone, so without one the traffic is not analysed.
        if (!delegate) return;
        traffic_ = zk::analyseTraffic(*route);
        ZKMapNaviRouteResult result;
        result.length = route->routeLength;
        result.time = route->routeTime;
        result.trafficLightCount = route->routeTrafficLightCount;
        result.trafficLines = traffic_.lines;
        // The key is the index of the matching entry in trafficLines: statuses 1, 2, 1 become 0 to
        // 1, 1 to 2 and 2 to 1.
        for (std::size_t n = 0; n < traffic_.statuses.size(); ++n)
            result.trafficStates[static_cast<int>(n)] = traffic_.statuses[n];
        // The whole route also goes out as one unbroken line, beside the ones cut by traffic.
        result.polylines.push_back(drawLine(&route->routeCoordinates));
        delegate->ZKMapNaviSearchObject_naviRouteSuccess(result);
        break;
    }
    case DriveNavigate:
    case WalkNavigate: startNavigation(); break;
    default: break;
    }
}

void ZKMapNaviSearchObject::startNavigation() {
    // Stays set while navigation runs; zkNaviArrivedDestination clears it.
    setMapNaviViewIsRotate(true);
    if (naviMapView_) {
        // A view left from an earlier start is reused but handed the new listener, because the old
        // one no longer responds.
        if (!naviViewController_) naviViewController_ = std::make_shared<NaviViewController>(naviMapView_, listener_);
        else naviViewController_->setDelegate(listener_);
    } else {
        error("导航启动失败，地图视图对象为空");
    }
    if (!naviViewController_) {
        error("导航启动失败，导航视图对象为空");
        return;
    }
    // Created at the first navigation and kept for later ones; until then speak does nothing.
    if (!speechSynthesizer_) speechSynthesizer_ = ZKSpeechObject::initZKSpeech();
    // A second registration would speak the background text twice, so the flag allows one until
    // zkNaviArrivedDestination removes it.
    if (!observing_) {
        auto& centre = platform::NotificationCenter::defaultCenter();
        centre.addObserver(this, kEnterBackNotification,
                           [this](const platform::Notification&) { speak(kBackgroundText, false); });
        // Coming back to the front says nothing.
        centre.addObserver(this, kEnterForeNotification, [](const platform::Notification&) {});
        observing_ = true;
    }
    naviViewController_->setShowMode(platform::navigation::NaviShowMode::CarPositionLocked);
    // Presenting leads to the listener's callback that starts GPS, so the speech and the observers
    // are made ready before it.
    zkNaviManager_->presentNaviViewController(naviViewController_, false);
}

// Undoes startNavigation: guidance stops before its view is dismissed, and then the observers and
// the view go. The report comes last, so a delegate that starts a new request from it finds the
// old state cleared.
void ZKMapNaviSearchObject::zkNaviArrivedDestination() {
    setMapNaviViewIsRotate(false);
    if (zkNaviManager_) {
        zkNaviManager_->stopNavi();
        zkNaviManager_->setDetectedMode(0);
        zkNaviManager_->dismissNaviViewController(true);
    }
    if (observing_) {
        platform::NotificationCenter::defaultCenter().removeObserver(this);
        observing_ = false;
    }
    clearNaviViewController();
    report(&ZKMapNaviSearchObjectDelegate::ZKMapNaviSearchObject_naviArraviedDestination);
}

void ZKMapNaviSearchObject::clearNaviViewController() {
    // Detached before the reference is dropped, since something else may still hold the view while
    // it is being dismissed.
    if (naviViewController_) naviViewController_->setDelegate({});
    naviViewController_.reset();
}

// Takes the delegate method as a pointer, so the check for a delegate that is gone stands in one
// place.
void ZKMapNaviSearchObject::report(void (ZKMapNaviSearchObjectDelegate::*call)()) {
    if (auto delegate = delegate_.lock()) ((*delegate).*call)();
}

void ZKMapNaviSearchObject::error(const std::string& text) {
    if (auto delegate = delegate_.lock()) delegate->ZKMapNaviSearchObject_error(text);
}

void ZKMapNaviSearchObject::speak(const std::string& text, bool stopFirst) {
    if (!speechSynthesizer_) return;
    // The synthesizer's queue keeps prompts in order; a closing text cuts
    // off what is being said, then speaks.
    if (stopFirst) speechSynthesizer_->stopSpeaking();
    speechSynthesizer_->startSpeaking(text);
}

void ZKMapNaviSearchObject::setMapNaviViewIsRotate(bool rotate) {
    // Kept in the user defaults, so the value outlasts the process if it ends during navigation.
    platform::UserDefaults::standard().setBool(kRotateKey, rotate);
}

bool ZKMapNaviSearchObject::getMapNaviViewIsRoatate() {
    return platform::UserDefaults::standard().boolForKey(kRotateKey);
}
