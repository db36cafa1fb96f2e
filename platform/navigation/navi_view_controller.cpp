/*
 * Draws guidance as a text panel above a map view that belongs to another screen. The map is moved
 * in when the view is about to appear and moved back when it has gone or is destroyed; `borrowed_`
 * tells which of the two holds, and the map is touched only while it is set. Routes and positions
 * may come at any time: they are stored first, and the labels are filled only once viewDidLoad has
 * made them, with `manoeuvre_` as the sign of that. A route that came earlier is shown by
 * viewDidLoad, and its line is added to the map by borrowMap.
 */
#include "platform/navigation/navi_view_controller.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/location/map_view_state.h"
#include "platform/map/overlay.h"
#include "platform/ui/button.h"
#include "platform/ui/color.h"
#include "platform/ui/font.h"
#include "platform/ui/label.h"
#include "platform/ui/map_view.h"
#include "platform/ui/screen.h"
#include "platform/ui/view.h"

namespace platform::navigation {

namespace {

constexpr double kPanelHeight = 96;
constexpr double kCloseWidth = 64;
const ui::Color kPanelColor = ui::Color::rgb(38, 50, 56);

std::shared_ptr<ui::Label> panelLabel(const ui::Rect& frame, double size) {
    auto label = std::make_shared<ui::Label>(frame);
    label->setFont(ui::Font::systemFont(size));
    label->setTextColor(ui::Color::white());
    return label;
}

}  // namespace

// 999 gives "999米", 1000 gives "1.0公里", and a negative distance counts as 0.
std::string distanceText(long long metres) {
    if (metres < 1000) return std::to_string(std::max(0LL, metres)) + "米";
    char text[32];
    std::snprintf(text, sizeof text, "%.1f公里", static_cast<double>(metres) / 1000);
    return text;
}

std::string durationText(long long seconds) {
    // Rounds up to whole minutes: 60 seconds give 1, 61 give 2, and 0 is raised to 1.
    return std::to_string(std::max(1LL, (seconds + 59) / 60)) + "分钟";
}

NaviViewController::NaviViewController(std::shared_ptr<ui::MapView> mapView,
                                       std::weak_ptr<NaviViewControllerDelegate> delegate)
    : mapView_(std::move(mapView)), delegate_(std::move(delegate)) {
    setModalPresentationStyle(ui::ModalPresentationStyle::OverFullScreen);
}

// Covers a view destroyed without having disappeared; after viewDidDisappear the call finds
// `borrowed_` cleared and does nothing.
NaviViewController::~NaviViewController() { returnMap(); }

void NaviViewController::loadView() {
    auto root = std::make_shared<ui::View>(ui::Screen::main().bounds());
    root->setBackgroundColor(ui::Color::white());
    setView(root);
}

void NaviViewController::viewDidLoad() {
    auto root = view();
    const double width = root->bounds().width();
    auto panel = std::make_shared<ui::View>(ui::Rect(0, 0, width, kPanelHeight));
    panel->setBackgroundColor(kPanelColor);
    // The labels keep 12 points free on both sides: at a width of 375 they are 287 wide and end at
    // 299, and the button begins at 311.
    manoeuvre_ = panelLabel(ui::Rect(12, 24, width - kCloseWidth - 24, 30), 22);
    road_ = panelLabel(ui::Rect(12, 54, width - kCloseWidth - 24, 20), 15);
    remain_ = panelLabel(ui::Rect(12, 74, width - kCloseWidth - 24, 18), 13);
    close_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
    close_->setFrame(ui::Rect(width - kCloseWidth, 24, kCloseWidth, 48));
    close_->setTitle("关闭", ui::ControlState::Normal);
    close_->setTitleColor(ui::Color::white(), ui::ControlState::Normal);
    // The controller owns the button and the button holds the action, so a strong reference here
    // would keep the controller alive for ever.
    std::weak_ptr<NaviViewController> weak = sharedAs<NaviViewController>();
    close_->addAction(
        [weak] {
            auto self = weak.lock();
            if (!self) return;
            if (auto delegate = self->delegate()) delegate->naviViewControllerCloseButtonClicked(*self);
        },
        ui::ControlEvents::TouchUpInside);
    for (const auto& part : {std::static_pointer_cast<ui::View>(manoeuvre_), std::static_pointer_cast<ui::View>(road_),
                             std::static_pointer_cast<ui::View>(remain_), std::static_pointer_cast<ui::View>(close_)})
        panel->addSubview(part);
    root->addSubview(panel);
    if (route_) showRoute(*route_);
}

void NaviViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    borrowMap();
}

void NaviViewController::viewDidDisappear(bool animated) {
    ViewController::viewDidDisappear(animated);
    returnMap();
}

void NaviViewController::borrowMap() {
    // A second appearance without a disappearance between must not run on: it would record this
    // view as the map's home and lose the real one.
    if (!mapView_ || borrowed_) return;
    auto root = view();
    if (auto home = mapView_->superview()) {
        const auto& siblings = home->subviews();
        // The place among the siblings decides what covers the map, so it is noted along with the
        // parent and the frame, all before insertSubview moves the map.
        mapIndex_ = static_cast<std::size_t>(std::find(siblings.begin(), siblings.end(), mapView_) - siblings.begin());
        mapHome_ = home;
    } else {
        // Clears a home left from an earlier borrowing; returnMap then leaves the map without a
        // parent, as it was found.
        mapHome_.reset();
    }
    mapFrame_ = mapView_->frame();
    borrowed_ = true;
    // Index 0 puts the map beneath the panel, which viewDidLoad has already added.
    root->insertSubview(mapView_, 0);
    mapView_->setFrame(ui::Rect(0, kPanelHeight, root->bounds().width(), root->bounds().height() - kPanelHeight));
    mapView_->setShowsUserLocation(true);
    if (overlay_) mapView_->state()->addOverlay(overlay_);
    frameMap();
}

void NaviViewController::returnMap() {
    if (!mapView_ || !borrowed_) return;
    borrowed_ = false;
    // Only the map lets go of the line; `overlay_` stays, so the next borrowMap can draw it again.
    if (overlay_) mapView_->state()->removeOverlay(overlay_);
    mapView_->removeFromSuperview();
    mapView_->setFrame(mapFrame_);
    // The home is held weakly: if it has been destroyed meanwhile, the map just stays without a
    // parent.
    if (auto home = mapHome_.lock()) home->insertSubview(mapView_, mapIndex_);
}

void NaviViewController::setShowMode(NaviShowMode mode) {
    showMode_ = mode;
    frameMap();
}

void NaviViewController::frameMap() {
    if (!mapView_ || !borrowed_) return;
    if (showMode_ == NaviShowMode::CarPositionLocked) {
        // Until a position is known, the start of the route stands in for it.
        if (position_) mapView_->setCenterCoordinate(*position_);
        else if (route_) mapView_->setCenterCoordinate(route_->start);
        return;
    }
    if (!route_ || route_->routeCoordinates.empty()) return;
    // The bounds start inside out, so the first point replaces all four.
    double south = 90, north = -90, west = 180, east = -180;
    for (const auto& point : route_->routeCoordinates) {
        south = std::min(south, point.latitude);
        north = std::max(north, point.latitude);
        west = std::min(west, point.longitude);
        east = std::max(east, point.longitude);
    }
    // The factor 1.2 leaves a tenth of the span free on each side: latitudes 30.00 to 30.10 give a
    // centre of 30.05 and a span of 0.12.
    CoordinateRegion region{{(south + north) / 2, (west + east) / 2}, {(north - south) * 1.2, (east - west) * 1.2}};
    mapView_->state()->setRegion(mapView_->state()->regionThatFits(region));
}

void NaviViewController::showRoute(const NaviRoute& route) {
    route_ = route;
    // The old line has to go before `overlay_` is overwritten, since afterwards nothing here could
    // name it and it would stay on the map beside the new one.
    if (mapView_ && borrowed_ && overlay_) mapView_->state()->removeOverlay(overlay_);
    overlay_ = map::Polyline::withCoordinates(route.routeCoordinates);
    if (mapView_ && borrowed_) mapView_->state()->addOverlay(overlay_);
    if (!manoeuvre_) return;
    // Fills the panel before guidance has reported anything. A route without guides reads as
    // arrival with 0 metres to go, and a first guide with an empty action reads as "直行".
    const std::string first = route.routeGuides.empty() ? std::string("到达目的地") : route.routeGuides.front().action;
    NaviInfo info;
    info.action = first.empty() ? "直行" : first;
    info.road = route.routeGuides.empty() ? std::string() : route.routeGuides.front().road;
    info.routeRemainDistance = route.routeLength;
    info.routeRemainTime = route.routeTime;
    info.segmentRemainDistance = route.routeGuides.empty() ? 0 : route.routeGuides.front().length;
    info.position = route.start;
    showInfo(info);
    frameMap();
}

void NaviViewController::showInfo(const NaviInfo& info) {
    // Stored even when there is no panel yet, because frameMap centres on it.
    position_ = info.position;
    if (!manoeuvre_) return;
    manoeuvre_->setText(distanceText(info.segmentRemainDistance) + " " + info.action);
    // The road after the manoeuvre takes precedence; the current one shows only when that is
    // empty, as it is in the info made by showRoute.
    road_->setText(info.nextRoad.empty() ? info.road : "进入 " + info.nextRoad);
    remain_->setText("剩余 " + distanceText(info.routeRemainDistance) + " " + durationText(info.routeRemainTime));
    frameMap();
}

// These three give an empty text until viewDidLoad has made the labels.
std::string NaviViewController::manoeuvreText() const { return manoeuvre_ ? manoeuvre_->text() : std::string(); }
std::string NaviViewController::roadText() const { return road_ ? road_->text() : std::string(); }
std::string NaviViewController::remainText() const { return remain_ ? remain_->text() : std::string(); }

}  // namespace platform::navigation
