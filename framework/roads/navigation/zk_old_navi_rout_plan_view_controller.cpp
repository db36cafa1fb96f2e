/*
 * Plans up to three drive routes between a start and an end point, compares them in a panel over
 * the shared map and hands the chosen one to the navigation manager for guidance. Appearing takes
 * the map, becomes the manager's delegate and asks for the first route; each success stores its
 * result and asks for the next strategy, so the requests form a chain and never overlap. The panel
 * is built once the chain ends, by the third answer or by a failure after at least one. Starting
 * guidance calculates again, and pending_ tells that answer from a display one. Disappearing
 * undoes all of this, because map and manager are shared with other screens.
 */
#include "framework/roads/navigation/zk_old_navi_rout_plan_view_controller.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "framework/core/log/zk_speech_object.h"
#include "framework/core/history/recent_history.h"
#include "framework/core/maps/common_utility.h"
#include "framework/core/maps/zk_map_view_object.h"
#include "framework/core/maps/zk_oldcustom_annotation_view.h"
#include "framework/core/shared/framework_settings.h"
#include "framework/core/shared/framework_values.h"
#include "framework/core/shared/zk_inf_shared_object.h"
#include "framework/core/shared/zk_old_shared_interface.h"
#include "framework/core/users/zk_old_user_info_object.h"
#include "framework/roads/navigation/zk_map_navi_search_object.h"
#include "framework/roads/navigation/zk_old_navi_route_result_object.h"
#include "platform/device/device_info.h"
#include "platform/location/map_view_state.h"
#include "platform/runtime/notification_center.h"
#include "platform/speech/speech_synthesizer.h"
#include "platform/store/user_defaults.h"
#include "platform/ui/application.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/map/overlay_renderer.h"
#include "platform/ui/map_view.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/toast.h"

namespace {

constexpr const char* kBackGroundNotification = "applicationDidEnterBackGround";
// Default under which the view in front is noted: "mapNaviView" once guidance is presented,
// "firstView" after its close button.
constexpr const char* kCurViewKey = "userCurView";
constexpr const char* kPinReuse = "annotationReuseIndetifier";
// Doubles as a marker: mapViewViewForAnnotation() picks the pin image by comparing the title with
// this text, so addPins() has to use the same constant.
constexpr const char* kStartTitle = "起点";
constexpr double kHintSeconds = 3;

ui::Color hex(const char* text) { return zk::colourFromHex(text); }

std::shared_ptr<ui::Label> label(const ui::Rect& frame, const std::string& text, double fontSize, const char* colour,
                                 ui::TextAlignment alignment) {
    auto made = std::make_shared<ui::Label>(frame);
    made->setText(text);
    made->setFont(ui::Font::systemFont(fontSize));
    made->setTextColor(hex(colour));
    made->setTextAlignment(alignment);
    return made;
}

// Strategy of the route in slot i (0, 1, 2).
int strategyOfSlot(std::size_t slot) { return static_cast<int>(slot) * 2; }

// An absent field becomes an empty text, so labels and comparisons need no separate case for it.
std::string text(const std::optional<std::string>& value) { return value.value_or(""); }

}  // namespace

ZKOldNaviRoutPlanViewController::ZKOldNaviRoutPlanViewController() = default;

// viewWillDisappear() removes the observers too; this covers a screen that was loaded but
// destroyed without disappearing, whose entry would otherwise stay registered under a dead
// address.
ZKOldNaviRoutPlanViewController::~ZKOldNaviRoutPlanViewController() {
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

// Works only while a shared_ptr owns the screen: shared_from_this() throws in the constructor and
// destructor, so neither may call this.
std::shared_ptr<ZKOldNaviRoutPlanViewController> ZKOldNaviRoutPlanViewController::self() {
    return std::dynamic_pointer_cast<ZKOldNaviRoutPlanViewController>(shared_from_this());
}

// Statuses outside 1 to 4, 0 included, share the default blue.
ui::Color ZKOldNaviRoutPlanViewController::colourForStatus(int status) {
    switch (status) {
    case 1: return hex("1eaa3c");
    case 2: return hex("ff9500");
    case 3: return hex("ff4500");
    case 4: return hex("bc0f53");
    default: return hex("6699ff");
    }
}

// Whole minutes, rounded down: 119 seconds give 1 and 59 give 0.
std::string ZKOldNaviRoutPlanViewController::minutesText(long long seconds) {
    return std::to_string(seconds / 60) + "分钟";
}

// One decimal, rounded: 12360 metres give 12.4 and 40 give 0.0. The buffer holds even the largest
// long long divided by 1000, with the unit's six UTF-8 bytes.
std::string ZKOldNaviRoutPlanViewController::kilometresText(long long metres) {
    char text[48];
    std::snprintf(text, sizeof text, "%.1f公里", static_cast<double>(metres) / 1000.0);
    return text;
}

// Sizes are laid out for a screen of 360 by 640 and scaled from there, widths and circles by the
// width, topHeight_ by the height. On exactly that screen, with a view as wide, a circle is 82,
// the address column 360 - 3 * 16 - 84 = 228 and the panel 2 * 12 + 100 + 35 = 159 high. They are
// computed once, so the panel code can rely on them at every appearance.
void ZKOldNaviRoutPlanViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    const ui::Rect screen = ui::Screen::main().bounds();
    const double w = screen.width() / 360.0;
    circleHeight_ = w * 82;
    topHeight_ = screen.height() / 640.0 * 12;
    leftWidth_ = w * 16;
    naviBtnWidth_ = w * 84;
    circleViewHeight_ = w * 100;
    addrWidth_ = view()->bounds().width() - 3 * leftWidth_ - naviBtnWidth_;
    detailViewHeight_ = 2 * topHeight_ + w * 100 + 35;
    platform::NotificationCenter::defaultCenter().addObserver(this, "userOrientation",
                                                              [](const platform::Notification&) {});
}

void ZKOldNaviRoutPlanViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    if (auto navigation = navigationController()) {
        navigation->setNavigationBarHidden(true, true);
        navigation->setToolbarHidden(true, true);
    }
    ui::Application::shared().setStatusBarStyle(ui::StatusBarStyle::LightContent, true);
    // Weak, so that the notification centre's handler does not keep the screen alive after it has
    // been popped.
    std::weak_ptr<ZKOldNaviRoutPlanViewController> weak = self();
    platform::NotificationCenter::defaultCenter().addObserver(this, kBackGroundNotification,
                                                              [weak](const platform::Notification&) {
                                                                  auto screen = weak.lock();
                                                                  if (screen && screen->speechSynthesizer_)
                                                                      screen->speechSynthesizer_->startSpeaking(
                                                                          kBackgroundText);
                                                              });
    isOpenNavi_ = false;

    mapView_ = ZKMapViewObject::shared().zkMapView();
    if (mapView_) {
        mapView_->setDelegate(self());
        mapView_->setShowsUserLocation(true);
        mapView_->state()->setRotateEnabled(false);
        mapView_->state()->setRotateCameraEnabled(false);
        mapView_->state()->setShowTraffic(false);
    }
    // Runs ahead of addHistoryNavi() further down, which searches and extends the history list
    // that is read from the defaults here.
    createView();

    // Results of an earlier appearance have to go first: the index in these lists is the circle's
    // number and the slot in lines_.
    routPlan_.clear();
    routPlanRoad_.clear();
    naviManager_ = ZKMapNaviSearchObject::shared().zkNaviManager();
    // Set before the first request below, since the answers come back through the delegate.
    if (naviManager_) naviManager_->setDelegate(self());
    if (!speechSynthesizer_) speechSynthesizer_ = ZKSpeechObject::initZKSpeech();

    // Both points start out empty, so no field of an earlier trip can survive into this one.
    startPointAttr_ = ZKOldUserPoint();
    endPointAttr_ = ZKOldUserPoint();
    ZKInfSharedObject::dictionaryToEntity(startPoint_, &startPointAttr_);
    ZKInfSharedObject::dictionaryToEntity(endPoint_, &endPointAttr_);
    addHistoryNavi();

    // The count is also the slot the next answer is stored in, so it is back at 0 before the chain
    // starts. Only the first strategy is asked for here; the success callback asks for the others.
    // A false result means no answer will come, hence the hint at once.
    routeCount_ = 0;
    if (!requestRoute(0, false)) hint(kNoRouteHint);
    addPins();
}

// Gives back what viewWillAppear() took. The map belongs to ZKMapViewObject and the next screen
// gets the same one, so overlays, pins, position display and delegate are cleared before it is
// taken out of the view. The screen can appear again afterwards and then starts its chain afresh.
void ZKOldNaviRoutPlanViewController::viewWillDisappear(bool animated) {
    ui::ViewController::viewWillDisappear(animated);
    isOpenNavi_ = false;
    if (mapView_) {
        mapView_->state()->removeAllOverlays();
        mapView_->state()->removeAllAnnotations();
        mapView_->setShowsUserLocation(false);
    }
    annotations_.clear();
    routPlan_.clear();
    routPlanRoad_.clear();
    if (detailView_) detailView_->removeFromSuperview();
    detailView_.reset();
    circles_.clear();
    isGuide_ = false;
    // An answer still on its way finds no pending request and is dropped, instead of adding a
    // route to lists that were just emptied.
    pending_.reset();
    if (mapView_) {
        mapView_->setDelegate({});
        mapView_->removeFromSuperview();
    }
    if (naviManager_) naviManager_->setDelegate({});
    naviManager_.reset();
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    // Each slot is emptied, so a shorter chain next time cannot show lines of this one.
    // lineStatus_ is keyed by the addresses of these polylines and must not outlive them.
    for (auto& set : lines_) set = {};
    lineStatus_.clear();
}

// Without a map nothing is built, the navigation bar included. The map is added first, so the
// bar's views lie above it.
void ZKOldNaviRoutPlanViewController::createView() {
    if (!mapView_) return;
    view()->addSubview(mapView_);
    auto* state = mapView_->state().get();
    mapView_->setShowsUserLocation(true);
    state->setPausesLocationUpdatesAutomatically(false);
    state->setCustomizeUserLocationAccuracyCircleRepresentation(true);
    mapView_->setUserTrackingMode(platform::MapUserTracking::Follow);
    state->setRotateEnabled(true);
    state->setShowsCompass(true);
    state->setShowTraffic(true);
    const ui::Rect bounds = view()->bounds();
    mapView_->setFrame(ui::Rect(0, 0, bounds.width(), bounds.height() + 20));
    createNaviBar();
    historyNavi_ = platform::UserDefaults::standard().object(kHistoryKey).items();
    mapView_->setZoomLevel(16, false);
    // The stored fix, else the last location, else the deployment city's centre.
    const auto placed = [](const platform::Value& point) -> std::optional<platform::Coordinate> {
        const float lat = zk::coordinateFromText(point["lat"].stringValue());
        const float lon = zk::coordinateFromText(point["lon"].stringValue());
        // Both values have to exceed 1 to count as a position: 31.2 with 0 is none and leads to
        // the city's centre.
        if (lat > 1 && lon > 1) return platform::Coordinate{lat, lon};
        return std::nullopt;
    };
    const platform::Value gps = ZKOldUserInfoObject::getUserGpsLocation();
    // The source is chosen by whether the fix is an object, before its numbers are looked at. A
    // fix that is an object but holds no usable position therefore goes straight to the city's
    // centre, not to the last location.
    const platform::Value stored = gps.isObject() ? gps : ZKOldUserInfoObject::getUserLastLocation();
    const zk::settings::CityCenter city = zk::settings::defaultCityCenter();
    mapView_->setCenterCoordinate(placed(stored).value_or(platform::Coordinate{city.lat, city.lon}));
    isGuide_ = false;
}

// Stacked from the top: a strip behind the status bar, a title of 44 below it, and a dividing line
// over the title's last point. The back button is added after the title so that it lies above it
// and gets the touches.
void ZKOldNaviRoutPlanViewController::createNaviBar() {
    const double width = view()->bounds().width();
    const double s = ui::Application::shared().statusBarFrame().height();
    auto strip = std::make_shared<ui::Label>(ui::Rect(0, 0, width, s));
    strip->setBackgroundColor(hex("48cabc"));
    view()->addSubview(strip);
    auto title = label(ui::Rect(0, s, width, 44), "路线选择", 20, "ffffff", ui::TextAlignment::Center);
    title->setBackgroundColor(hex("48CABC"));
    view()->addSubview(title);
    auto back = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect(0, s - 2, 49, 49));
    back->setImage(ZKOldSharedInterface::getBundleImage("page_back"), ui::ControlState::Normal);
    back->setImage(ZKOldSharedInterface::getBundleImage("page_back"), ui::ControlState::Highlighted);
    back->setAccessibilityLabel("返回");
    // The button sits in the screen's own view, so a strong capture would form a cycle and keep
    // both alive.
    std::weak_ptr<ZKOldNaviRoutPlanViewController> weak = self();
    back->addTarget(self(), [weak] {
        if (auto screen = weak.lock()) screen->returnBackAction();
    }, ui::ControlEvents::TouchUpInside);
    view()->addSubview(back);
    auto line = std::make_shared<ui::View>(ui::Rect(0, s + 43, width, 1));
    line->setBackgroundColor(hex("cbcccc"));
    view()->addSubview(line);
}

// Adds the destination to the stored history unless an entry of the same name is there already. A
// match leaves list and defaults untouched, so going to a known place again does not move it. Only
// build is compared: two places with one name count as the same, whatever their coordinates.
void ZKOldNaviRoutPlanViewController::addHistoryNavi() {
    if (!endPoint_.isObject()) return;
    const std::string end = text(endPointAttr_.build);
    for (const auto& entry : historyNavi_) {
        ZKOldUserPoint point;
        ZKInfSharedObject::dictionaryToEntity(entry, &point);
        if (text(point.build) == end) return;
    }
    // Only the copy in memory changes here; the whole list is then written back under its key.
    zk::addRecent(historyNavi_, endPoint_, kHistoryLimit);
    platform::Value list = platform::Value::array();
    for (const auto& entry : historyNavi_) list.push(entry);
    platform::UserDefaults::standard().setObject(kHistoryKey, list);
}

// The point as a coordinate, or nothing when either text gives no number within its limit or one
// of 1 or less. 31.2 and 121.5 pass; 31.2 and 0.5 do not.
std::optional<platform::Coordinate> ZKOldNaviRoutPlanViewController::pointOf(const ZKOldUserPoint& point) {
    const auto lat = zk::serverCoordinate(platform::Value(text(point.lat)), 90);
    const auto lon = zk::serverCoordinate(platform::Value(text(point.lon)), 180);
    if (!lat || !lon || *lat <= 1 || *lon <= 1) return std::nullopt;
    return platform::Coordinate{*lat, *lon};
}

// Starts one calculation and notes what it is for. True means an answer is to be expected in one
// of the two calculation callbacks. False means none is: the manager or a usable point is lacking,
// or the manager refused, and the caller has to deal with it itself.
bool ZKOldNaviRoutPlanViewController::requestRoute(int strategy, bool guide) {
    const auto start = pointOf(startPointAttr_);
    const auto end = pointOf(endPointAttr_);
    if (!naviManager_ || !start || !end) return false;
    // The manager answers only its latest calculation; this is what it is for.
    pending_ = Pending{guide, strategy};
    if (naviManager_->calculateDriveRoute({*start}, {*end}, {}, strategy)) return true;
    // A refused request must not stay noted, or a later callback would be taken for its answer.
    pending_.reset();
    return false;
}

// Takes its own earlier pins off first, so repeated calls do not pile them up. The coordinates are
// read without the checks of pointOf(), so pins are set even when no route could be requested.
void ZKOldNaviRoutPlanViewController::addPins() {
    if (!mapView_) return;
    if (!annotations_.empty()) mapView_->state()->removeAnnotations(annotations_);
    annotations_.clear();
    for (const auto& [point, title] : {std::pair{&startPointAttr_, kStartTitle}, std::pair{&endPointAttr_, "终点"}}) {
        auto pin = std::make_shared<platform::map::PointAnnotation>();
        pin->coordinate = {zk::coordinateFromText(text(point->lat)), zk::coordinateFromText(text(point->lon))};
        pin->title = title;
        annotations_.push_back(pin);
    }
    mapView_->state()->addAnnotations(annotations_);
}

// Takes the answer for either kind of request. For guidance it presents the navigation view; for
// display it stores the route and goes on with the chain: slot 0 leads to strategy 2, slot 1 to
// strategy 4, and the third answer builds the panel.
void ZKOldNaviRoutPlanViewController::naviManagerOnCalculateRouteSuccess(platform::navigation::NaviManager& manager) {
    if (!pending_) return;  // nothing of ours is on its way
    const Pending asked = *pending_;
    // Cleared before anything else happens, because requestRoute() below notes the next request in
    // the same field; clearing it afterwards would lose that one and its answer.
    pending_.reset();
    const auto& route = manager.naviRoute();
    if (!route) return;
    if (asked.guide) {
        isGuide_ = false;
        // startNavi() makes the view controller before it asks, and the close button drops it;
        // with none there is nothing to present.
        if (!naviViewController_) return;
        isOpenNavi_ = true;
        platform::UserDefaults::standard().setString(kCurViewKey, "mapNaviView");
        naviViewController_->setShowMode(platform::navigation::NaviShowMode::CarPositionLocked);
        manager.presentNaviViewController(naviViewController_, false);
        return;
    }
    ZKOldNaviRouteResultObject result;
    result.routlength = std::to_string(route->routeLength);
    result.routtime = std::to_string(route->routeTime);
    // Two lists and lines_ are filled side by side, one entry per success. As a failure ends the
    // chain, there are no gaps, and index i means the same route in all three.
    routPlan_.push_back(ZKInfSharedObject::getObjectData(result));
    routPlanRoad_.push_back(route->routeCoordinates);
    const std::size_t slot = static_cast<std::size_t>(routeCount_);
    if (slot < lines_.size()) lines_[slot] = zk::analyseTraffic(*route);
    ++routeCount_;
    if (routeCount_ < 3) {
        // A request that cannot even be started is treated like a failed one, since no callback
        // would come to finish the chain.
        if (!requestRoute(strategyOfSlot(slot + 1), false)) routeFailed();
        return;
    }
    createDetailRoutPlanView();
}

// A failed guidance request leaves the panel and its routes in place, so another start can be
// tried. A failed display request ends the chain.
void ZKOldNaviRoutPlanViewController::naviManagerOnCalculateRouteFailure(platform::navigation::NaviManager&,
                                                                         const platform::navigation::NaviError&) {
    if (!pending_) return;
    const Pending asked = *pending_;
    pending_.reset();
    if (asked.guide) {
        // Guidance could not start: back to the map with the position.
        isGuide_ = false;
        if (mapView_) mapView_->setShowsUserLocation(true);
        hint(kNoRouteHint);
        return;
    }
    routeFailed();
}

// Reached from the failure callback and from a success whose follow-up could not be requested. The
// remaining strategies are not tried: if the second fails, the panel has one circle.
void ZKOldNaviRoutPlanViewController::routeFailed() {
    // What was received still makes a panel; with nothing, the hint.
    if (routPlan_.empty()) return hint(kNoRouteHint);
    createDetailRoutPlanView();
}

// Builds the panel anew from the stored routes: circles on top, a dividing line, then the
// addresses and the start button. Both callers make sure there is at least one route. It ends with
// the first route selected and drawn, matching the first circle's state.
void ZKOldNaviRoutPlanViewController::createDetailRoutPlanView() {
    if (detailView_) detailView_->removeFromSuperview();
    circles_.clear();
    const ui::Rect bounds = view()->bounds();
    const double vw = bounds.width();
    const double w = ui::Screen::main().bounds().width() / 360.0;
    detailView_ = std::make_shared<ui::View>(ui::Rect(0, bounds.height() - detailViewHeight_, vw, detailViewHeight_));
    detailView_->setBackgroundColor(ui::Color::white());
    view()->addSubview(detailView_);

    const std::size_t n = routPlan_.size();
    // The n circles share the width with n + 1 equal gaps. For a width of 360 and circles of 82,
    // three leave (360 - 246) / 4 = 28.5 and start at 28.5, 139 and 249.5; a single one is centred
    // at 139.
    const double gap = (vw - static_cast<double>(n) * circleHeight_) / static_cast<double>(n + 1);
    std::weak_ptr<ZKOldNaviRoutPlanViewController> weak = self();
    for (std::size_t i = 0; i < n; ++i) {
        const double x = gap * static_cast<double>(i + 1) + static_cast<double>(i) * circleHeight_;
        auto circle = std::make_shared<ui::Button>(
            ui::ButtonType::Custom, ui::Rect(x, (circleViewHeight_ - circleHeight_) * 0.5, circleHeight_, circleHeight_));
        circle->setImage(ZKOldSharedInterface::getBundleImage("Navi_circleIcon"), ui::ControlState::Normal);
        circle->setImage(ZKOldSharedInterface::getBundleImage("NaviRoutPlan_circle"), ui::ControlState::Selected);
        // Tags carry the slot: circle i has i + 1, its time label 10 * i + 11 and its length label
        // 10 * i + 12, so the third circle has 3, 31 and 32. circleSelectedAction() works back
        // from them, so the formulas have to change together.
        circle->setTag(static_cast<int>(i) + 1);
        circle->addTarget(self(), [weak](ui::Control& sender) {
            if (auto screen = weak.lock()) screen->circleSelectedAction(static_cast<ui::Button&>(sender));
        }, ui::ControlEvents::TouchUpInside);
        ZKOldNaviRouteResultObject route;
        ZKInfSharedObject::dictionaryToEntity(routPlan_[i], &route);
        const long long seconds = std::atoll(route.routtime.c_str());
        const long long metres = std::atoll(route.routlength.c_str());
        const bool first = i == 0;
        const char* colour = first ? "ff4500" : "999999";
        circle->addSubview(label(ui::Rect(0, circleHeight_ / 5, circleHeight_, 10), "线路" + std::to_string(i + 1), 10,
                                 "999999", ui::TextAlignment::Center));
        auto time = label(ui::Rect(0, circleHeight_ * 2 / 5, circleHeight_, 18), minutesText(seconds),
                          w * 18, colour, ui::TextAlignment::Center);
        time->setTag(10 * static_cast<int>(i) + 11);
        circle->addSubview(time);
        auto length = label(ui::Rect(0, circleHeight_ * 2 / 3, circleHeight_, 12), kilometresText(metres), w * 12, colour,
                            ui::TextAlignment::Center);
        length->setTag(10 * static_cast<int>(i) + 12);
        circle->addSubview(length);
        circle->setSelected(first);
        // The selected circle takes no touches; choosing another one turns them on again.
        circle->setUserInteractionEnabled(!first);
        detailView_->addSubview(circle);
        circles_.push_back(circle);
    }
    auto line = std::make_shared<ui::View>(ui::Rect(0, circleViewHeight_, vw, 1));
    line->setBackgroundColor(hex("cbcccc"));
    detailView_->addSubview(line);

    const std::string from = text(startPointAttr_.build);
    const std::string to = text(endPointAttr_.build);
    const double top = circleViewHeight_ + topHeight_;
    // With a name missing, start and destination get a line each. With both known they share one,
    // and the destination's address goes below.
    if (zk::isNullText(startPointAttr_.build) || zk::isNullText(endPointAttr_.build)) {
        detailView_->addSubview(label(ui::Rect(leftWidth_, top, addrWidth_, 12), from, 12, "595959", ui::TextAlignment::Left));
        detailView_->addSubview(
            label(ui::Rect(leftWidth_, top + 17, addrWidth_, 18), "至 " + to, 18, "595959", ui::TextAlignment::Left));
    } else {
        detailView_->addSubview(
            label(ui::Rect(leftWidth_, top, addrWidth_, 18), from + " 至 " + to, 18, "595959", ui::TextAlignment::Left));
        detailView_->addSubview(label(ui::Rect(leftWidth_, top + 23, addrWidth_, 12), text(endPointAttr_.address), 12,
                                      "595959", ui::TextAlignment::Left));
    }
    auto start = std::make_shared<ui::Button>(ui::ButtonType::Custom,
                                              ui::Rect(vw - leftWidth_ - naviBtnWidth_, top, naviBtnWidth_, kNaviBtnHeight));
    start->setImage(ZKOldSharedInterface::getBundleImage("Navi_openNavi"), ui::ControlState::Normal);
    start->setImage(ZKOldSharedInterface::getBundleImage("Navi_openNavi_pre"), ui::ControlState::Highlighted);
    start->setAccessibilityLabel("开始导航");
    start->addTarget(self(), [weak] {
        if (auto screen = weak.lock()) screen->startNavi();
    }, ui::ControlEvents::TouchUpInside);
    detailView_->addSubview(start);

    selectStrategy_ = 0;
    showRoute(0);
    if (mapView_ && !routPlanRoad_.empty()) {
        // This line only measures the route and is not added to the map; showRoute() draws the
        // coloured pieces. The rectangle fits the first route, and half a zoom level less leaves a
        // margin. Choosing another circle later does not move the map.
        polyline_ = ZKMapNaviSearchObject::drawLine(&routPlanRoad_.front());
        mapView_->state()->setVisibleMapRect(CommonUtility::mapRectForOverlays({polyline_}));
        mapView_->setZoomLevel(mapView_->zoomLevel() - 0.5);
    }
}

// Replaces what is drawn by the traffic lines of one slot. A slot beyond lines_ or a missing map
// changes nothing.
void ZKOldNaviRoutPlanViewController::showRoute(std::size_t slot) {
    if (!mapView_ || slot >= lines_.size()) return;
    mapView_->state()->removeAllOverlays();
    lineStatus_.clear();
    const zk::TrafficLines& set = lines_[slot];
    // Filled before the overlays are added, because mapViewRendererForOverlay() looks the colour
    // up here by the polyline's address. The shared pointers in lines_ keep those addresses valid.
    for (std::size_t n = 0; n < set.lines.size(); ++n) lineStatus_[set.lines[n].get()] = set.statuses[n];
    std::vector<std::shared_ptr<platform::map::Overlay>> overlays(set.lines.begin(), set.lines.end());
    mapView_->state()->addOverlays(overlays, platform::map::OverlayLevel::AboveRoads);
}

void ZKOldNaviRoutPlanViewController::circleSelectedAction(ui::Button& circle) {
    if (circle.isSelected()) return;
    circle.setSelected(true);
    // Finds the two labels from the circle's tag: tag 2 gives i = 1 and so 21 and 22. The route
    // number's label has no such tag and stays grey.
    const auto recolour = [](ui::Button& button, const char* colour) {
        const int i = button.tag() - 1;
        for (int tag : {10 * i + 11, 10 * i + 12})
            if (auto shown = button.viewWithTagAs<ui::Label>(tag)) shown->setTextColor(hex(colour));
    };
    if (circles_.size() == 3) {
        for (auto& other : circles_) {
            if (other.get() == &circle) continue;
            other->setSelected(false);
            other->setUserInteractionEnabled(true);
            recolour(*other, "999999");
        }
        // With tag 3 the slot is 2: strategy 4 is what startNavi() will ask for, and the third set
        // of lines is drawn.
        selectStrategy_ = strategyOfSlot(static_cast<std::size_t>(circle.tag() - 1));
        showRoute(static_cast<std::size_t>(circle.tag() - 1));
    }
    recolour(circle, "ff4500");
    circle.setUserInteractionEnabled(false);
}

// First step of guidance: request here, presentation in the success callback, positioning once the
// view is up. The display chain ended with whichever route was calculated last, so the selected
// strategy is calculated again.
void ZKOldNaviRoutPlanViewController::startNavi() {
    if (!startPoint_.isObject() || !endPoint_.isObject() || !mapView_) return;
    // Kept between attempts, so a retry after a failed calculation uses the same one.
    if (!naviViewController_)
        naviViewController_ = std::make_shared<platform::navigation::NaviViewController>(mapView_, self());
    isGuide_ = true;
    mapView_->setShowsUserLocation(false);
    // Undoes the two changes above when no request got out. A failure that arrives later is undone
    // in naviManagerOnCalculateRouteFailure().
    if (!requestRoute(selectStrategy_, true)) {
        isGuide_ = false;
        mapView_->setShowsUserLocation(true);
        hint(kNoRouteHint);
    }
}

// Guidance by position starts only now, when the manager reports its view as presented.
void ZKOldNaviRoutPlanViewController::naviManagerDidPresentNaviViewController(platform::navigation::NaviManager& manager,
                                                                             platform::navigation::NaviViewController&) {
    manager.startGPSNavi();
}

void ZKOldNaviRoutPlanViewController::naviManagerPlayNaviSound(platform::navigation::NaviManager&,
                                                               const std::string& prompt,
                                                               platform::navigation::PromptKind) {
    // The synthesizer's queue keeps the prompts in order.
    if (speechSynthesizer_) speechSynthesizer_->startSpeaking(prompt);
}

// Ends guidance and leaves this screen as well, so the user does not return to the route choice.
// Guidance is stopped before its view is dismissed, and the view controller is dropped so that a
// later start makes a new one. The manager itself is let go in viewWillDisappear().
void ZKOldNaviRoutPlanViewController::naviViewControllerCloseButtonClicked(platform::navigation::NaviViewController&) {
    if (speechSynthesizer_) {
        // Cut off what is being said, then the closing words.
        speechSynthesizer_->stopSpeaking();
        speechSynthesizer_->startSpeaking(kCloseText);
    }
    platform::UserDefaults::standard().setString(kCurViewKey, "firstView");
    isOpenNavi_ = false;
    // Through landscape back to portrait, which brings the interface upright.
    platform::DeviceInfo::current().setOrientation(platform::DeviceOrientation::LandscapeLeft);
    platform::DeviceInfo::current().setOrientation(platform::DeviceOrientation::Portrait);
    if (naviManager_) {
        naviManager_->stopNavi();
        naviManager_->dismissNaviViewController(false);
    }
    if (naviViewController_) naviViewController_->setDelegate({});
    naviViewController_.reset();
    leave();
}

// Lets go of the manager before the transition begins, so no calculation callback reaches the
// screen while it is leaving. viewWillDisappear() then finds none and skips that step.
void ZKOldNaviRoutPlanViewController::returnBackAction() {
    if (naviManager_) naviManager_->setDelegate({});
    naviManager_.reset();
    leave();
}

// Pops when the screen sits in a navigation controller, otherwise dismisses it as a presented one.
void ZKOldNaviRoutPlanViewController::leave() {
    if (auto navigation = navigationController()) navigation->popViewController(true);
    else dismissViewController(true);
}

void ZKOldNaviRoutPlanViewController::hint(const std::string& text) {
    ui::Toast::show(text, view(), kHintSeconds);
}

std::shared_ptr<ui::AnnotationView> ZKOldNaviRoutPlanViewController::mapViewViewForAnnotation(
    ui::MapView& map, const std::shared_ptr<platform::map::Annotation>& annotation) {
    auto pin = std::dynamic_pointer_cast<ZKOldcustomAnnotationView>(map.dequeueReusableAnnotationViewWithIdentifier(kPinReuse));
    if (!pin) pin = std::make_shared<ZKOldcustomAnnotationView>(annotation, kPinReuse);
    // Start and end pins share one reuse identifier, so a dequeued view may have served the other
    // end. Annotation and image are therefore set each time, not only on a new view.
    pin->setAnnotation(annotation);
    pin->setImage(ZKOldSharedInterface::getBundleImage(annotation->title == kStartTitle ? "TakeRoad_poi_start"
                                                                                           : "TakeRoad_poi_end"));
    pin->setCanShowCallout(false);
    pin->setCenterOffset({0, -18});
    return pin;
}

// Only polylines get a renderer. One that is not in lineStatus_ keeps the renderer's own stroke
// colour but gets the same width and rounded ends.
std::shared_ptr<ui::OverlayRenderer> ZKOldNaviRoutPlanViewController::mapViewRendererForOverlay(
    ui::MapView&, const std::shared_ptr<platform::map::Overlay>& overlay) {
    auto line = std::dynamic_pointer_cast<platform::map::Polyline>(overlay);
    if (!line) return nullptr;
    auto renderer = std::make_shared<ui::PolylineRenderer>(line);
    const auto found = lineStatus_.find(line.get());
    if (found != lineStatus_.end()) renderer->setStrokeColor(colourForStatus(found->second));
    renderer->setLineJoin(ui::OverlayLineJoin::Round);
    renderer->setLineCap(ui::OverlayLineCap::Round);
    renderer->setLineWidth(8);
    return renderer;
}

// Stores the position and keeps the result, but does not touch the routes: those start from
// startPointAttr_, which is filled when the screen appears.
void ZKOldNaviRoutPlanViewController::mapViewDidUpdateUserLocation(platform::MapViewState&,
                                                                   const platform::Location& location) {
    gpsPointAttr_ = ZKOldUserInfoObject::storeCurrentPosition(location.coordinate);
}
