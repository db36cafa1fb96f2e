// The commute screen's content: its bar, the shared map, the direction
// rule, the settings panel and the point picker, the position, the GPS
// timer, the warning and the wait cover. The routes are in
// zk_old_dowork_view_controller_routes.cpp.
#include "framework/roads/commute/zk_old_dowork_view_controller.h"

#include <thread>

#include "framework/core/city/zk_old_country_local_object.h"
#include "framework/core/maps/zk_map_view_object.h"
#include "framework/core/shared/framework_settings.h"
#include "framework/core/shared/framework_values.h"
#include "framework/core/shared/zk_inf_shared_object.h"
#include "framework/core/shared/zk_old_shared_interface.h"
#include "framework/core/users/zk_favourite_point_uploads.h"
#include "framework/core/users/zk_old_user_info_object.h"
#include "framework/core/users/zk_old_user_server_object.h"
#include "framework/core/users/zk_user_local_object.h"
#include "framework/roads/commute/commute_routes.h"
#include "platform/device/device_info.h"
#include "platform/location/location_service.h"
#include "platform/location/map_view_state.h"
#include "platform/runtime/notification_center.h"
#include "platform/runtime/run_loop.h"
#include "platform/runtime/timer.h"
#include "platform/speech/speech_synthesizer.h"
#include "platform/store/user_defaults.h"
#include "platform/ui/activity_indicator_view.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/application.h"
#include "platform/ui/button.h"
#include "platform/ui/gesture_recognizer.h"
#include "platform/ui/label.h"
#include "platform/ui/map_view.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"

namespace {

// The first is a user defaults key, written whenever the screen is about to appear; the other
// three are notification names observed from viewDidLoad() on, and must equal the names they are
// posted under.
constexpr const char* kCurViewKey = "userCurView";
constexpr const char* kUpdateFirstView = "updateFirstView";
constexpr const char* kForeground = "applicationWillEnterForeGround";
constexpr const char* kBackground = "applicationDidEnterBackGround";

ui::Color hex(const char* text) { return zk::colourFromHex(text); }

bool locationUsable() {
    // Always or while in use: either lets the screen find the user.
    return platform::LocationDevice::servicesEnabled() &&
           platform::isAuthorized(platform::LocationDevice::authorization());
}

// A stored point's position when both its coordinates are above 1.
std::optional<platform::Coordinate> placed(const platform::Value& point) {
    // Both coordinates must pass: 39.9 and 116.4 give a position, 39.9 and 0.6 give none, and a
    // negative coordinate fails as well. The caller has to supply its own fallback.
    if (!point.isObject()) return std::nullopt;
    const float lat = zk::coordinateFromText(point["lat"].stringValue());
    const float lon = zk::coordinateFromText(point["lon"].stringValue());
    if (lat > 1 && lon > 1) return platform::Coordinate{lat, lon};
    return std::nullopt;
}

}  // namespace

ZKOldDoworkViewController::ZKOldDoworkViewController() { ZKOldSharedInterface::initFirstCity(); }

ZKOldDoworkViewController::~ZKOldDoworkViewController() {
    // The observers were registered under this pointer, so they have to go before the object does.
    // The timers are stopped here too, since closing the screen by itself does not end them.
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    if (doworkSetView_) doworkSetView_->setDelegate({});
    if (waitIndicator_) waitIndicator_->stopAnimating();
    if (doworkTimer_) doworkTimer_->invalidate();
    if (warningTimer_) warningTimer_->invalidate();
}

// Needs a shared_ptr that already owns the screen, so it can't be used in the constructor or the
// destructor.
std::shared_ptr<ZKOldDoworkViewController> ZKOldDoworkViewController::self() {
    return std::dynamic_pointer_cast<ZKOldDoworkViewController>(shared_from_this());
}

// The home and company points and their names are stored per city under this code. It is empty
// when there is no last located city.
std::string ZKOldDoworkViewController::cityCode() {
    return ZKOldCountryLocalObject::getLastLocCityCode().value_or("");
}

// Both points have to be there, since a commute route needs its two ends. Like cityCode() it uses
// no instance, so closures that hold only a weak reference can call it.
bool ZKOldDoworkViewController::pointsStored() {
    const std::string city = cityCode();
    return ZKOldUserInfoObject::getUserHomeAddressForUserAccount(city).isObject() &&
           ZKOldUserInfoObject::getUserCompanyAddressForUserAccount(city).isObject();
}

// isLogin_ is a copy refreshed in viewWillAppear() and loginSuccessNotify(), while the points are
// looked up anew at each call. The answer can therefore change in the middle of a visit, once a
// fetch has stored the points.
bool ZKOldDoworkViewController::routesShown() const { return isLogin_ && pointsStored(); }

// --- Life cycle ---

void ZKOldDoworkViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::white());
    // Scales and sizes come before createNaviBar(), which places its pieces with them.
    h_ = ZKOldSharedInterface::getScaleForViewWidth();
    v_ = ZKOldSharedInterface::getScaleForViewHeight();
    viewWidth_ = view()->bounds().width();
    viewHeight_ = view()->bounds().height();
    leftWidth_ = 16 * h_;
    selectStrategy_ = 2;
    // A starting value; checkCurNaviMode() chooses the real direction once both points are stored.
    doworkNaviMode_ = zk::car::kToHome;
    // The notification centre keeps these closures until the destructor removes them. A strong
    // reference in them would keep the screen alive, and the destructor would never run.
    std::weak_ptr<ZKOldDoworkViewController> weak = self();
    auto& centre = platform::NotificationCenter::defaultCenter();
    centre.addObserver(this, kUpdateFirstView, [weak](const platform::Notification&) {
        if (auto screen = weak.lock()) screen->loginSuccessNotify();
    });
    createNaviBar();
    centre.addObserver(this, kForeground, [weak](const platform::Notification&) {
        if (auto screen = weak.lock()) screen->softEnterForeground();
    });
    centre.addObserver(this, kBackground, [weak](const platform::Notification&) {
        if (auto screen = weak.lock()) screen->softEnterBackground();
    });
}

void ZKOldDoworkViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    if (auto navigation = navigationController()) {
        navigation->setNavigationBarHidden(true, false);
        navigation->setToolbarHidden(true, false);
    }
    ui::Application::shared().setStatusBarStyle(ui::StatusBarStyle::LightContent, false);
    platform::UserDefaults::standard().setString(kCurViewKey, "firstView");
    // Through landscape back to portrait, which brings the interface upright.
    platform::DeviceInfo::current().setOrientation(platform::DeviceOrientation::LandscapeLeft);
    platform::DeviceInfo::current().setOrientation(platform::DeviceOrientation::Portrait);
    // Read again at each appearance, before viewDidAppear() calls OpenContentView(), which decides
    // through routesShown() between the routes and the settings panel.
    isLogin_ = ZKUserLocalObject::getUserLoginState();
    // The map is taken again each time because viewWillDisappear() gives it up.
    createMapView();
}

void ZKOldDoworkViewController::viewDidAppear(bool animated) {
    ui::ViewController::viewDidAppear(animated);
    if (mapView_) mapView_->setDelegate(self());
    OpenContentView();
}

void ZKOldDoworkViewController::viewWillDisappear(bool animated) {
    ui::ViewController::viewWillDisappear(animated);
    // The map view is shared through ZKMapViewObject, so this screen's annotations and overlays
    // are cleared and its delegate is dropped before another user of the map gets it.
    if (mapView_) {
        mapView_->state()->removeAllAnnotations();
        mapView_->state()->removeAllOverlays();
        mapView_->removeFromSuperview();
        mapView_->setDelegate({});
    }
    speechSynthesizer_.reset();
    // The delegate is cleared before the reference is dropped, so a manager still held elsewhere
    // can't report to a screen that is going away.
    if (doworkNaviManager_) doworkNaviManager_->setDelegate({});
    doworkNaviManager_.reset();
    pending_.reset();
}

void ZKOldDoworkViewController::viewDidDisappear(bool animated) {
    ui::ViewController::viewDidDisappear(animated);
    // Takes the pieces off the view but keeps the objects; OpenContentView() puts the content back
    // at the next appearance. The casts are needed because a braced list in a loop must have
    // elements of one type.
    for (const auto& piece : {std::static_pointer_cast<ui::View>(gpsBtn_), detailView_,
                              std::static_pointer_cast<ui::View>(homeBtn_), std::static_pointer_cast<ui::View>(workBtn_)})
        if (piece) piece->removeFromSuperview();
    annotations_.clear();
    array_start_.clear();
    array_end_.clear();
    routPlan_.clear();
    routPlanRoad_.clear();
}

// --- Bar and map ---

void ZKOldDoworkViewController::createNaviBar() {
    view()->addSubview(ZKOldSharedInterface::createNaviBarStatus());
    view()->addSubview(ZKOldSharedInterface::createNaviBarTitle("上下班", ui::Rect(0, 20, viewWidth_, 44)));
    auto back = ZKOldSharedInterface::createNaviBarBackBtn();
    back->setAccessibilityLabel("返回");
    std::weak_ptr<ZKOldDoworkViewController> weak = self();
    back->addTarget(self(), [weak] {
        if (auto screen = weak.lock()) screen->backBtnAction();
    }, ui::ControlEvents::TouchUpInside);
    view()->addSubview(back);
    // Its right edge is 16 h from the screen's. Title and button run from 20 to 64, and the
    // one-point line below is drawn at 63, as the last point of the bar.
    auto set = std::make_shared<ui::Button>(ui::ButtonType::Custom,
                                            ui::Rect(viewWidth_ - 48 * h_ - 16 * h_, 20, 48 * h_, 44));
    set->setTitle("设置", ui::ControlState::Normal);
    set->setTitleColor(hex("ffffff"), ui::ControlState::Normal);
    set->setTitleColor(hex("f0efef"), ui::ControlState::Highlighted);
    set->addTarget(self(), [weak] {
        if (auto screen = weak.lock()) screen->setBtnAction();
    }, ui::ControlEvents::TouchUpInside);
    view()->addSubview(set);
    auto line = std::make_shared<ui::View>(ui::Rect(0, 63, viewWidth_, 1));
    line->setBackgroundColor(hex("cbcccc"));
    view()->addSubview(line);
}

// The map's size when no routes are shown. The extra 20 puts its lower edge 20 points past
// viewHeight_; OpenContentView() keeps the same 20 when it shortens the map by 150 v.
void ZKOldDoworkViewController::fullContentFrame() {
    if (mapView_) mapView_->setFrame(ui::Rect(0, kContentTop, viewWidth_, viewHeight_ - kContentTop + 20));
}

// Runs at each appearance and each return to the foreground. There may be no map, which is why the
// other methods test mapView_ before using it.
void ZKOldDoworkViewController::createMapView() {
    mapView_ = ZKMapViewObject::shared().zkMapView();
    if (!mapView_) return;
    fullContentFrame();
    mapView_->setDelegate(self());
    mapView_->setShowsUserLocation(true);
    mapView_->state()->setShowsCompass(false);
    mapView_->setZoomLevel(15, true);
    mapView_->state()->setPausesLocationUpdatesAutomatically(false);
    // Below the bar and the screen's own pieces.
    view()->insertSubview(mapView_, 0);
    centreMap(false);
}

// Takes the position from the GPS fix if one is stored, else from the last location, and uses the
// default city's centre when placed() rejects the one taken.
void ZKOldDoworkViewController::centreMap(bool animated) {
    if (!mapView_) return;
    const zk::settings::CityCenter city = zk::settings::defaultCityCenter();
    const platform::Coordinate fallback{city.lat, city.lon};
    // A stored fix decides alone: one too close to 0 gives the city's centre,
    // never the last location.
    const platform::Value gps = ZKOldUserInfoObject::getUserGpsLocation();
    const platform::Value stored = gps.isObject() ? gps : ZKOldUserInfoObject::getUserLastLocation();
    mapView_->setCenterCoordinate(placed(stored).value_or(fallback), animated);
}

// The button is made once but added at every call, because viewDidDisappear() and
// closeContentView() take it off. Its lower edge is 160 v above the bottom, which leaves 10 v over
// the 150 v strip that the map gives up when routes are shown.
void ZKOldDoworkViewController::createGPSLocationBtn() {
    if (!gpsBtn_) {
        gpsBtn_ = std::make_shared<ui::Button>(ui::ButtonType::Custom,
                                               ui::Rect(16 * h_, viewHeight_ - 150 * v_ - 10 * v_ - 35, 35, 35));
        gpsBtn_->setImage(ZKOldSharedInterface::getBundleImage("Dowork_gpsBtn"), ui::ControlState::Normal);
        gpsBtn_->setImage(ZKOldSharedInterface::getBundleImage("Dowork_gpsBtn_pre"), ui::ControlState::Highlighted);
        gpsBtn_->setAccessibilityLabel("定位");
        std::weak_ptr<ZKOldDoworkViewController> weak = self();
        gpsBtn_->addTarget(self(), [weak] {
            if (auto screen = weak.lock()) screen->gpsLocationBtnAction();
        }, ui::ControlEvents::TouchUpInside);
    }
    view()->addSubview(gpsBtn_);
}

// Moves the map to the stored position at once and does not wait for a new fix. When location
// can't be used it explains that in an alert and leaves the centre as it is.
void ZKOldDoworkViewController::gpsLocationBtnAction() {
    if (locationUsable()) {
        if (!mapView_) return;
        mapView_->setShowsUserLocation(true);
        centreMap(true);
        return;
    }
    fullContentFrame();
    showLocationAlert();
}

void ZKOldDoworkViewController::showLocationAlert() {
    ui::AlertView::create("定位服务", std::string(kLocationAlertMessage), {}, std::string("好的"))->show();
}

// Each fix replaces both stored locations. The coordinates are kept as text, the form in which
// placed() and checkCurNaviMode() read them back.
void ZKOldDoworkViewController::mapViewDidUpdateUserLocation(platform::MapViewState&,
                                                             const platform::Location& location) {
    gpsPointAttr_.build = "当前位置";
    gpsPointAttr_.address = "";
    gpsPointAttr_.lat = zk::coordinateText(location.coordinate.latitude);
    gpsPointAttr_.lon = zk::coordinateText(location.coordinate.longitude);
    gpsPointAttr_.type = "0";
    const platform::Value point = ZKInfSharedObject::getObjectData(gpsPointAttr_);
    ZKOldUserInfoObject::setUserGpsLocation(point);
    ZKOldUserInfoObject::setUserLastLocation(point);
    // A fix has arrived, so the timeout must not warn any more.
    closeDoworkTimer();
}

// --- Direction ---

void ZKOldDoworkViewController::parsePoints() {
    const std::string city = cityCode();
    // Fresh objects first, so that no field of an earlier city's points survives when the new
    // dictionaries are read in.
    homePointAttr_ = ZKOldUserPoint();
    companyPointAttr_ = ZKOldUserPoint();
    ZKInfSharedObject::dictionaryToEntity(ZKOldUserInfoObject::getUserHomeAddressForUserAccount(city), &homePointAttr_);
    ZKInfSharedObject::dictionaryToEntity(ZKOldUserInfoObject::getUserCompanyAddressForUserAccount(city),
                                          &companyPointAttr_);
}

// Without both points it returns early and the direction stays as it was. It only chooses the
// direction; the caller plans the route afterwards.
void ZKOldDoworkViewController::checkCurNaviMode() {
    if (!pointsStored()) return;
    parsePoints();
    const int hour = static_cast<int>(zk::leadingInteger(ZKOldSharedInterface::getCurrentTimeStr("HH")));
    // Both stay empty without a stored fix, and directionFor() then goes by the hour: 8 gives to
    // work, 14 gives to home. With a fix 300 m from home the result is to work, even at 20.
    std::optional<float> toHome, toCompany;
    const platform::Value gps = ZKOldUserInfoObject::getUserGpsLocation();
    if (gps.isObject()) {
        gpsPointAttr_ = ZKOldUserPoint();
        ZKInfSharedObject::dictionaryToEntity(gps, &gpsPointAttr_);
        const auto at = [](const ZKOldUserPoint& point) {
            return ZKOldSharedInterface::Coordinate{zk::coordinateFromText(point.lat.value_or("")),
                                                    zk::coordinateFromText(point.lon.value_or(""))};
        };
        toHome = ZKOldSharedInterface::distanceFromPointX(at(gpsPointAttr_), at(homePointAttr_));
        toCompany = ZKOldSharedInterface::distanceFromPointX(at(gpsPointAttr_), at(companyPointAttr_));
    }
    selectDirection(zk::car::directionFor(toHome, toCompany, hour));
    naviStrategy_ = 0;
}

// The buttons may not exist yet. OpenContentView() therefore creates them before it calls
// checkCurNaviMode(), otherwise neither would be marked.
void ZKOldDoworkViewController::selectDirection(int mode) {
    doworkNaviMode_ = mode;
    if (homeBtn_) homeBtn_->setSelected(mode == zk::car::kToHome);
    if (workBtn_) workBtn_->setSelected(mode == zk::car::kToWork);
}

// --- Content ---

void ZKOldDoworkViewController::OpenContentView() {
    // Entry point for the content, run when the screen has appeared, on return to the foreground
    // and after a fetch that completes the points. It can run several times in one visit, so the
    // pieces it adds have to cope with being there already.
    naviStrategy_ = 0;
    isOpenNaviView_ = false;
    if (locationUsable()) {
        // The timer is needed only while no fix is stored; mapViewDidUpdateUserLocation() stops it
        // when one comes.
        if (!ZKOldUserInfoObject::getUserGpsLocation().isObject()) {
            if (mapView_) {
                mapView_->setDelegate(self());
                mapView_->setShowsUserLocation(true);
            }
            OpenDoworkTimer();
        }
    } else {
        fullContentFrame();
    }
    createGPSLocationBtn();
    if (routesShown()) {
        // Closes a panel left open. It belongs inside this branch, because the same call leaves
        // the screen when routesShown() is false.
        touchGrayBackViewAction();
        createNaviDetailView();
        createHomeAndWorkBtn();
        // The order matters: the direction is chosen after its buttons exist and before
        // createNaviRoute() plans for it.
        checkCurNaviMode();
        createNaviRoute();
        if (mapView_) mapView_->setFrame(ui::Rect(0, kContentTop, viewWidth_, viewHeight_ - kContentTop - 150 * v_ + 20));
    } else {
        fullContentFrame();
        // With no login or a point missing there is no route to show, so the settings panel opens
        // by itself.
        setBtnAction();
    }
}

// Takes down all that lies over the map but leaves the map in place. Its first call also leaves
// the screen when routesShown() is false.
void ZKOldDoworkViewController::closeContentView() {
    touchGrayBackViewAction();
    touchWaitBackViewAction();
    for (const auto& piece : {detailView_, std::static_pointer_cast<ui::View>(homeBtn_),
                              std::static_pointer_cast<ui::View>(workBtn_), std::static_pointer_cast<ui::View>(gpsBtn_)})
        if (piece) piece->removeFromSuperview();
}

// --- Settings panel ---

void ZKOldDoworkViewController::createGrayBackView() {
    // Made once and added again at each opening. setBtnAction() adds it before the panel, so the
    // panel lies on top and only taps beside it reach the recogniser and close it.
    if (!grayBackView_) {
        grayBackView_ = std::make_shared<ui::View>(view()->bounds());
        grayBackView_->setBackgroundColor(hex("313131").withAlpha(0.5));
        std::weak_ptr<ZKOldDoworkViewController> weak = self();
        grayBackView_->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
            if (auto screen = weak.lock()) screen->touchGrayBackViewAction();
        }));
    }
    view()->addSubview(grayBackView_);
}

// The panel's height doubles as the record of whether the reminder is shown: 320 v with it, 256 v
// without. updateUI() shifts the rows relative to where they are, so it may run only when the
// height changes.
void ZKOldDoworkViewController::createCollectPointView() {
    const double tall = 320 * v_, short_ = 256 * v_;
    const double width = viewWidth_ - 32 * h_;
    // Always created tall, to match a new panel, which contains the reminder. If routes are
    // already shown, the first opening shrinks it from 320 v to 256 v right below; the second
    // finds 256 v and changes nothing.
    if (!doworkSetView_) doworkSetView_ = ZKOldDoworkSetView::create(ui::Rect(16 * h_, (viewHeight_ - tall) / 2, width, tall));
    const double height = doworkSetView_->frame().height();
    if (routesShown()) {
        if (height > short_) {
            // The frame is set before updateUI(), which reads the panel's new bounds.
            doworkSetView_->setFrame(ui::Rect(16 * h_, (viewHeight_ - short_) / 2, width, short_));
            doworkSetView_->updateUI(false);
        }
    } else if (height < tall) {
        doworkSetView_->setFrame(ui::Rect(16 * h_, (viewHeight_ - tall) / 2, width, tall));
        doworkSetView_->updateUI(true);
    }
    // Set at every opening, because touchGrayBackViewAction() clears it at every closing.
    doworkSetView_->setDelegate(self());
    view()->addSubview(doworkSetView_);
}

// Three outcomes: logged out, both fields are emptied; with both names stored, they are shown at
// once; otherwise the points are fetched under the wait cover.
void ZKOldDoworkViewController::setBtnAction() {
    createGrayBackView();
    createCollectPointView();
    if (!ZKOldUserInfoObject::getUserLoginStates()) {
        doworkSetView_->updateHomeAddress(std::nullopt);
        doworkSetView_->updateCompanyAddress(std::nullopt);
        return;
    }
    const std::string city = cityCode();
    const auto home = ZKOldUserInfoObject::getUserHomeBuildNameForUserAccount(city);
    const auto company = ZKOldUserInfoObject::getUserCompanyBuildNameForUserAccount(city);
    // One missing name is enough to fetch both, and neither field is filled until the answer is
    // in.
    if (home && company) {
        doworkSetView_->updateHomeAddress(home);
        doworkSetView_->updateCompanyAddress(company);
        return;
    }
    doworkSetView_->startWaitAnimation();
    getUserCollectPoints();
}

// Shared by the tap beside the panel, the close button and the content methods. If the points are
// still incomplete or nobody is logged in, closing the panel also leaves the screen, as there is
// no route behind it.
void ZKOldDoworkViewController::touchGrayBackViewAction() {
    if (doworkSetView_) {
        doworkSetView_->removeFromSuperview();
        doworkSetView_->setDelegate({});
    }
    if (grayBackView_) grayBackView_->removeFromSuperview();
    if (!routesShown()) backBtnAction();
}

void ZKOldDoworkViewController::ZKOldDoworkSetView_didHomeTextFiled() { openPicker(ZKOldSelectPointViewController::kHome); }

void ZKOldDoworkViewController::ZKOldDoworkSetView_didCompanyTextFiled() {
    openPicker(ZKOldSelectPointViewController::kCompany);
}

void ZKOldDoworkViewController::ZKOldDoworkSetView_didCloseBtn() { touchGrayBackViewAction(); }

// One picker serves both points and is kept between uses, so its type must be set on each opening
// before it is shown.
void ZKOldDoworkViewController::openPicker(std::uint64_t type) {
    if (!selectPoint_) selectPoint_ = std::make_shared<ZKOldSelectPointViewController>();
    selectPoint_->setDelegate(self());
    selectPoint_->setPointType(type);
    selectPoint_->setPushOrPopView(true);
    if (auto navigation = navigationController()) navigation->pushViewController(selectPoint_, true);
    else presentViewController(selectPoint_, true);
}

// Changes only the text in the panel and stores nothing; the routes depend on the stored points,
// not on this name.
void ZKOldDoworkViewController::ZKOldSelectPointViewController_updateHomeAddress(const std::string& build) {
    if (doworkSetView_) doworkSetView_->updateHomeAddress(build);
}

void ZKOldDoworkViewController::ZKOldSelectPointViewController_updateCompanyAddress(const std::string& build) {
    if (doworkSetView_) doworkSetView_->updateCompanyAddress(build);
}

// --- Favourite points ---

void ZKOldDoworkViewController::analyUserCollectPoint(const platform::Value& points) {
    // Runs on the fetch's worker thread and touches only the stored points, no views. A point that
    // the answer lacks keeps its stored value, and of several records of one type the last
    // accepted one stays.
    if (!points.isArray()) return;
    const std::string city = cityCode();
    for (const auto& record : points.items()) {
        if (!record.isObject()) continue;
        const std::string type = record["type"].stringValue();
        // 1 is home and 2 is the company; favourites of another type don't concern the commute.
        if (type != "1" && type != "2") continue;
        // A record that is no place on earth would plan from 0,0.
        if (!zk::serverCoordinate(record["lat"], 90) || !zk::serverCoordinate(record["lon"], 180)) continue;
        // A point the server has not confirmed yet is newer than its answer.
        if (ZKFavouritePointUploads::isUnsent(city, type)) continue;
        const auto build = zk::storedText(record["build"]);
        if (type == "1") {
            ZKOldUserInfoObject::setUserHomeAddressForUserAccount(city, record);
            ZKOldUserInfoObject::setUserHomeBuildNameForUserAccount(city, build);
        } else {
            ZKOldUserInfoObject::setUserCompanyAddressForUserAccount(city, record);
            ZKOldUserInfoObject::setUserCompanyBuildNameForUserAccount(city, build);
        }
    }
}

// Loads the favourite points on a worker thread and returns at once; the result reaches the views
// through the main run loop.
void ZKOldDoworkViewController::getUserCollectPoints() {
    ++fetching_;
    std::weak_ptr<ZKOldDoworkViewController> weak = self();
    // The worker carries the weak reference along without locking it. It is locked only on the
    // main loop, so the worker can never hold the last reference and destroy the screen on its own
    // thread.
    std::thread([weak] {
        platform::Value points = platform::Value::array();
        if (ZKOldUserInfoObject::getUserLoginStates()) {
            // A failed load becomes an empty list and a logged-out user skips the load. Either way
            // the block below is still posted, as it has to take down the wait cover.
            points = ZKOldUserServerObject::userCollectPoint(ZKOldUserInfoObject::getUserAccountType(),
                                                             ZKOldUserServerObject::kLoad, cityCode(), {})
                         .value_or(platform::Value::array());
            analyUserCollectPoint(points);
        }
        platform::RunLoop::main().post([weak, count = points.count()] {
            auto screen = weak.lock();
            if (!screen) return;
            --screen->fetching_;
            if (auto panel = screen->doworkSetView_) {
                panel->stopWaitAnimation();
                // The names are read back from the store rather than from the answer, so a point
                // that was skipped as unsent shows its newer name.
                const std::string city = cityCode();
                panel->updateHomeAddress(ZKOldUserInfoObject::getUserHomeBuildNameForUserAccount(city));
                panel->updateCompanyAddress(ZKOldUserInfoObject::getUserCompanyBuildNameForUserAccount(city));
            }
            // The count covers records of any type: two homes make 2 but give no company, hence
            // the second test. OpenContentView() then closes the panel and plans the route.
            if (count >= 2 && pointsStored()) screen->OpenContentView();
        });
    }).detach();
}

void ZKOldDoworkViewController::loginSuccessNotify() {
    // Set before the fetch, whose last step calls OpenContentView(); with the old value
    // routesShown() would still be false and the panel would open again.
    isLogin_ = ZKOldUserInfoObject::getUserLoginStates();
    getUserCollectPoints();
}

// --- GPS timer, warning, wait cover ---

void ZKOldDoworkViewController::OpenDoworkTimer() {
    // A running timer is left alone, so repeated calls of OpenContentView() don't push the timeout
    // back.
    if (doworkTimer_) return;
    std::weak_ptr<ZKOldDoworkViewController> weak = self();
    doworkTimer_ = platform::Timer::scheduled(kGpsTimeout, false, [weak](platform::Timer&) {
        if (auto screen = weak.lock()) screen->doworkTimerAction();
    });
}

// Looks at the store once more and warns only if there is still no fix. Closing the timer
// afterwards empties doworkTimer_, without which OpenDoworkTimer() could not start another.
void ZKOldDoworkViewController::doworkTimerAction() {
    if (!ZKOldUserInfoObject::getUserGpsLocation().isObject()) showWarningInfo(kGpsTimeoutText);
    closeDoworkTimer();
}

void ZKOldDoworkViewController::closeDoworkTimer() {
    if (doworkTimer_) doworkTimer_->invalidate();
    doworkTimer_.reset();
}

// The label is made at the first warning and reused; adding it again brings it above whatever has
// been added since.
void ZKOldDoworkViewController::showWarningInfo(const std::string& text) {
    if (!label_warning_) {
        label_warning_ = std::make_shared<ui::Label>(ui::Rect(10, viewHeight_ - 99, viewWidth_ - 20, 42));
        label_warning_->setBackgroundColor(ui::Color::gray());
        label_warning_->setTextColor(ui::Color::white());
        label_warning_->setTextAlignment(ui::TextAlignment::Center);
        label_warning_->setFont(ui::Font::systemFont(20));
        label_warning_->setNumberOfLines(0);
        label_warning_->setLineBreakMode(ui::LineBreakMode::CharWrap);
        label_warning_->layer().setCornerRadius(5);
        label_warning_->layer().setMasksToBounds(true);
    }
    view()->addSubview(label_warning_);
    label_warning_->setText(text);
    // The fade of the previous warning left the label at 0, so the alpha has to be restored each
    // time.
    label_warning_->setAlpha(0.7);
    // Shows and is gone within the three seconds.
    if (warningTimer_) warningTimer_->invalidate();
    std::weak_ptr<ui::Label> weak = label_warning_;
    // The wait and the half second of fading add up to kWarningSeconds. The closure needs only the
    // label, so it holds no reference to the screen.
    warningTimer_ = platform::Timer::scheduled(kWarningSeconds - 0.5, false, [weak](platform::Timer&) {
        auto label = weak.lock();
        if (!label) return;
        ui::View::animate(0.5, [label] { label->setAlpha(0); });
    });
}

// Builds the cover, the indicator and the label together without showing them, so testing
// waitBackView_ is enough to know that all three exist.
void ZKOldDoworkViewController::createWaitActivityView() {
    if (waitBackView_) return;
    waitBackView_ = std::make_shared<ui::View>(ui::Rect(0, kContentTop, viewWidth_, viewHeight_ - kContentTop));
    waitBackView_->setBackgroundColor(hex("999999"));
    waitBackView_->setAlpha(0.8);
    std::weak_ptr<ZKOldDoworkViewController> weak = self();
    waitBackView_->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
        if (auto screen = weak.lock()) screen->touchWaitBackViewAction();
    }));
    const double middle = (viewHeight_ - kContentTop - 44) / 2;
    waitIndicator_ = std::make_shared<ui::ActivityIndicatorView>(ui::ActivityIndicatorViewStyle::WhiteLarge);
    waitIndicator_->setFrame(ui::Rect((viewWidth_ - 44) / 2, middle, 44, 44));
    waitLabel_ = std::make_shared<ui::Label>(ui::Rect(16 * h_, middle + 44, viewWidth_ - 32 * h_, 21));
    waitLabel_->setFont(ui::Font::systemFont(16));
    waitLabel_->setTextColor(ui::Color::white());
    waitLabel_->setTextAlignment(ui::TextAlignment::Center);
}

void ZKOldDoworkViewController::startWaitAcitivty() {
    createWaitActivityView();
    // The indicator and the label are siblings of the cover, not its children. They are added
    // after it to lie on top, and each has to be removed on its own.
    view()->addSubview(waitBackView_);
    view()->addSubview(waitIndicator_);
    view()->addSubview(waitLabel_);
    if (!waitIndicator_->isAnimating()) waitIndicator_->startAnimating();
    waitLabel_->setText(kWaitText);
}

// Removes the indicator and the label but leaves the grey cover; touchWaitBackViewAction() is the
// call that clears everything.
void ZKOldDoworkViewController::stopWaitAcitivty() {
    if (waitIndicator_ && waitIndicator_->isAnimating()) {
        waitIndicator_->stopAnimating();
        waitIndicator_->removeFromSuperview();
    }
    if (waitLabel_) waitLabel_->removeFromSuperview();
}

// Also the action for a tap on the cover. It only hides the wait and cancels no work that is still
// running.
void ZKOldDoworkViewController::touchWaitBackViewAction() {
    stopWaitAcitivty();
    if (waitBackView_) waitBackView_->removeFromSuperview();
}

// Both conditions count: after stopWaitAcitivty() alone the cover may still be on the screen, yet
// this answers false.
bool ZKOldDoworkViewController::isWaiting() const {
    return waitBackView_ && waitBackView_->superview() && waitIndicator_ && waitIndicator_->isAnimating();
}

// --- Leaving and the application's state ---

void ZKOldDoworkViewController::backBtnAction() {
    // The cover goes first, so it isn't still there if the same screen object is shown again. Then
    // the screen leaves the way it came: popped from a navigation controller, or dismissed when
    // there is none.
    touchWaitBackViewAction();
    if (auto navigation = navigationController()) navigation->popViewController(true);
    else dismissViewController(true);
}

void ZKOldDoworkViewController::softEnterForeground() {
    // While isOpenNaviView_ is set, going to the background took nothing down, so there is nothing
    // to rebuild. Otherwise the map and the content that closeContentView() removed are set up
    // again.
    if (isOpenNaviView_) return;
    createMapView();
    OpenContentView();
}

// Outside navigation the content is taken down until the return. During navigation it all stays,
// and the user is told by voice if a synthesizer exists.
void ZKOldDoworkViewController::softEnterBackground() {
    if (!isOpenNaviView_) return closeContentView();
    if (speechSynthesizer_) speechSynthesizer_->startSpeaking(kBackgroundText);
}
