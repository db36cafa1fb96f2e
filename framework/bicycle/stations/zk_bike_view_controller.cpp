// The station map: its frame, the shared map it borrows, the search that
// runs when the map rests and the warnings.
#include "framework/bicycle/stations/zk_bike_view_controller.h"

#include <algorithm>
#include <cmath>
#include <thread>

#include "framework/bicycle/stations/station_detail.h"
#include "framework/bicycle/stations/zk_bike_local_object.h"
#include "framework/bicycle/stations/zk_bike_server_object.h"
#include "framework/core/maps/zk_map_search_object.h"
#include "framework/core/maps/zk_map_view_object.h"
#include "framework/core/shared/framework_settings.h"
#include "framework/core/shared/framework_values.h"
#include "framework/core/shared/zk_inf_shared_object.h"
#include "framework/core/users/zk_old_user_info_object.h"
#include "framework/roads/navigation/zk_map_navi_search_object.h"
#include "platform/location/map_view_state.h"
#include "platform/runtime/run_loop.h"
#include "platform/runtime/timer.h"
#include "platform/ui/activity_indicator_view.h"
#include "platform/ui/application.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/map_view.h"
#include "platform/ui/navigation_controller.h"

ZKBikeViewController::ZKBikeViewController() = default;

// The timer's callback holds the screen weakly, so a late firing could not reach it; invalidating
// here just ends the timer with its owner.
ZKBikeViewController::~ZKBikeViewController() {
    stopObservingKeyboard();
    cancelSearchTimer();
}

std::shared_ptr<ZKBikeViewController> ZKBikeViewController::self() {
    // Works only while a shared_ptr owns the screen, so it cannot be called from the constructor
    // or the destructor.
    return std::dynamic_pointer_cast<ZKBikeViewController>(shared_from_this());
}

void ZKBikeViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    // While the bars are built the content starts at 64, the title's offset of 20 plus its height
    // of 44; the later 108 is where the map's frame begins.
    contentTop_ = 64;
    createNaviBar();
    createSearchBar();
    contentTop_ = 108;
    createZKMapSearchObjc();
}

void ZKBikeViewController::createNaviBar() {
    const double width = view()->bounds().width();
    view()->addSubview(ZKInfSharedObject::createNaviBarStatus());
    view()->addSubview(ZKInfSharedObject::createNaviBarTitle(kTitle, ui::Rect(0, 20, width, 44)));
    auto back = ZKInfSharedObject::createNaviBarBackBtn();
    back->setAccessibilityLabel("返回");
    // The screen's view holds the button and the button holds this handler, so a strong pointer in
    // it would keep the screen alive.
    std::weak_ptr<ZKBikeViewController> weak = self();
    back->addTarget(self(), [weak] {
        if (auto screen = weak.lock()) screen->backBtnAction();
    }, ui::ControlEvents::TouchUpInside);
    view()->addSubview(back);
}

// Runs at load and again at each appearance, because giveMapBack() clears the link to the shared
// search; the wrapper object itself is made once and reused.
void ZKBikeViewController::createZKMapSearchObjc() {
    if (!zkOldMapSearch_) zkOldMapSearch_ = ZKOldMapSearchObject::create();
    zkOldMapSearch_->setDelegate(std::weak_ptr<ZKOldMapSearchObjectDelegate>(self()));
    zkOldMapSearch_->initZKSearch(ZKMapSearchObject::sharedSearch()->zkMapSearch());
}

void ZKBikeViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    shown_ = true;
    // searchAroundBuild() refuses to run unless this flag and shown_ are both set, so each
    // appearance raises them before the map can report a region change.
    isUpdatePoint_ = true;
    createZKMapSearchObjc();
    createZKMapView();
    if (auto navigation = navigationController()) {
        navigation->setNavigationBarHidden(true, false);
        navigation->setToolbarHidden(true, false);
    }
    ui::Application::shared().setStatusBarStyle(ui::StatusBarStyle::LightContent);
    observeKeyboard();
    if (mapView_) {
        const ui::Rect bounds = view()->bounds();
        mapView_->setFrame(ui::Rect(0, contentTop_, bounds.width(), bounds.height() - contentTop_ + 20));
        mapView_->setCenterCoordinate(lastCenterCoord_, false);
    }
    // Each showing starts with the list closed and the history read afresh; a key that holds no
    // list counts as an empty history.
    bikeListType_ = kListNone;
    historyList_ = ZKBikeLocalObject::getHistoryBikeList().value_or(std::vector<ZKOldCollectPointAttr>{});
    createGpsButton();
    createDetailView();
    updateDetailViewFrame();
    updateTableViewListFrame();
}

void ZKBikeViewController::createZKMapView() {
    // The map is shared and borrowed for one showing: whatever is set on it here has to be undone
    // in giveMapBack(), or the next borrower inherits it.
    mapView_ = ZKMapViewObject::shared().zkMapView();
    if (!mapView_) return;
    const ui::Rect bounds = view()->bounds();
    // The map reaches 20 points past the bottom edge: in a view 568 high it starts at 108 and is
    // 480 high, ending at 588.
    mapView_->setFrame(ui::Rect(0, contentTop_, bounds.width(), bounds.height() - contentTop_ + 20));
    mapView_->setDelegate(std::weak_ptr<ui::MapViewDelegate>(self()));
    mapView_->setShowsUserLocation(true);
    view()->insertSubview(mapView_, 0);
    // Recorded before the move, so that a region callback measures against the new centre and not
    // the one from the previous showing.
    lastCenterCoord_ = initialCenter();
    mapView_->setCenterCoordinate(lastCenterCoord_, true);
    mapView_->setZoomLevel(16, ui::Point(mapView_->bounds().width() / 2, mapView_->bounds().height() / 2), true);
}

platform::Coordinate ZKBikeViewController::initialCenter() {
    platform::Value stored = ZKOldUserInfoObject::getUserGpsLocation();
    // The last location is consulted only when the GPS value is no object; a GPS object whose
    // position is not known leads straight to the city centre.
    if (!stored.isObject()) stored = ZKOldUserInfoObject::getUserLastLocation();
    if (stored.isObject()) {
        // Reset first, so that a member missing from the stored dictionary does not keep the
        // previous point's value.
        gpsPointAttr_ = ZKOldUserPoint();
        ZKInfSharedObject::dictionaryToEntity(stored, &gpsPointAttr_);
        if (const auto known = zk::bicycle::knownPosition(gpsPointAttr_)) return *known;
    }
    const zk::settings::CityCenter city = zk::settings::defaultCityCenter();
    return {city.lat, city.lon};
}

void ZKBikeViewController::viewWillDisappear(bool animated) {
    ui::ViewController::viewWillDisappear(animated);
    // Lowered first: a search already posted to the main loop and an answer still on its way both
    // test this flag before they touch the screen.
    shown_ = false;
    stopObservingKeyboard();
    bikeListType_ = kListNone;
    historyList_.clear();
    keyWordList_.clear();
    bikeList_.clear();
    if (tableView_) tableView_->removeFromSuperview();
    if (clearButton_) clearButton_->removeFromSuperview();
    if (detailView_) detailView_->removeFromSuperview();
    // A query still out is no longer this showing's.
    ++searchGeneration_;
    removeWaitView();
    giveMapBack();
}

void ZKBikeViewController::giveMapBack() {
    // Stopped before the map goes, so that no new search begins for a map the screen no longer
    // holds.
    cancelSearchTimer();
    if (mapView_) {
        mapView_->state()->removeAllAnnotations();
        mapView_->state()->removeAllOverlays();
        mapView_->setDelegate({});
        mapView_->removeFromSuperview();
        mapView_.reset();
    }
    // Only the link is cleared; the object stays for createZKMapSearchObjc() to attach again at
    // the next appearance.
    if (zkOldMapSearch_) zkOldMapSearch_->clearZKSearch();
    // The delegate is cleared only while it is still this screen, so one set since by another
    // owner survives. The cast picks the base subobject whose address the manager holds, as the
    // screen has several bases.
    if (zkMapNaviManager_ && zkMapNaviManager_->delegate().get() ==
                                 static_cast<platform::navigation::NaviManagerDelegate*>(this))
        zkMapNaviManager_->setDelegate({});
    zkMapNaviManager_.reset();
}

void ZKBikeViewController::createGpsButton() {
    // Built once with its handler and only added to the view again at later appearances.
    if (!gpsButton_) {
        gpsButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom);
        gpsButton_->setBackgroundColor(ui::Color::white());
        gpsButton_->setImage(ZKInfSharedObject::getImageFromBundle(0, std::string("ZKBike_gpsLoc"), 0),
                             ui::ControlState::Normal);
        gpsButton_->setImage(ZKInfSharedObject::getImageFromBundle(0, std::string("ZKBike_gpsLoc_pre"), 0),
                             ui::ControlState::Highlighted);
        gpsButton_->setAccessibilityLabel("定位");
        std::weak_ptr<ZKBikeViewController> weak = self();
        gpsButton_->addTarget(self(), [weak] {
            if (auto screen = weak.lock()) screen->parkGpsLocationBtnAction();
        }, ui::ControlEvents::TouchUpInside);
    }
    view()->addSubview(gpsButton_);
}

void ZKBikeViewController::parkGpsLocationBtnAction() {
    // initialCenter() reads the stored point again, so the map goes to the latest position
    // storeUserPosition() wrote. If that is farther than kMoveMetres from the last search, the
    // region change starts a new one.
    if (mapView_) mapView_->setCenterCoordinate(initialCenter(), true);
}

void ZKBikeViewController::mapViewDidUpdateUserLocationUpdating(platform::MapViewState&,
                                                                const platform::map::UserLocationAnnotation& user,
                                                                bool updatingLocation) {
    // Without the flag or a location nothing is written, so the last stored point stays available
    // to initialCenter().
    if (updatingLocation && user.location) storeUserPosition(*user.location);
}

void ZKBikeViewController::storeUserPosition(const platform::Location& location) {
    gpsPointAttr_.build = "当前位置";
    gpsPointAttr_.address = "";
    gpsPointAttr_.lat = zk::coordinateText(location.coordinate.latitude);
    gpsPointAttr_.lon = zk::coordinateText(location.coordinate.longitude);
    gpsPointAttr_.type = "0";
    const platform::Value point = ZKInfSharedObject::getObjectData(gpsPointAttr_);
    // Both stored points get the same value, so initialCenter() finds this position under either
    // one.
    ZKOldUserInfoObject::setUserGpsLocation(point);
    ZKOldUserInfoObject::setUserLastLocation(point);
}

// A new movement drops the pending search, so several quick drags lead to one search after the
// last of them.
void ZKBikeViewController::mapViewRegionWillChange(platform::MapViewState&, bool) { cancelSearchTimer(); }

void ZKBikeViewController::mapViewRegionDidChange(platform::MapViewState& state, bool) {
    // While this flag is set the distance test is skipped and a search starts even if the map has
    // not moved; searchAroundBuild() lowers it.
    if (!pushOrPopView_) {
        const platform::Coordinate centre = state.centerCoordinate();
        const float metres = ZKInfSharedObject::distanceFromPointX(
            static_cast<float>(centre.latitude), static_cast<float>(centre.longitude),
            static_cast<float>(lastCenterCoord_.latitude), static_cast<float>(lastCenterCoord_.longitude));
        // The distance is taken from the last searched centre, so small moves add up: of two moves
        // of 0.6 kMoveMetres in one direction, the first is ignored and the second, at 1.2,
        // searches.
        if (metres <= kMoveMetres) {
            // This also stops a search that searchAroundBuildThread() has already posted, since
            // searchAroundBuild() tests the flag when its turn comes.
            isUpdatePoint_ = false;
            return;
        }
        isUpdatePoint_ = true;
    }
    startSearchTimer();
}

void ZKBikeViewController::startSearchTimer() {
    // Relies on mapViewRegionWillChange() having dropped the previous timer; a second region
    // change reported without it starts nothing new.
    if (searchTimer_) return;
    std::weak_ptr<ZKBikeViewController> weak = self();
    searchTimer_ = platform::Timer::scheduled(kRestSeconds, false, [weak](platform::Timer&) {
        // A fired timer stays held until the next region change drops it.
        if (auto screen = weak.lock()) screen->searchAroundBuildThread();
    });
}

void ZKBikeViewController::cancelSearchTimer() {
    if (searchTimer_) searchTimer_->invalidate();
    searchTimer_.reset();
}

void ZKBikeViewController::searchAroundBuildThread() {
    createWaitView();
    // One pass of the loop later, as the search was always deferred.
    std::weak_ptr<ZKBikeViewController> weak = self();
    platform::RunLoop::main().post([weak] {
        if (auto screen = weak.lock()) screen->searchAroundBuild();
    });
}

void ZKBikeViewController::searchAroundBuild() {
    // Tested again because the screen may have been left, or the map moved back, since the timer
    // fired. The cover is already up by now, so this exit has to take it down.
    if (!shown_ || !mapView_ || !zkOldMapSearch_ || !isUpdatePoint_) {
        removeWaitView();
        return;
    }
    const platform::Coordinate centre = mapView_->centerCoordinate();
    if (!searchRequest_) searchRequest_ = std::make_shared<ZKOldMapSearchAttr>();
    searchRequest_->lat = static_cast<float>(centre.latitude);
    searchRequest_->lon = static_cast<float>(centre.longitude);
    // This centre becomes the reference for the next distance test, and the two flags below are
    // used up with it.
    lastCenterCoord_ = centre;
    pushOrPopView_ = false;
    isUpdatePoint_ = false;
    createPointSearch(centre);
}

void ZKBikeViewController::createPointSearch(const platform::Coordinate&) {
    // The old stations and their pins go together before the query, so a failed or empty answer
    // leaves neither behind.
    bikeList_.clear();
    updateDetailViewFrame();
    if (mapView_) mapView_->state()->removeAllAnnotations();
    // The query may take the layer's whole 15 s: off the main loop, the
    // cover staying until its answer.
    const std::uint64_t generation = ++searchGeneration_;
    // Copied out because the worker runs beside the main loop, where a later search overwrites
    // searchRequest_.
    const float lat = searchRequest_->lat;
    const float lon = searchRequest_->lon;
    std::weak_ptr<ZKBikeViewController> weak = self();
    std::thread([weak, generation, lat, lon] {
        auto stations = ZKBikeServerObject::getBikeListBycoord(lat, lon);
        // The worker never locks the weak pointer itself; the screen is reached only on the main
        // loop, and a screen gone by then simply drops the answer.
        platform::RunLoop::main().post([weak, generation, stations = std::move(stations)]() mutable {
            if (auto screen = weak.lock()) screen->stationsAnswered(generation, std::move(stations));
        });
    }).detach();
}

void ZKBikeViewController::stationsAnswered(std::uint64_t generation,
                                            std::optional<std::vector<ZKBikePointAttr>> stations) {
    // If search 5 starts while 4 is out, the answer to 4 ends here without removing the cover,
    // which now belongs to 5.
    if (generation != searchGeneration_ || !shown_) return;
    removeWaitView();
    if (!stations) {
        createWarnInfo(kQueryFailed, kWarningSeconds);
        return;
    }
    // An empty list is a successful answer with no station in range, so it gets its own warning
    // apart from the failure above.
    if (stations->empty()) {
        createWarnInfo(kNoStations, kWarningSeconds);
        return;
    }
    bikeList_ = std::move(*stations);
    createAnnationView(bikeList_);
    updateDetailViewFrame();
}

void ZKBikeViewController::createWaitView() {
    const ui::Rect bounds = view()->bounds();
    if (!waitView_) {
        // The cover leaves the top 64 points, the title bar, free. In a 320 by 568 view it is 504
        // high and the spinner sits at 138, 230.
        waitView_ = std::make_shared<ui::View>(ui::Rect(0, 64, bounds.width(), bounds.height() - 64));
        waitView_->setBackgroundColor(ui::Color::black().withAlpha(0.3));
        waitSpinner_ = std::make_shared<ui::ActivityIndicatorView>(ui::ActivityIndicatorViewStyle::WhiteLarge);
        const ui::Rect cover = waitView_->bounds();
        waitSpinner_->setFrame(ui::Rect((cover.width() - 44) / 2, (cover.height() - 44) / 2, 44, 44));
        waitView_->addSubview(waitSpinner_);
        auto text = std::make_shared<ui::Label>(ui::Rect(0, cover.height() / 2 + 22, cover.width(), 21));
        text->setTextColor(ui::Color::white());
        text->setFont(ui::Font::systemFont(16));
        text->setTextAlignment(ui::TextAlignment::Center);
        waitView_->addSubview(text);
    }
    waitSpinner_->startAnimating();
    view()->addSubview(waitView_);
}

void ZKBikeViewController::removeWaitView() {
    // Called from paths where no search may have run yet. The spinner is made together with the
    // cover, so this one test guards both.
    if (!waitView_) return;
    waitSpinner_->stopAnimating();
    waitView_->removeFromSuperview();
}

bool ZKBikeViewController::isWaiting() const { return waitView_ && waitView_->superview(); }

void ZKBikeViewController::createWarnInfo(const std::string& text, double duration) {
    const ui::Rect bounds = view()->bounds();
    auto warning = std::make_shared<ui::Label>();
    warning->setText(text);
    warning->setFont(ui::Font::systemFont(20));
    warning->setNumberOfLines(0);
    warning->setLineBreakMode(ui::LineBreakMode::CharWrap);
    const ui::Size fitted = warning->sizeThatFits(ui::Size(bounds.width(), bounds.height()));
    // Rounded up so that a fraction of a point does not force an extra wrap, then capped to the
    // view.
    const double width = std::min(std::ceil(fitted.width), bounds.width());
    const double height = std::min(std::ceil(fitted.height), bounds.height());
    // Centred, with its lower edge 49 points above the bottom: a warning 24 high in a view of 568
    // starts at 495.
    warning->setFrame(ui::Rect((bounds.width() - width) / 2, bounds.height() - 49 - height, width, height));
    warning->setBackgroundColor(ui::Color::gray());
    warning->setTextColor(ui::Color::white());
    warning->setTextAlignment(ui::TextAlignment::Center);
    warning->layer().setCornerRadius(5);
    warning->setClipsToBounds(true);
    view()->addSubview(warning);
    warnings_.push_back(warning);
    // The toolkit applies a fade's end at once, so the warning stays opaque
    // for its time and then goes, each on its own.
    std::weak_ptr<ZKBikeViewController> weak = self();
    // The label is held strongly and the screen weakly, so the warning is removed on time without
    // keeping the screen alive; several warnings may overlap, each with its own delay.
    platform::RunLoop::main().postAfter(duration, [weak, warning] {
        warning->removeFromSuperview();
        if (auto screen = weak.lock()) std::erase(screen->warnings_, warning);
    });
}

std::vector<std::string> ZKBikeViewController::warnings() const {
    std::vector<std::string> texts;
    // A label taken off the view by other means is not reported, even while its delay is still
    // running.
    for (const auto& warning : warnings_)
        if (warning->superview()) texts.push_back(warning->text());
    return texts;
}

void ZKBikeViewController::backBtnAction() {
    // With a list open, back closes just the list; leaving the screen takes a press with no list
    // open.
    if (bikeListType_ != kListNone) {
        closeList();
        return;
    }
    leave();
}

void ZKBikeViewController::leave() {
    // A screen outside a navigation stack has nothing to pop, so it is dismissed instead.
    if (auto navigation = navigationController()) navigation->popViewController(true);
    else dismissViewController(true);
}
