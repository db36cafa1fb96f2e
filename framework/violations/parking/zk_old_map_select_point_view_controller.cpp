/*
 * Turns the movement of a shared map view into delayed searches around the map's centre. Appearing
 * takes the map and centres it; disappearing clears it, lets it go and stops the timer. Region
 * reports stop or start a one-shot timer, whose step opens the wait layer and posts the work that
 * fills the request and calls createPointSearch. Between these callbacks lastCenterCoord_,
 * isUpdatePoint_ and pushOrPopView_ carry the decision whether to search. User location reports
 * take another path, through gpsPointAttr_ into the stored positions that later centring reads.
 */
#include "framework/violations/parking/zk_old_map_select_point_view_controller.h"

#include "framework/core/city/zk_old_country_local_object.h"
#include "framework/core/maps/zk_map_search_object.h"
#include "framework/core/maps/zk_map_view_object.h"
#include "framework/core/shared/framework_settings.h"
#include "framework/core/shared/framework_values.h"
#include "framework/core/shared/zk_inf_shared_object.h"
#include "framework/core/users/zk_old_user_info_object.h"
#include "platform/runtime/run_loop.h"
#include "platform/runtime/timer.h"
#include "platform/ui/activity_indicator_view.h"
#include "platform/ui/label.h"
#include "platform/ui/layer_animation.h"
#include "platform/ui/map_view.h"

namespace {

constexpr double kMapTop = 108;
constexpr double kWaitTop = 64;
constexpr double kWarningBottomGap = 49;
constexpr double kWarningFont = 20;
constexpr const char* kFadeKey = "warningFade";

}  // namespace

ZKOldMapSelectPointViewController::ZKOldMapSelectPointViewController() = default;

ZKOldMapSelectPointViewController::~ZKOldMapSelectPointViewController() {
    if (searchTimer_) searchTimer_->invalidate();
}

void ZKOldMapSelectPointViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    createZKMapSearchObjc();
}

void ZKOldMapSelectPointViewController::createZKMapSearchObjc() {
    if (zkMapSearchObj_) return;
    zkMapSearchObj_ = ZKOldMapSearchObject::create();
    zkMapSearchObj_->setDelegate(selfAs<ZKOldMapSearchObjectDelegate>());
    // The underlying search is borrowed from the shared ZKMapSearchObject; the delegate is already
    // in place when it is handed over.
    zkMapSearchObj_->initZKSearch(ZKMapSearchObject::sharedSearch()->zkMapSearch());
}

void ZKOldMapSelectPointViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    createZKMapView();
    // Set after createZKMapView, because a region report during its centring could clear the flag
    // again.
    isUpdatePoint_ = true;
}

void ZKOldMapSelectPointViewController::viewWillDisappear(bool animated) {
    ui::ViewController::viewWillDisappear(animated);
    if (zkMapView_) {
        // The map view is shared, so pins and delegate come off before the reference is dropped;
        // otherwise they would stay on it for whoever shows it next.
        zkMapView_->removeFromSuperview();
        zkMapView_->state()->removeAllAnnotations();
        zkMapView_->setDelegate({});
        zkMapView_.reset();
    }
    // This covers a step that has not been posted yet; one already posted finds zkMapView_ null
    // and returns.
    stopSearchTimer();
    closeWaitActivity();
}

void ZKOldMapSelectPointViewController::createZKMapView() {
    zkMapView_ = ZKMapViewObject::shared().zkMapView();
    if (!zkMapView_) return;
    const ui::Rect bounds = view()->bounds();
    // The extra 20 takes the map past the view's bottom edge: with a height of 568 it is 480 high
    // and ends at 588.
    zkMapView_->setFrame(ui::Rect(0, kMapTop, bounds.width(), bounds.height() - kMapTop + 20));
    zkMapView_->setDelegate(selfAs<ui::MapViewDelegate>());
    zkMapView_->setShowsUserLocation(true);
    view()->addSubview(zkMapView_);
    if (!gpsPointAttr_) gpsPointAttr_ = std::make_shared<ZKOldUserPoint>();
    // The city centre can come from either call: from storedCentre when the stored point is
    // unusable, from value_or when nothing is stored.
    zkMapView_->setCenterCoordinate(storedCentre().value_or(cityCentre()), true);
    zkMapView_->setZoomLevel(kZoomOnAppearance, ui::Point{bounds.width() / 2, bounds.height() / 2}, true);
}

platform::Coordinate ZKOldMapSelectPointViewController::cityCentre() {
    const auto centre = zk::settings::defaultCityCenter();
    return {centre.lat, centre.lon};
}

std::optional<platform::Coordinate> ZKOldMapSelectPointViewController::storedCentre() {
    platform::Value stored = ZKOldUserInfoObject::getUserGpsLocation();
    // The last location counts only when the current one is no dictionary; a current one with
    // unusable coordinates does not fall back to it.
    if (!stored.isObject()) stored = ZKOldUserInfoObject::getUserLastLocation();
    if (!stored.isObject()) return std::nullopt;
    if (!gpsPointAttr_) gpsPointAttr_ = std::make_shared<ZKOldUserPoint>();
    // Copied before it is checked, because knowsPosition judges gpsPointAttr_ and not the
    // dictionary.
    ZKInfSharedObject::dictionaryToEntity(stored, gpsPointAttr_.get());
    if (!knowsPosition()) return cityCentre();
    return platform::Coordinate{zk::coordinateFromText(gpsPointAttr_->lat.value_or("")),
                                zk::coordinateFromText(gpsPointAttr_->lon.value_or(""))};
}

bool ZKOldMapSelectPointViewController::knowsPosition() const {
    // 30.2 with 120.1 passes, 30.2 with 0.5 does not, and neither does a pair with a negative
    // value.
    return gpsPointAttr_ && zk::coordinateFromText(gpsPointAttr_->lat.value_or("")) > 1 &&
           zk::coordinateFromText(gpsPointAttr_->lon.value_or("")) > 1;
}

const std::shared_ptr<ZKOldMapSearchAttr>& ZKOldMapSelectPointViewController::searchAttr() {
    // One request object serves successive searches, so a field that a caller does not set keeps
    // its earlier value.
    if (!zkSearchAttr_) zkSearchAttr_ = std::make_shared<ZKOldMapSearchAttr>();
    return zkSearchAttr_;
}

void ZKOldMapSelectPointViewController::gpsLocationBtnAction() {
    if (!gpsPointAttr_) gpsPointAttr_ = std::make_shared<ZKOldUserPoint>();
    const auto centre = storedCentre().value_or(cityCentre());
    if (zkMapView_) zkMapView_->setCenterCoordinate(centre, true);
}

void ZKOldMapSelectPointViewController::mapViewDidUpdateUserLocation(platform::MapViewState&,
                                                                     const platform::Location& location) {
    if (!gpsPointAttr_) gpsPointAttr_ = std::make_shared<ZKOldUserPoint>();
    gpsPointAttr_->build = kPositionName;
    gpsPointAttr_->address = std::string();
    gpsPointAttr_->lat = zk::coordinateText(location.coordinate.latitude);
    gpsPointAttr_->lon = zk::coordinateText(location.coordinate.longitude);
    gpsPointAttr_->type = "0";
    const platform::Value point = ZKInfSharedObject::getObjectData(*gpsPointAttr_);
    // The point is stored as current and as last position, so storedCentre still finds it when no
    // current one is stored.
    ZKOldUserInfoObject::setUserGpsLocation(point);
    ZKOldUserInfoObject::setUserLastLocation(point);
}

// A new movement cancels the wait, so the delay runs from the latest rest of the map.
void ZKOldMapSelectPointViewController::mapViewRegionWillChange(platform::MapViewState&, bool) { stopSearchTimer(); }

void ZKOldMapSelectPointViewController::mapViewRegionDidChange(platform::MapViewState& state, bool) {
    // No distance is measured here, so the first rest after an opening starts the timer even where
    // the centre has not moved. isUpdatePoint_ stays as it is, true after an appearance.
    if (pushOrPopView_) return startSearchTimer();
    const platform::Coordinate centre = state.centerCoordinate();
    const float moved = ZKInfSharedObject::distanceFromPointX(
        static_cast<float>(centre.latitude), static_cast<float>(centre.longitude),
        static_cast<float>(lastCenterCoord_.latitude), static_cast<float>(lastCenterCoord_.longitude));
    // A rest this close also withdraws the permission to search. Before the first search
    // lastCenterCoord_ is 0, 0, so a centre such as 30, 120 lies far beyond the threshold.
    if (moved <= kMoveThreshold) {
        isUpdatePoint_ = false;
        return;
    }
    isUpdatePoint_ = true;
    startSearchTimer();
}

void ZKOldMapSelectPointViewController::startSearchTimer() {
    // A held timer, also one that has fired, keeps the place until the next
    // will-change report drops it.
    if (searchTimer_) return;
    // The screen owns the timer, so a callback that held the screen strongly would keep both
    // alive.
    std::weak_ptr<ZKOldMapSelectPointViewController> weak = selfAs<ZKOldMapSelectPointViewController>();
    searchTimer_ = platform::Timer::scheduled(kSearchDelay, false, [weak](platform::Timer&) {
        if (auto screen = weak.lock()) screen->searchAroundBuildThread();
    });
}

void ZKOldMapSelectPointViewController::stopSearchTimer() {
    if (!searchTimer_) return;
    searchTimer_->invalidate();
    // Without the reset startSearchTimer would see a held timer and never start another.
    searchTimer_.reset();
}

void ZKOldMapSelectPointViewController::searchAroundBuildThread() {
    openWaitActivity();
    std::weak_ptr<ZKOldMapSelectPointViewController> weak = selfAs<ZKOldMapSelectPointViewController>();
    // Posted rather than run here, which gives the main loop a turn in which the wait layer can
    // appear.
    platform::RunLoop::main().post([weak] {
        auto screen = weak.lock();
        // Gone meanwhile: the disappearance has closed the wait layer.
        if (!screen || !screen->zkMapView_) return;
        if (screen->zkMapSearchObj_ && screen->isUpdatePoint_) {
            const platform::Coordinate centre = screen->zkMapView_->centerCoordinate();
            const auto& request = screen->searchAttr();
            request->lat = static_cast<float>(centre.latitude);
            request->lon = static_cast<float>(centre.longitude);
            request->radius = kSearchRadius;
            request->cityName = ZKOldCountryLocalObject::getLastLocCityName();
            // Set anew for each search because the request is shared: the parking screen's text
            // search leaves its own keyWord in it.
            request->keyWord = std::string(kSearchKeyword);
            // The centre is recorded and both flags are cleared before the call, so a region
            // report during createPointSearch is already measured against this search.
            screen->lastCenterCoord_ = centre;
            screen->pushOrPopView_ = false;
            screen->isUpdatePoint_ = false;
            screen->createPointSearch(request);
        }
        // The layer closes once createPointSearch has returned, whatever it answered, and also
        // when no search was due.
        screen->closeWaitActivity();
    });
}

bool ZKOldMapSelectPointViewController::createPointSearch(const std::shared_ptr<ZKOldMapSearchAttr>&) { return true; }

void ZKOldMapSelectPointViewController::ZKOldMapSearchObject_didSearchFailInfo(const std::string&) {
    closeWaitActivity();
    // Type 1 is what ZKParkViewController sets on appearing; with another type a failure closes
    // the wait layer and shows nothing.
    if (pointType_ == 1) createWarnInfo(kNoParkingWarning, kWarningSeconds);
}

void ZKOldMapSelectPointViewController::createWarnInfo(const std::string& text, int seconds) {
    showWarningInfo(text);
    // The bubble shows at full opacity and fades over the whole time; each
    // bubble fades and goes on its own.
    std::shared_ptr<ui::Label> bubble = label_warning_;
    std::weak_ptr<ZKOldMapSelectPointViewController> weak = selfAs<ZKOldMapSelectPointViewController>();
    ui::LayerAnimation fade;
    fade.keyPath = "opacity";
    fade.fromValue = ui::Float{1};
    fade.toValue = ui::Float{0};
    fade.duration = seconds > 0 ? seconds : 0;
    // The callback shares ownership of its bubble, so the bubble can still be removed after a
    // newer one has replaced it in label_warning_.
    fade.didStop = [weak, bubble](const ui::LayerAnimation&, bool) {
        bubble->removeFromSuperview();
        auto screen = weak.lock();
        // If B appears while A is fading, label_warning_ already names B, and the end of A must
        // not clear it.
        if (screen && screen->label_warning_ == bubble) screen->label_warning_.reset();
    };
    ui::LayerAnimator::add(bubble, std::move(fade), kFadeKey);
}

void ZKOldMapSelectPointViewController::showWarningInfo(const std::string& text) {
    const ui::Rect bounds = view()->bounds();
    auto bubble = std::make_shared<ui::Label>();
    bubble->setFont(ui::Font::systemFont(kWarningFont));
    bubble->setNumberOfLines(0);
    bubble->setLineBreakMode(ui::LineBreakMode::CharWrap);
    bubble->setText(text);
    const ui::Size size = bubble->sizeThatFits(bounds.size);
    // Centred, with its lower edge 49 above the bottom: a text of 200 by 24 in a view of 320 by
    // 568 starts at 60, 495.
    bubble->setFrame(ui::Rect((bounds.width() - size.width) / 2, bounds.height() - kWarningBottomGap - size.height,
                              size.width, size.height));
    bubble->setBackgroundColor(ui::Color::gray());
    bubble->setTextColor(zk::colourFromHex("ffffff"));
    bubble->setTextAlignment(ui::TextAlignment::Center);
    bubble->layer().setCornerRadius(5);
    bubble->setClipsToBounds(true);
    bubble->setAlpha(1);
    view()->addSubview(bubble);
    label_warning_ = bubble;
}

void ZKOldMapSelectPointViewController::openWaitActivity() {
    // Built on first use and kept, so the layer's frame stays that of the view's bounds at that
    // moment.
    if (!grayBackView_) {
        const ui::Rect bounds = view()->bounds();
        grayBackView_ = std::make_shared<ui::View>(
            ui::Rect(0, kWaitTop, bounds.width(), bounds.height() - kWaitTop));
        grayBackView_->setBackgroundColor(ui::Color::black());
        grayBackView_->setAlpha(0.3);
        activityView_ = std::make_shared<ui::ActivityIndicatorView>(ui::ActivityIndicatorViewStyle::WhiteLarge);
        const ui::Rect layer = grayBackView_->bounds();
        activityView_->setFrame(ui::Rect((layer.width() - 44) / 2, (layer.height() - 44) / 2, 44, 44));
        grayBackView_->addSubview(activityView_);
    }
    if (!activityView_->isAnimating()) activityView_->startAnimating();
    // Added on each opening, since closeWaitActivity takes the layer out of the view but keeps the
    // object.
    view()->addSubview(grayBackView_);
}

void ZKOldMapSelectPointViewController::closeWaitActivity() {
    // The spinner's state doubles as the sign of an open layer, so closing twice, or before any
    // opening, does nothing.
    if (!activityView_ || !activityView_->isAnimating()) return;
    activityView_->stopAnimating();
    grayBackView_->removeFromSuperview();
}

bool ZKOldMapSelectPointViewController::isWaiting() const {
    return activityView_ && activityView_->isAnimating();
}
