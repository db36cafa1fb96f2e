// The station map's numbered pins and the panel of the chosen station.
#include <algorithm>

#include "framework/bicycle/stations/station_detail.h"
#include "framework/bicycle/stations/zk_bike_view_controller.h"
#include "framework/core/maps/zk_oldcustom_annotation_view.h"
#include "framework/core/shared/framework_values.h"
#include "framework/core/shared/zk_inf_shared_object.h"
#include "platform/location/map_view_state.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/map_view.h"

namespace {

// Stations become numbered map pins, and one of them is kept as the choice in selectBikeAttr_,
// which the pin images, the panel and the walk all read. createAnnationView chooses the first
// station and hands the pins to the map, which asks mapViewViewForAnnotation for their views; a
// tap moves the choice and repaints them. A pin carries its station's name as title and number as
// subtitle, and the two together identify it. bikeList_ must already hold the stations when pins
// are created, because the choice is looked up there.
ui::ImagePtr bundleImage(const char* name) { return ZKInfSharedObject::getImageFromBundle(0, std::string(name), 0); }

// Name and number must both match, so stations sharing a name are still told apart. With nothing
// chosen, no pin matches.
bool isChosen(const std::optional<ZKBikePointAttr>& chosen, const platform::map::Annotation& pin) {
    return chosen && chosen->name == pin.title && chosen->number == pin.subtitle;
}

}  // namespace

// The panel is built once, but every call adds it to the screen again, which also restores it
// after a walk has removed it.
void ZKBikeViewController::createDetailView() {
    if (!detailView_) {
        const double width = view()->bounds().width();
        // It starts just below the bottom edge; updateDetailViewFrame brings it into sight.
        detailView_ = std::make_shared<ui::View>(ui::Rect(0, view()->bounds().height(), width, kPanelHeight));
        detailView_->setBackgroundColor(ui::Color::white());
        nameLabel_ = std::make_shared<ui::Label>(ui::Rect(16, 12, width - 32, 22));
        nameLabel_->setTextAlignment(ui::TextAlignment::Left);
        nameLabel_->setTextColor(zk::colourFromHex("595959"));
        nameLabel_->setFont(ZKInfSharedObject::getCustomFont(22, 0));
        detailView_->addSubview(nameLabel_);
        auto icon = std::make_shared<ui::ImageView>(bundleImage("ZKBike_location"));
        icon->setFrame(ui::Rect(21, 50, 11, 16));
        detailView_->addSubview(icon);
        // The width leaves room for the button: at a screen width of 375 the counts run from 37 to
        // 260 and the button starts at 276, a gap of 16.
        countsLabel_ = std::make_shared<ui::Label>(ui::Rect(37, 50, width - 152, 16));
        countsLabel_->setTextAlignment(ui::TextAlignment::Left);
        detailView_->addSubview(countsLabel_);
        naviButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect(width - 99, 29, 83, 37));
        naviButton_->setImage(bundleImage("ZKBike_navi"), ui::ControlState::Normal);
        naviButton_->setImage(bundleImage("ZKBike_navi_pre"), ui::ControlState::Highlighted);
        naviButton_->setAccessibilityLabel("步行导航");
        // The screen owns the button, so a strong capture in its action would make a cycle and
        // keep the screen alive.
        std::weak_ptr<ZKBikeViewController> weak = self();
        naviButton_->addTarget(self(), [weak] {
            if (auto screen = weak.lock()) screen->bikeNaviBtnAction();
        }, ui::ControlEvents::TouchUpInside);
        detailView_->addSubview(naviButton_);
    }
    view()->addSubview(detailView_);
}

void ZKBikeViewController::updateDetailViewFrame() {
    const ui::Rect bounds = view()->bounds();
    const bool shown = !bikeList_.empty();
    if (detailView_)
        detailView_->setFrame(ui::Rect(0, shown ? bounds.height() - kPanelHeight : bounds.height(), bounds.width(),
                                       kPanelHeight));
    // The GPS button stays 16 points above whatever lies below it. In a view 667 high with the
    // panel shown, the panel begins at 589 and the button spans 533 to 573; with no stations it
    // spans 611 to 651.
    if (gpsButton_) gpsButton_->setFrame(ui::Rect(16, bounds.height() - (shown ? 134 : 56), 40, 40));
}

// An empty list returns early and leaves the present pins and choice as they are.
void ZKBikeViewController::createAnnationView(const std::vector<ZKBikePointAttr>& stations) {
    if (!mapView_ || stations.empty()) return;
    std::vector<std::shared_ptr<platform::map::Annotation>> pins;
    for (const auto& station : stations) {
        auto pin = std::make_shared<platform::map::PointAnnotation>();
        pin->title = station.name;
        pin->subtitle = station.number;
        pin->coordinate = {zk::coordinateFromText(station.lat), zk::coordinateFromText(station.lon)};
        pins.push_back(std::move(pin));
    }
    // The first kept station is the chosen one after every search; a pin
    // that comes back into sight keeps the choice the user made since.
    setSelectAnnationView(*pins.front());
    auto* state = mapView_->state().get();
    // The old pins go only after the new choice is made, and the choice has to precede
    // addAnnotations because mapViewViewForAnnotation picks each image from selectBikeAttr_.
    state->removeAllAnnotations();
    state->addAnnotations(pins);
    // The zoom keeps the centre, so it starts no search of its own.
    mapView_->setZoomLevel(15, true);
}

std::shared_ptr<ui::AnnotationView> ZKBikeViewController::mapViewViewForAnnotation(
    ui::MapView& map, const std::shared_ptr<platform::map::Annotation>& annotation) {
    // Annotations of other kinds get no view from this screen.
    if (!std::dynamic_pointer_cast<platform::map::PointAnnotation>(annotation)) return nullptr;
    auto pin = std::dynamic_pointer_cast<ZKOldcustomAnnotationView>(map.dequeueReusableAnnotationViewWithIdentifier(kPinReuse));
    if (!pin) pin = std::make_shared<ZKOldcustomAnnotationView>(annotation, kPinReuse);
    // A reused view still carries its former pin's annotation, image and selection, so all of them
    // are set again whether the view is new or not.
    pin->setAnnotation(annotation);
    pin->setCanShowCallout(false);
    // The negative offset lifts the view 18 points above its coordinate.
    pin->setCenterOffset({0, -18});
    const bool chosen = isChosen(selectBikeAttr_, *annotation);
    pin->setImage(bundleImage(chosen ? "ZKBike_weizhi_pre" : "ZKBike_weizhi"));
    pin->setSelected(chosen, true);
    return pin;
}

void ZKBikeViewController::mapViewDidSelectAnnotationView(ui::MapView&, ui::AnnotationView& view) {
    const auto& pin = view.annotation();
    if (!pin || !std::dynamic_pointer_cast<platform::map::PointAnnotation>(pin)) return;
    markPins(pin->title, pin->subtitle);
    const long long place = zk::leadingInteger(pin->subtitle);
    // The subtitle is a place counted from 1, so "3" means bikeList_[2]. The range is checked
    // before the cast, which keeps zero, negative and too large numbers from indexing the list.
    if (place >= 1 && static_cast<std::size_t>(place) <= bikeList_.size()) {
        const ZKBikePointAttr& station = bikeList_[static_cast<std::size_t>(place - 1)];
        // The name is compared as well, since the list may have changed after the pin was made.
        // During a walk the list is empty, so a tap cannot change the destination.
        if (station.name == pin->title) {
            selectBikeAttr_ = station;
            updateBikeDetailInfo(station);
        }
    }
}

// This repaints only the views the map currently holds. A view requested later takes its look from
// selectBikeAttr_ instead.
void ZKBikeViewController::markPins(const std::string& title, const std::string& subtitle) {
    if (!mapView_) return;
    for (const auto& view : mapView_->annotationViews()) {
        auto pin = std::dynamic_pointer_cast<ZKOldcustomAnnotationView>(view);
        if (!pin || !pin->annotation()) continue;
        const bool chosen = pin->annotation()->title == title && pin->annotation()->subtitle == subtitle;
        pin->setImage(bundleImage(chosen ? "ZKBike_weizhi_pre" : "ZKBike_weizhi"));
        pin->setSelected(chosen, true);
    }
}

void ZKBikeViewController::setSelectAnnationView(const platform::map::Annotation& pin) {
    const auto found = std::find_if(bikeList_.begin(), bikeList_.end(), [&](const ZKBikePointAttr& station) {
        return station.name == pin.title && station.number == pin.subtitle;
    });
    // A pin that matches no listed station leaves the earlier choice and the panel's text
    // unchanged.
    if (found == bikeList_.end()) return;
    selectBikeAttr_ = *found;
    updateBikeDetailInfo(*found);
}

void ZKBikeViewController::updateBikeDetailInfo(const ZKBikePointAttr& station) {
    // The labels exist only once the panel has been built, so this call must come before they are
    // filled. It does not move a panel already built; its position depends on
    // updateDetailViewFrame.
    createDetailView();
    nameLabel_->setText(zk::bicycle::stationNameText(station));
    countsLabel_->setAttributedText(zk::bicycle::stationCountsText(station, zk::bicycle::knownPosition(gpsPointAttr_)));
}
