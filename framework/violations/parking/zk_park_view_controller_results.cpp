// The parking finder's results: the search around the centre, the numbered
// pins, the panel of the chosen place and the hand-off to route planning.
#include <cstdio>

#include "framework/core/maps/zk_oldcustom_annotation_view.h"
#include "framework/core/shared/framework_values.h"
#include "framework/core/shared/zk_inf_shared_object.h"
#include "framework/roads/navigation/zk_old_navi_rout_plan_view_controller.h"
#include "framework/violations/parking/zk_park_view_controller.h"
#include "platform/map/annotation.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/map_view.h"
#include "platform/ui/navigation_controller.h"

namespace {

ui::Color hex(const char* text) { return zk::colourFromHex(text); }

constexpr double kResultZoom = 15;
constexpr ui::Float kNaviButtonWidth = 83;
constexpr ui::Float kNaviButtonHeight = 37;
constexpr ui::Float kStateWidth = 44;

ui::ImagePtr bundleImage(const char* name) { return ZKInfSharedObject::getImageFromBundle(0, std::string(name), 0); }

std::shared_ptr<ui::Label> panelLabel(const ui::Rect& frame, double fontSize, const char* colour) {
    auto label = std::make_shared<ui::Label>(frame);
    label->setFont(ZKInfSharedObject::getCustomFont(static_cast<float>(fontSize), 0));
    label->setTextColor(hex(colour));
    return label;
}

}  // namespace

// States are matched on their exact text. Any other value, an empty one included, falls through to
// 3296fa, the colour the state label is also built with.
ui::Color ZKParkViewController::stateColour(const std::string& state) {
    if (state == "空闲") return hex("1eaa3c");
    if (state == "少量") return hex("ff9500");
    if (state == "已满") return hex("ff0000");
    return hex("3296fa");
}

// For 1234 metres and price "5" the result is "1.2km    5元/小时". Without a distance it starts with
// "--km", and when the price equals kUnknownPrice the price part is dropped, leaving just "1.2km".
std::string ZKParkViewController::distanceText(std::optional<float> metres, const std::string& price) {
    char distance[48];
    if (metres) std::snprintf(distance, sizeof distance, "%.1fkm", static_cast<double>(*metres) / 1000.0);
    else std::snprintf(distance, sizeof distance, "--km");
    if (price == kUnknownPrice) return distance;
    return std::string(distance) + "    " + price + "元/小时";
}

// The old places go before the request is sent, so the map and panel stay empty until the answer
// arrives. Both paths return true, also when there is no search object to ask.
bool ZKParkViewController::createPointSearch(const std::shared_ptr<ZKOldMapSearchAttr>& request) {
    // With a list open the move still counts as searched (the base has
    // recorded the centre).
    if (parkListType_ != kListNone) return true;
    clearParks();
    if (zkMapSearchObj()) zkMapSearchObj()->searchParkInfo(request);
    return true;
}

// Drops the places, their pins and a preselection still pending. The list has to be emptied before
// the panel is laid out, because updateParkDetailViewFrame reads its emptiness to move the panel
// out of sight. selectParkAttr_ is not touched here.
void ZKParkViewController::clearParks() {
    array_parkList_.clear();
    array_annations_.clear();
    preselectFirst_ = false;
    updateParkDetailViewFrame();
    if (zkMapView()) zkMapView()->state()->removeAllAnnotations();
}

void ZKParkViewController::restoreParks() {
    if (array_annations_.empty() || !zkMapView()) return;
    const platform::Coordinate centre = zkMapView()->centerCoordinate();
    // Compares the present centre with the last recorded one. Only a centre still within
    // kMoveThreshold, with pushOrPopView() false, lets the kept pins return.
    const float moved = ZKInfSharedObject::distanceFromPointX(
        static_cast<float>(centre.latitude), static_cast<float>(centre.longitude),
        static_cast<float>(lastCenterCoord().latitude), static_cast<float>(lastCenterCoord().longitude));
    // A search is due: what it finds replaces the kept places.
    if (pushOrPopView() || moved > kMoveThreshold) return clearParks();
    auto& state = *zkMapView()->state();
    // Clearing first keeps a pin that is still on the map from being added twice.
    state.removeAllAnnotations();
    std::vector<std::shared_ptr<platform::map::Annotation>> pins(array_annations_.begin(), array_annations_.end());
    state.addAnnotations(pins);
    // The map's own selection went with the removed annotations, so the chosen pin is selected
    // again, without animation.
    for (const auto& pin : array_annations_)
        if (isChosenPin(*pin)) state.selectAnnotation(pin, false);
    updateParkDetailViewFrame();
}

// Clears again although createPointSearch already did, so an answer that follows another one
// replaces it instead of adding to it. array_parkList_ is filled before the pins are created
// because preselecting pin 1 looks its place up there. The panel is laid out last, once the list
// is no longer empty.
void ZKParkViewController::ZKOldMapSearchObject_didParkSearchInfo(const std::vector<ZKParkPointAttr>& parks) {
    clearParks();
    closeWaitActivity();
    if (parks.empty()) return createWarnInfo(kNoParkingMessage, kWarningSeconds);
    array_parkList_ = parks;
    createAnnationView(array_parkList_, 1);
    updateParkDetailViewFrame();
}

// The wait indicator closes in each case. The literal for "no results" is then silent for a
// keyword search and becomes kNoParkingMessage for a parking search; other texts are shown as
// received.
void ZKParkViewController::ZKOldMapSearchObject_didSearchFailInfoOfSearch(const std::string& text, Search search) {
    closeWaitActivity();
    const bool empty = text == "搜索结果为空";
    // A keyword without matches changes nothing; an empty parking answer is
    // the one "no parking" case (its places went when the search began).
    if (empty && search == Search::Keyword) return;
    createWarnInfo(empty && search == Search::Park ? kNoParkingMessage : text, kWarningSeconds);
}

void ZKParkViewController::createAnnationView(const std::vector<ZKParkPointAttr>& parks, std::uint64_t) {
    if (parks.empty()) return;
    array_annations_.clear();
    for (const auto& park : parks) {
        auto pin = std::make_shared<platform::map::PointAnnotation>();
        pin->title = park.parkname;
        // The subtitle holds park.distance as text, and the code below uses it as the pin's
        // number: "1" marks the pin to preselect, and the tap handler compares it with the list
        // index plus one. The metres on the panel are worked out separately in
        // updateParkDetailInfo.
        pin->subtitle = std::to_string(park.distance);
        pin->coordinate = {park.lat, park.lon};
        array_annations_.push_back(pin);
    }
    // Set before the pins are added, since the map may ask for their views as soon as it has them.
    // Without a map the flag and pins stay, ready for restoreParks.
    preselectFirst_ = true;
    if (!zkMapView()) return;
    auto& state = *zkMapView()->state();
    state.removeAllAnnotations();
    state.addAnnotations(std::vector<std::shared_ptr<platform::map::Annotation>>(array_annations_.begin(),
                                                                                  array_annations_.end()));
    zkMapView()->setZoomLevel(kResultZoom, true);
}

// Compares by address, not by title, so a pin left from an earlier result is not taken for a
// current one with the same name and number.
bool ZKParkViewController::isParkingPin(const platform::map::Annotation& pin) const {
    for (const auto& kept : array_annations_)
        if (kept.get() == &pin) return true;
    return false;
}

// Compares name and number instead of address, because selectParkAttr_ is a copy of a place and
// holds no link to its pin.
bool ZKParkViewController::isChosenPin(const platform::map::Annotation& pin) const {
    return selectParkAttr_ && pin.title == selectParkAttr_->parkname &&
           pin.subtitle == std::to_string(selectParkAttr_->distance);
}

std::shared_ptr<ui::AnnotationView> ZKParkViewController::mapViewViewForAnnotation(
    ui::MapView& map, const std::shared_ptr<platform::map::Annotation>& annotation) {
    if (!std::dynamic_pointer_cast<platform::map::PointAnnotation>(annotation)) return nullptr;
    // The cast yields null both when nothing can be reused and when the reused view has another
    // class; either way a new view is made below.
    auto view = std::dynamic_pointer_cast<ZKOldcustomAnnotationView>(map.dequeueReusableAnnotationViewWithIdentifier(kPinIdentifier));
    if (view) view->setAnnotation(annotation);
    else view = std::make_shared<ZKOldcustomAnnotationView>(annotation, kPinIdentifier);
    // Pin 1 is chosen once per result; a view made again later (the pin
    // back in sight, the screen back) shows whichever place is chosen now.
    if (preselectFirst_ && annotation->subtitle == "1" && isParkingPin(*annotation)) {
        // Cleared before selectAnnotation, so a further view request triggered by the selection
        // cannot preselect again. The place is stored before the image is picked below, which is
        // why pin 1 gets the chosen image at once.
        preselectFirst_ = false;
        setSelectAnnationView(*annotation);
        map.state()->selectAnnotation(annotation, true);
    }
    // Set on reused views too, as they may still carry the image of the pin they showed before.
    view->setImage(bundleImage(isChosenPin(*annotation) ? "ZKPark_weizhi_pre" : "ZKPark_weizhi"));
    view->setCanShowCallout(false);
    view->setCenterOffset({0, -18});
    return view;
}

// Finds the place by name and number, fills the panel and keeps a copy that survives the clearing
// of array_parkList_. There is no early exit, so with two equal entries the last one wins; without
// a match the panel and the choice stay as they were.
void ZKParkViewController::setSelectAnnationView(const platform::map::Annotation& pin) {
    for (const auto& park : array_parkList_)
        if (park.parkname == pin.title && std::to_string(park.distance) == pin.subtitle) {
            updateParkDetailInfo(park);
            selectParkAttr_ = park;
        }
}

// Walks all current pins so that the tapped one gets the chosen image and the others lose it.
// Annotations that are not current parking pins are ignored.
void ZKParkViewController::mapViewDidSelectAnnotationView(ui::MapView& map, ui::AnnotationView& tapped) {
    const auto annotation = tapped.annotation();
    if (!annotation || !isParkingPin(*annotation)) return;
    for (const auto& pin : array_annations_) {
        const bool same = pin->title == annotation->title && pin->subtitle == annotation->subtitle;
        if (same)
            for (std::size_t j = 0; j < array_parkList_.size(); ++j)
                if (array_parkList_[j].parkname == pin->title && zk::leadingInteger(pin->subtitle) == static_cast<long long>(j + 1)) {
                    updateParkDetailInfo(array_parkList_[j]);
                    selectParkAttr_ = array_parkList_[j];
                }
        auto view = map.viewForAnnotation(pin);
        // A pin without a view needs no update now; mapViewViewForAnnotation picks its image when
        // a view is made.
        if (!view) continue;
        view->setImage(bundleImage(same ? "ZKPark_weizhi_pre" : "ZKPark_weizhi"));
        if (!same && view->isSelected()) view->setSelected(false, true);
    }
}

// --- The panel ---

void ZKParkViewController::createParkDetailView() {
    const ui::Rect bounds = view()->bounds();
    // The panel is built once, with its top at the view's lower edge and so out of sight.
    // parkNameWidth_ must be set before that, as the name, distance and address labels take their
    // width from it here.
    if (!parkDetailView_) {
        const ui::Float w = bounds.width();
        const ui::Float n = parkNameWidth_;
        const ui::Float left = parkDetailLeftWidth_;
        const ui::Float top = parkDetailTopHeight_;
        parkDetailView_ = std::make_shared<ui::View>(ui::Rect(0, bounds.height(), w, parkDetailViewHeight_));
        parkDetailView_->setBackgroundColor(ui::Color::white());
        label_parkName_ = panelLabel(ui::Rect(left, top, n, 22), 22, "595959");
        label_parkState_ = panelLabel(ui::Rect(w - left - kStateWidth, top, kStateWidth, 22), 22, "3296fa");
        auto pinIcon = std::make_shared<ui::ImageView>(ui::Rect(21, 41, 11, 14));
        pinIcon->setImage(bundleImage("ZKPark_location"));
        imageView_location_ = pinIcon;
        label_distanceAndMoney_ = panelLabel(ui::Rect(37, 41, n, 14), 14, "595959");
        label_address_ = panelLabel(ui::Rect(left, 70, n, 14), 14, "595959");
        btn_navi_ = std::make_shared<ui::Button>(
            ui::ButtonType::Custom,
            ui::Rect(w - left - kNaviButtonWidth, 47, kNaviButtonWidth, kNaviButtonHeight));
        btn_navi_->setImage(bundleImage("ZKPark_navi"), ui::ControlState::Normal);
        btn_navi_->setImage(bundleImage("ZKPark_navi_pre"), ui::ControlState::Highlighted);
        btn_navi_->setAccessibilityLabel("路线");
        // The controller owns the button and the button keeps this handler, so a strong pointer in
        // it would keep the controller alive for good.
        std::weak_ptr<ZKParkViewController> weak = selfAs<ZKParkViewController>();
        btn_navi_->addTarget(selfAs<ZKParkViewController>(), [weak] {
            if (auto screen = weak.lock()) screen->naviBtnAction();
        }, ui::ControlEvents::TouchUpInside);
        for (const std::shared_ptr<ui::View>& part :
             std::initializer_list<std::shared_ptr<ui::View>>{label_parkName_, label_parkState_, imageView_location_,
                                                              label_distanceAndMoney_, label_address_, btn_navi_})
            parkDetailView_->addSubview(part);
    }
    view()->addSubview(parkDetailView_);
}

void ZKParkViewController::updateParkDetailViewFrame() {
    if (parkDetailView_) {
        const ui::Rect bounds = view()->bounds();
        // With a view 667 high, an empty list puts the panel at 667, just below the edge; with
        // places it sits at 571 and its 96 points are fully visible.
        const ui::Float y = array_parkList_.empty() ? bounds.height() : bounds.height() - parkDetailViewHeight_;
        parkDetailView_->setFrame(ui::Rect(0, y, bounds.width(), parkDetailViewHeight_));
    }
    updateGpsLocationBtnFrame();
}

// Does nothing until the panel exists; the callers store the choice themselves either way.
void ZKParkViewController::updateParkDetailInfo(const ZKParkPointAttr& park) {
    if (!parkDetailView_) return;
    label_parkName_->setText(park.parkname);
    label_parkState_->setText(park.state);
    label_parkState_->setTextColor(stateColour(park.state));
    // Without a known position there is no distance to tell.
    std::optional<float> metres;
    // Measured from the user's position, not from the map centre the search ran around. The
    // position is kept as text and has to be converted first.
    if (knowsPosition())
        metres = ZKInfSharedObject::distanceFromPointX(zk::coordinateFromText(gpsPointAttr()->lat.value_or("")),
                                                       zk::coordinateFromText(gpsPointAttr()->lon.value_or("")),
                                                       park.lat, park.lon);
    label_distanceAndMoney_->setText(distanceText(metres, park.price));
    label_address_->setText(park.address);
}

// --- Route planning ---

void ZKParkViewController::naviBtnAction() {
    if (!selectParkAttr_) return;
    if (!knowsPosition()) return createWarnInfo(kNoPositionMessage, kWarningSeconds);
    // restoreParks takes a true value as a search being due and would clear the places, so it is
    // set to false before leaving for the route screen.
    setPushOrPopView(false);
    const auto& gps = *gpsPointAttr();
    const auto start = platform::Value::object({{"lat", gps.lat.value_or("")},
                                                {"lon", gps.lon.value_or("")},
                                                {"type", "0"},
                                                {"build", kPositionName},
                                                {"address", ""}});
    const auto end = platform::Value::object({{"lat", zk::coordinateText(selectParkAttr_->lat)},
                                              {"lon", zk::coordinateText(selectParkAttr_->lon)},
                                              {"type", "0"},
                                              {"build", selectParkAttr_->parkname},
                                              {"address", selectParkAttr_->address}});
    // The route screen is created on first use and then reused, so both end points are set anew
    // each time before it is shown.
    if (!zkNaviRoutPlanView_) zkNaviRoutPlanView_ = std::make_shared<ZKOldNaviRoutPlanViewController>();
    zkNaviRoutPlanView_->setStartPoint(start);
    zkNaviRoutPlanView_->setEndPoint(end);
    // Without a navigation controller there is no stack to push onto, so the screen is presented
    // instead.
    if (auto navigation = navigationController()) navigation->pushViewController(zkNaviRoutPlanView_, true);
    else presentViewController(zkNaviRoutPlanView_, true);
}
