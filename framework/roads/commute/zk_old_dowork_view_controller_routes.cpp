// The commute screen's routes: the detail panel with its three tabs, the
// direction buttons, the planning chain of strategies 0, 2 and 4, the pins,
// the traffic-textured lines and voice guidance.
#include <cstdio>

#include "framework/core/log/zk_speech_object.h"
#include "framework/core/maps/common_utility.h"
#include "framework/core/maps/zk_oldcustom_annotation_view.h"
#include "framework/core/shared/framework_values.h"
#include "framework/core/shared/zk_inf_shared_object.h"
#include "framework/core/shared/zk_old_shared_interface.h"
#include "framework/core/users/zk_old_user_info_object.h"
#include "framework/roads/commute/commute_routes.h"
#include "framework/roads/commute/zk_old_dowork_object.h"
#include "framework/roads/commute/zk_old_dowork_view_controller.h"
#include "framework/roads/navigation/zk_map_navi_search_object.h"
#include "framework/roads/navigation/zk_old_navi_rout_plan_view_controller.h"
#include "platform/device/device_info.h"
#include "platform/location/map_view_state.h"
#include "platform/speech/speech_synthesizer.h"
#include "platform/store/user_defaults.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/map/overlay_renderer.h"
#include "platform/ui/map_view.h"

namespace {

// Holds "mapNaviView" once a guided route is ready and "firstView" again after the guidance view
// is closed.
constexpr const char* kCurViewKey = "userCurView";
constexpr const char* kPinReuse = "doworkAnnotationIdentifier";
// These three titles do double duty: they head the callout, and mapViewViewForAnnotation compares
// them to choose the pin's image. Keep them distinct and change them only here.
constexpr const char* kHerePin = "当前位置";
constexpr const char* kHomePin = "家";
constexpr const char* kCompanyPin = "公司";

ui::Color hex(const char* text) { return zk::colourFromHex(text); }

std::shared_ptr<ui::Label> label(const ui::Rect& frame, double size, const char* colour, ui::TextAlignment alignment) {
    auto made = std::make_shared<ui::Label>(frame);
    made->setFont(ui::Font::systemFont(size));
    made->setTextColor(hex(colour));
    made->setTextAlignment(alignment);
    return made;
}

// The tab (0, 1, 2) of a strategy (0, 2, 4); none for another.
std::optional<std::size_t> tabOf(int strategy) {
    if (strategy == 0 || strategy == 2 || strategy == 4) return static_cast<std::size_t>(strategy / 2);
    return std::nullopt;
}

// The returned text is an image name for getBundleImage. A status outside 1 to 4, 0 included, gets
// the last texture, so a stretch of road is never left without a name to look up.
const char* textureFor(int status) {
    switch (status) {
    case 1: return "changtong";
    case 2: return "huanman";
    case 3: return "yongdu";
    case 4: return "duse";
    default: return "weizhi";
    }
}

// Both coordinates must pass serverCoordinate, latitude with bound 90 and longitude with bound
// 180. If either is rejected the whole point counts as absent, which callers treat as having no
// start or no end.
std::optional<platform::Coordinate> positionOf(const ZKOldUserPoint& point) {
    const auto lat = zk::serverCoordinate(platform::Value(point.lat.value_or("")), 90);
    const auto lon = zk::serverCoordinate(platform::Value(point.lon.value_or("")), 180);
    if (!lat || !lon) return std::nullopt;
    return platform::Coordinate{*lat, *lon};
}

}  // namespace

// --- Detail panel and direction buttons ---

void ZKOldDoworkViewController::createNaviDetailView() {
    // The panel is built once and kept. Later calls only attach the same views again, so the tab
    // texts and the selection survive a closed and reopened content view.
    if (!detailView_) {
        // With v_ = 1 the panel is 150 high: tabs down to 48, the road line at 56 to 70, the
        // lights line at 150 - 48 - 8 - 11 = 83 to 94, and the start button at 102 to 142.
        const double w3 = viewWidth_ / 3;
        detailView_ = std::make_shared<ui::View>(ui::Rect(0, viewHeight_ - 150 * v_, viewWidth_, 150 * v_));
        detailView_->setBackgroundColor(ui::Color::white());
        auto top = std::make_shared<ui::View>(ui::Rect(0, 0, viewWidth_, 1));
        top->setBackgroundColor(hex("cbcccc"));
        detailView_->addSubview(top);
        // The screen owns the buttons and the buttons own their handlers. A strong pointer
        // captured here would make a cycle that keeps the screen alive.
        std::weak_ptr<ZKOldDoworkViewController> weak = self();
        for (std::size_t i = 0; i < 3; ++i) {
            auto tab = std::make_shared<ui::Button>(ui::ButtonType::Custom,
                                                    ui::Rect(w3 * static_cast<double>(i), 1, w3, 48 * v_ - 1));
            tab->setTag(static_cast<int>(i) + 1);
            tab->setAccessibilityLabel("线路" + std::to_string(i + 1));
            tabTitles_[i] = label(ui::Rect(0, 8 * v_, w3, 18 * v_), 16 * v_, "999999", ui::TextAlignment::Center);
            tabSubtitles_[i] =
                label(ui::Rect(0, 48 * v_ - 8 * v_ - 12, w3, 16 * v_), 12 * v_, "999999", ui::TextAlignment::Center);
            tab->addSubview(tabTitles_[i]);
            tab->addSubview(tabSubtitles_[i]);
            tab->addTarget(self(), [weak, i] {
                if (auto screen = weak.lock()) screen->selectTab(i);
            }, ui::ControlEvents::TouchUpInside);
            detailView_->addSubview(tab);
            tabs_[i] = tab;
            tabLines_[i] = std::make_shared<ui::View>(ui::Rect(w3 * static_cast<double>(i), 48 * v_, w3, 1));
            tabLines_[i]->setBackgroundColor(hex("cbcccc"));
            detailView_->addSubview(tabLines_[i]);
        }
        for (std::size_t k = 0; k < 2; ++k) {
            separators_[k] = std::make_shared<ui::View>(ui::Rect(w3 * static_cast<double>(k + 1) - 1, 0, 1, 48 * v_));
            separators_[k]->setBackgroundColor(hex("cbcccc"));
            detailView_->addSubview(separators_[k]);
        }
        routeLabel_ = label(ui::Rect(leftWidth_, 56 * v_, viewWidth_ - 32 * h_, 14 * v_), 14 * v_, "999999",
                            ui::TextAlignment::Left);
        detailView_->addSubview(routeLabel_);
        redLabel_ = label(ui::Rect(leftWidth_, 150 * v_ - 48 * v_ - 8 * v_ - 11 * v_, viewWidth_, 11 * v_), 11 * v_,
                          "999999", ui::TextAlignment::Left);
        detailView_->addSubview(redLabel_);
        auto start = std::make_shared<ui::Button>(ui::ButtonType::Custom,
                                                  ui::Rect(8 * v_, 150 * v_ - 48 * v_, viewWidth_ - 16 * v_, 40 * v_));
        start->setBackgroundColor(hex("ff4500"));
        start->setTitle("开始导航", ui::ControlState::Normal);
        start->setTitleColor(hex("ffffff"), ui::ControlState::Normal);
        start->setTitleColor(hex("f0efef"), ui::ControlState::Highlighted);
        start->addTarget(self(), [weak] {
            if (auto screen = weak.lock()) screen->startNaviBtnAction();
        }, ui::ControlEvents::TouchUpInside);
        detailView_->addSubview(start);
        layoutTabs();
    }
    view()->addSubview(detailView_);
}

void ZKOldDoworkViewController::layoutTabs() {
    // A strategy without a tab falls back to the middle one, so exactly one tab is drawn as
    // selected.
    const auto selected = tabOf(selectStrategy_).value_or(1);
    for (std::size_t i = 0; i < 3; ++i) {
        const bool on = i == selected;
        tabs_[i]->setSelected(on);
        tabs_[i]->setBackgroundColor(hex(on ? "ffffff" : "efefef"));
        tabTitles_[i]->setTextColor(hex(on ? "ff4500" : "999999"));
        tabSubtitles_[i]->setTextColor(hex(on ? "ff4500" : "999999"));
        // The selected tab loses its bottom line, so its white ground runs into the white panel
        // below it.
        tabLines_[i]->setHidden(on);
    }
    const double w3 = viewWidth_ / 3;
    for (std::size_t k = 0; k < 2; ++k) {
        // Beside the selected tab the full height, between two others half.
        const bool full = selected == k || selected == k + 1;
        separators_[k]->setFrame(full ? ui::Rect(w3 * static_cast<double>(k + 1) - 1, 0, 1, 48 * v_)
                                      : ui::Rect(w3 * static_cast<double>(k + 1) - 1, 12 * v_, 1, 24 * v_));
    }
}

void ZKOldDoworkViewController::createHomeAndWorkBtn() {
    if (!homeBtn_) {
        // The buttons end 16 * h_ from the right edge. With h_ = v_ = 1 and a height of 667, home
        // lies at y 395 to 440 and work at 456 to 501, which leaves 16 between them and 16 above
        // the panel.
        const double x = viewWidth_ - 16 * h_ - 45 * h_;
        std::weak_ptr<ZKOldDoworkViewController> weak = self();
        // One builder serves both buttons. The action comes as a member pointer and is called
        // through the weak pointer, so a tap after the screen is gone does nothing.
        const auto make = [&](double y, const char* image, const char* name, bool selected, void (ZKOldDoworkViewController::*action)()) {
            auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect(x, y, 45 * h_, 45 * v_));
            button->setImage(ZKOldSharedInterface::getBundleImage(image), ui::ControlState::Normal);
            button->setImage(ZKOldSharedInterface::getBundleImage(std::string(image) + "_pre"), ui::ControlState::Selected);
            button->setAccessibilityLabel(name);
            button->setSelected(selected);
            button->addTarget(self(), [weak, action] {
                if (auto screen = weak.lock()) ((*screen).*action)();
            }, ui::ControlEvents::TouchUpInside);
            return button;
        };
        // Home starts out selected, and gohomeBtnAction returns at once while its button is
        // selected.
        homeBtn_ = make(viewHeight_ - 150 * v_ - 32 * h_ - 90 * v_, "Dowork_homeBtn", "回家", true,
                        &ZKOldDoworkViewController::gohomeBtnAction);
        workBtn_ = make(viewHeight_ - 150 * v_ - 16 * h_ - 45 * v_, "Dowork_companyBtn", "上班", false,
                        &ZKOldDoworkViewController::goworkBtnAction);
    }
    view()->addSubview(homeBtn_);
    view()->addSubview(workBtn_);
}

void ZKOldDoworkViewController::gohomeBtnAction() {
    // The selected state is also the guard against planning the same direction twice. The null
    // test covers a call made before the buttons exist.
    if (!homeBtn_ || homeBtn_->isSelected()) return;
    // The direction has to be chosen before createNaviRoute, because startForPlanning and endPoint
    // pick their points by doworkNaviMode_.
    selectDirection(zk::car::kToHome);
    naviStrategy_ = 0;
    createNaviRoute();
}

void ZKOldDoworkViewController::goworkBtnAction() {
    if (!workBtn_ || workBtn_->isSelected()) return;
    selectDirection(zk::car::kToWork);
    naviStrategy_ = 0;
    createNaviRoute();
}

// --- Planning ---

std::optional<platform::Coordinate> ZKOldDoworkViewController::endPoint() const {
    // Any mode other than kToWork leads home, including a mode that has not been set yet.
    return positionOf(doworkNaviMode_ == zk::car::kToWork ? companyPointAttr_ : homePointAttr_);
}

// Uses the current position only if it is near both saved points; otherwise the drive starts at
// the saved point opposite the destination. parsePoints must have run before, since the distances
// are measured to homePointAttr_ and companyPointAttr_. The result is empty if the chosen point
// has no valid position.
std::optional<platform::Coordinate> ZKOldDoworkViewController::startForPlanning(bool* fromGps) {
    *fromGps = false;
    const platform::Value gps = ZKOldUserInfoObject::getUserGpsLocation();
    if (gps.isObject()) {
        // Starting from an empty record keeps fields of the previous position from surviving into
        // this one.
        gpsPointAttr_ = ZKOldUserPoint();
        ZKInfSharedObject::dictionaryToEntity(gps, &gpsPointAttr_);
        const float lat = zk::coordinateFromText(gpsPointAttr_.lat.value_or(""));
        const float lon = zk::coordinateFromText(gpsPointAttr_.lon.value_or(""));
        const auto far = [&](const ZKOldUserPoint& point) {
            return ZKInfSharedObject::distanceFromPointX(lat, lon, zk::coordinateFromText(point.lat.value_or("")),
                                                         zk::coordinateFromText(point.lon.value_or("")));
        };
        const auto here = positionOf(gpsPointAttr_);
        // The limit is inclusive and applies to both points: 200000 from each still starts here,
        // while 200001 from either one falls back to the saved point. This keeps a user in a
        // distant place from getting a commute that starts there.
        if (here && far(homePointAttr_) <= kGpsStartLimit && far(companyPointAttr_) <= kGpsStartLimit) {
            *fromGps = true;
            return here;
        }
    }
    return positionOf(doworkNaviMode_ == zk::car::kToWork ? homePointAttr_ : companyPointAttr_);
}

// Unlike startForPlanning there is no distance limit: guidance starts wherever the user is. A
// position record that exists but holds no valid coordinates gives no start at all; the saved
// point is used only when there is no record.
std::optional<platform::Coordinate> ZKOldDoworkViewController::startForNavigation() {
    const platform::Value gps = ZKOldUserInfoObject::getUserGpsLocation();
    if (gps.isObject()) {
        gpsPointAttr_ = ZKOldUserPoint();
        ZKInfSharedObject::dictionaryToEntity(gps, &gpsPointAttr_);
        return positionOf(gpsPointAttr_);
    }
    return positionOf(doworkNaviMode_ == zk::car::kToWork ? homePointAttr_ : companyPointAttr_);
}

void ZKOldDoworkViewController::createNaviRoute() {
    // Every planning starts again at strategy 0.
    naviStrategy_ = 0;
    // Summaries, road points and lines are dropped together. routPlan_ is read by tab number, so a
    // leftover entry would shift every later summary to the wrong tab.
    routPlan_.clear();
    routPlanRoad_.clear();
    for (auto& set : lines_) set = {};
    annotations_.clear();
    // If the new planning is refused, this stays empty and a late answer to the old one is ignored
    // by both route callbacks.
    pending_.reset();
    if (!mapView_) return touchWaitBackViewAction();
    mapView_->state()->removeAllAnnotations();
    mapView_->state()->removeAllOverlays();
    // Reads the saved points before the start and the end are derived from them.
    parsePoints();
    bool fromGps = false;
    const auto start = startForPlanning(&fromGps);
    const auto end = endPoint();
    // Pins are set only as a pair. With one end missing the map stays bare, and calculate refuses
    // below because one of the point lists is empty.
    if (start && end) addressDetailInfoMapAnnotationFromSDK(*start, *end, fromGps);
    if (!doworkNaviManager_) doworkNaviManager_ = ZKMapNaviSearchObject::shared().zkNaviManager();
    // The delegate is set before the calculation is requested, so that the answer reaches this
    // screen.
    if (doworkNaviManager_) doworkNaviManager_->setDelegate(self());
    array_start_.clear();
    array_end_.clear();
    if (start) array_start_.push_back(*start);
    if (end) array_end_.push_back(*end);
    // The waiting cover is raised only for an accepted request, as it is an answer that takes it
    // down again.
    if (calculate(naviStrategy_, false)) {
        createWaitActivityView();
        startWaitAcitivty();
        return;
    }
    // Refused: the cover goes and the user hears why.
    touchWaitBackViewAction();
    showWarningInfo(kRouteFailedText);
}

// Both planning and guidance ask for routes here. True means the manager accepted and a callback
// will be matched with pending_; false means no request is running from this call, and the caller
// has to tell the user.
bool ZKOldDoworkViewController::calculate(int strategy, bool guide) {
    // This refusal leaves pending_ as it was, because the manager has not been asked for anything.
    if (!doworkNaviManager_ || array_start_.empty() || array_end_.empty()) return false;
    // The manager answers only its latest calculation; this is what it is for.
    pending_ = Pending{guide, strategy};
    if (doworkNaviManager_->calculateDriveRoute(array_start_, array_end_, {}, strategy)) return true;
    pending_.reset();
    return false;
}

void ZKOldDoworkViewController::addressDetailInfoMapAnnotationFromSDK(const platform::Coordinate& start,
                                                                      const platform::Coordinate& end, bool fromGps) {
    if (!mapView_) return;
    // The pins of the previous planning go first, from the map and from annotations_, so the two
    // keep matching. annotations_ is what restoreMapAfterRefusal later puts back.
    mapView_->state()->removeAllAnnotations();
    annotations_.clear();
    const std::string city = cityCode();
    const std::string home = ZKOldUserInfoObject::getUserHomeBuildNameForUserAccount(city).value_or("");
    const std::string company = ZKOldUserInfoObject::getUserCompanyBuildNameForUserAccount(city).value_or("");
    const bool toWork = doworkNaviMode_ == zk::car::kToWork;
    const auto pin = [](const platform::Coordinate& at, const char* title, const std::string& subtitle) {
        auto made = std::make_shared<platform::map::PointAnnotation>();
        made->coordinate = at;
        made->title = title;
        made->subtitle = subtitle;
        return made;
    };
    // The start pin comes first, the destination second. On the way to work without a usable
    // position these are home and company; with one, the first becomes the position pin, which has
    // no subtitle.
    if (fromGps) annotations_.push_back(pin(start, kHerePin, ""));
    else annotations_.push_back(toWork ? pin(start, kHomePin, home) : pin(start, kCompanyPin, company));
    annotations_.push_back(toWork ? pin(end, kCompanyPin, company) : pin(end, kHomePin, home));
    mapView_->state()->addAnnotations(annotations_);
    // A first view of the map while the routes are being calculated; fitFirstRoute replaces it
    // later.
    mapView_->setCenterCoordinate(start);
}

void ZKOldDoworkViewController::naviManagerOnCalculateRouteSuccess(platform::navigation::NaviManager& manager) {
    if (!pending_) return;  // nothing of ours is on its way
    // Copied before the slot is emptied, because calculate further down fills pending_ again for
    // the next strategy.
    const Pending asked = *pending_;
    pending_.reset();
    const auto& route = manager.naviRoute();
    if (!route) return;
    // Guidance asks for its route anew, so the same callback serves both uses. This answer opens
    // the guidance view and leaves the tabs and their summaries untouched.
    if (asked.guide) {
        platform::UserDefaults::standard().setString(kCurViewKey, "mapNaviView");
        if (naviViewController_) manager.presentNaviViewController(naviViewController_, true);
        closeContentView();
        return;
    }
    ZKOldDoworkObject summary = zk::car::summaryOf(*route);
    // Strategies are asked in the order 0, 2, 4 and the chain stops at the first failure, so
    // position equals tab: the answer for strategy 2 becomes routPlan_[1] and its lines go to
    // lines_[1].
    routPlan_.push_back(ZKInfSharedObject::getObjectData(summary));
    routPlanRoad_.push_back(route->routeCoordinates);
    if (const auto tab = tabOf(asked.strategy)) lines_[*tab] = zk::analyseTraffic(*route);
    // The next strategy is requested only after the previous answer, since there is a single
    // pending_ slot and a newer calculation displaces an older one.
    if (asked.strategy == 0) {
        updateNaviBtn(0);
        naviStrategy_ = 2;
        if (!calculate(2, false)) return planningFailed();
    } else if (asked.strategy == 2) {
        updateNaviBtn(1);
        naviStrategy_ = 4;
        if (!calculate(4, false)) return planningFailed();
    }
    if (naviStrategy_ >= 4) finishPlanning();
}

void ZKOldDoworkViewController::finishPlanning() {
    touchWaitBackViewAction();
    updateNaviBtn(2);
    showSelectedLines();
    fitFirstRoute();
}

void ZKOldDoworkViewController::fitFirstRoute() {
    // The view is fitted to the first route that arrived, that of strategy 0, whichever tab is
    // selected.
    if (!mapView_ || routPlanRoad_.empty()) return;
    // This line serves only to measure the route's extent and is not added to the map here; the
    // visible route comes from showSelectedLines.
    polyline_ = ZKMapNaviSearchObject::drawLine(&routPlanRoad_.front());
    if (!polyline_) return;
    mapView_->state()->setVisibleMapRect(CommonUtility::mapRectForOverlays({polyline_}));
    // Half a level further out leaves some room around the route at the edges of the map.
    mapView_->setZoomLevel(mapView_->zoomLevel() - 0.5);
}

void ZKOldDoworkViewController::naviManagerOnCalculateRouteFailure(platform::navigation::NaviManager&,
                                                                   const platform::navigation::NaviError&) {
    // Without a pending request the failure belongs to a superseded planning, and no warning is
    // shown for it.
    if (!pending_) return;
    const Pending asked = *pending_;
    pending_.reset();
    isOpenNaviView_ = false;
    if (asked.guide) {
        // Guidance could not start: the map as it was, and why.
        restoreMapAfterRefusal();
        showWarningInfo(kRouteFailedText);
        return;
    }
    planningFailed();
}

void ZKOldDoworkViewController::planningFailed() {
    // What arrived stays usable; the cover goes.
    isOpenNaviView_ = false;
    touchWaitBackViewAction();
    showWarningInfo(kRouteFailedText);
    if (!routPlanRoad_.empty()) {
        showSelectedLines();
        fitFirstRoute();
    }
}

// --- Tabs ---

void ZKOldDoworkViewController::firstNaviBtnAction() { selectTab(0); }
void ZKOldDoworkViewController::secondNaviBtnAction() { selectTab(1); }
void ZKOldDoworkViewController::threeNaviBtnAction() { selectTab(2); }

// Switching tabs calculates nothing; it shows what the last planning stored. A tap on the selected
// tab, or a call before the panel is built, is ignored.
void ZKOldDoworkViewController::selectTab(std::size_t tab) {
    if (tab >= 3 || !tabs_[tab] || tabs_[tab]->isSelected()) return;
    const int strategy = static_cast<int>(tab) * 2;
    // Without a map the strategy stays as it was, so layoutTabs draws the old selection again.
    if (mapView_) selectStrategy_ = strategy;
    layoutTabs();
    if (!mapView_) return;
    updateNaviBtn(tab);
    showSelectedLines();
}

void ZKOldDoworkViewController::updateNaviBtn(std::size_t tab) {
    // Tabs whose summary has not arrived keep their present text.
    if (tab >= routPlan_.size() || !tabTitles_[tab]) return;
    ZKOldDoworkObject summary;
    ZKInfSharedObject::dictionaryToEntity(routPlan_[tab], &summary);
    // A summary with time "25" and length "12" reads "25分钟" over "12公里".
    tabTitles_[tab]->setText(summary.time.value_or("") + "分钟");
    tabSubtitles_[tab]->setText(summary.length.value_or("") + "公里");
    // The two lines under the tabs belong to the selected route alone. Tab 1 stands for strategy
    // 2, so it writes them only while selectStrategy_ is 2; the other tabs stop here with just
    // their own texts updated.
    if (static_cast<int>(tab) * 2 != selectStrategy_) return;
    const std::string red = "红绿灯" + std::to_string(zk::leadingInteger(summary.redlight.value_or(""))) +
                            "个，时速:" + summary.speed.value_or("") + "公里/小时";
    updateRouteAndRedInfo(zk::car::joinedRoads(summary.mainroads), red);
}

void ZKOldDoworkViewController::updateRouteAndRedInfo(const std::string& route, const std::string& red) {
    if (routeLabel_) routeLabel_->setText(route);
    if (redLabel_) redLabel_->setText(red);
}

void ZKOldDoworkViewController::showSelectedLines() {
    if (!mapView_) return;
    // Only overlays are replaced; the pins are annotations and stay. selectStrategy_ must already
    // hold the new choice, because the renderer callback looks the added lines up in the set of
    // that strategy.
    mapView_->state()->removeAllOverlays();
    const auto tab = tabOf(selectStrategy_);
    if (!tab) return;
    const zk::TrafficLines& set = lines_[*tab];
    std::vector<std::shared_ptr<platform::map::Overlay>> overlays(set.lines.begin(), set.lines.end());
    mapView_->state()->addOverlays(overlays, platform::map::OverlayLevel::AboveRoads);
}

std::shared_ptr<ui::OverlayRenderer> ZKOldDoworkViewController::mapViewRendererForOverlay(
    ui::MapView&, const std::shared_ptr<platform::map::Overlay>& overlay) {
    auto line = std::dynamic_pointer_cast<platform::map::Polyline>(overlay);
    if (!line) return nullptr;
    auto renderer = std::make_shared<ui::PolylineRenderer>(line);
    renderer->setLineWidth(8);
    const auto tab = tabOf(selectStrategy_);
    if (!tab) return renderer;
    const zk::TrafficLines& set = lines_[*tab];
    // Lines and statuses run in parallel, and a line is recognised by being the same object, not
    // by its points. The double bound guards against lists of unequal length; a line that is not
    // found keeps just its width.
    for (std::size_t n = 0; n < set.lines.size() && n < set.statuses.size(); ++n)
        if (set.lines[n] == line) {
            // The status's colour stands in while its texture is missing.
            renderer->setStrokeColor(ZKOldNaviRoutPlanViewController::colourForStatus(set.statuses[n]));
            renderer->setStrokeImage(ZKOldSharedInterface::getBundleImage(textureFor(set.statuses[n])));
            break;
        }
    return renderer;
}

std::shared_ptr<ui::AnnotationView> ZKOldDoworkViewController::mapViewViewForAnnotation(
    ui::MapView& map, const std::shared_ptr<platform::map::Annotation>& annotation) {
    if (!std::dynamic_pointer_cast<platform::map::PointAnnotation>(annotation)) return nullptr;
    auto pin = std::dynamic_pointer_cast<ZKOldcustomAnnotationView>(map.dequeueReusableAnnotationViewWithIdentifier(kPinReuse));
    if (!pin) pin = std::make_shared<ZKOldcustomAnnotationView>(annotation, kPinReuse);
    // A reused view still carries its former annotation and image, so both are set again for new
    // and reused views alike.
    pin->setAnnotation(annotation);
    const std::string& title = annotation->title;
    // Any title other than the position and home ones gets the company image.
    const char* image = title == kHerePin ? "Dowork_gpsPoi" : title == kHomePin ? "Dowork_homePoi" : "Dowork_companyPoi";
    pin->setImage(ZKOldSharedInterface::getBundleImage(image));
    pin->setCanShowCallout(true);
    // Moves the view up by 18, so that the image stands above its coordinate instead of being
    // centred on it.
    pin->setCenterOffset({0, -18});
    return pin;
}

// --- Navigation ---

void ZKOldDoworkViewController::startNaviBtnAction() {
    // Set before the request and taken back on refusal, on failure and when guidance is closed.
    isOpenNaviView_ = true;
    if (mapView_) {
        mapView_->setShowsUserLocation(false);
        // Only the map is cleared. annotations_ and lines_ keep their contents, so
        // restoreMapAfterRefusal can put everything back if guidance does not start.
        mapView_->state()->removeAllAnnotations();
        mapView_->state()->removeAllOverlays();
        // The guidance view is built on this screen's own map and reused after a failed attempt.
        // It is released when guidance is closed.
        if (!naviViewController_)
            naviViewController_ = std::make_shared<platform::navigation::NaviViewController>(mapView_, self());
    }
    if (!speechSynthesizer_) speechSynthesizer_ = ZKSpeechObject::initZKSpeech();
    // The saved points are read again, and the start is taken afresh, as the user may have moved
    // since the routes were planned.
    parsePoints();
    const auto start = startForNavigation();
    const auto end = endPoint();
    array_start_.clear();
    array_end_.clear();
    if (start) array_start_.push_back(*start);
    if (end) array_end_.push_back(*end);
    if (!doworkNaviManager_) doworkNaviManager_ = ZKMapNaviSearchObject::shared().zkNaviManager();
    if (doworkNaviManager_) doworkNaviManager_->setDelegate(self());
    // Guidance follows the strategy of the selected tab, not the first route.
    if (calculate(selectStrategy_, true)) return;
    isOpenNaviView_ = false;
    restoreMapAfterRefusal();
    showWarningInfo(kNaviRefusedText);
}

void ZKOldDoworkViewController::restoreMapAfterRefusal() {
    if (!mapView_) return;
    mapView_->setShowsUserLocation(true);
    if (!annotations_.empty()) mapView_->state()->addAnnotations(annotations_);
    showSelectedLines();
}

// Guidance begins only when its view is on screen. The detection mode is set before the start, and
// closing sets it back to 0.
void ZKOldDoworkViewController::naviManagerDidPresentNaviViewController(platform::navigation::NaviManager& manager,
                                                                       platform::navigation::NaviViewController&) {
    manager.setDetectedMode(3);
    manager.startGPSNavi();
}

void ZKOldDoworkViewController::naviManagerPlayNaviSound(platform::navigation::NaviManager&, const std::string& prompt,
                                                         platform::navigation::PromptKind) {
    // The synthesizer's queue keeps the prompts in order.
    if (speechSynthesizer_) speechSynthesizer_->startSpeaking(prompt);
}

void ZKOldDoworkViewController::naviViewControllerCloseButtonClicked(platform::navigation::NaviViewController&) {
    if (speechSynthesizer_) {
        // Cut off what is being said, then the closing words.
        speechSynthesizer_->stopSpeaking();
        speechSynthesizer_->startSpeaking(kCloseText);
    }
    platform::UserDefaults::standard().setString(kCurViewKey, "firstView");
    platform::DeviceInfo::current().setOrientation(platform::DeviceOrientation::LandscapeLeft);
    platform::DeviceInfo::current().setOrientation(platform::DeviceOrientation::Portrait);
    // Guidance is stopped before its view is dismissed.
    if (doworkNaviManager_) {
        doworkNaviManager_->stopNavi();
        doworkNaviManager_->setDetectedMode(0);
        doworkNaviManager_->dismissNaviViewController(true);
    }
    // The delegate is detached before the pointer is released, so a controller that something else
    // still holds cannot report a second close to this screen.
    if (naviViewController_) naviViewController_->setDelegate({});
    // With the pointer empty, the next start builds a controller on whatever map createMapView
    // leaves in place.
    naviViewController_.reset();
    // The content was closed when guidance opened, so the map and then the panels on it are set up
    // again.
    createMapView();
    OpenContentView();
    isOpenNaviView_ = false;
}
