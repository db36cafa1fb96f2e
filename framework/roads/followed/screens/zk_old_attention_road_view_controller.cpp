/*
 * Shows one road on the shared map with a panel of up to two directions, and draws the driving
 * route of the chosen one by traffic state. viewWillAppear takes the map and fills the panel from
 * roadStateDict_; createAnnation and fillDirection then find the end points and start a route
 * search, whose success callback stores the segments and adds them as overlays. dirNumber_ links
 * these steps: 0 is no direction, 1 and 2 are the shown one, while the arrays count from 0.
 * viewDidDisappear empties the map and lets it go.
 */
#include "framework/roads/followed/screens/zk_old_attention_road_view_controller.h"

#include <cstdlib>

#include "framework/bicycle/zk_map_base_view_controller.h"
#include "framework/core/maps/common_utility.h"
#include "framework/core/maps/zk_map_search_object.h"
#include "framework/core/maps/zk_map_view_object.h"
#include "framework/core/maps/zk_oldcustom_annotation_view.h"
#include "framework/core/shared/zk_inf_shared_object.h"
#include "framework/core/shared/zk_old_shared_interface.h"
#include "framework/roads/followed/road_lookup.h"
#include "framework/roads/followed/screens/road_screen_style.h"
#include "framework/roads/navigation/traffic_lines.h"
#include "framework/roads/navigation/zk_map_navi_search_object.h"
#include "platform/ui/map/overlay_renderer.h"

namespace {

using platform::Value;

// strtod gives 0 for a text that is no number, and no error is reported.
double number(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

}  // namespace

ZKOldAttentionRoadViewController::ZKOldAttentionRoadViewController() = default;
ZKOldAttentionRoadViewController::~ZKOldAttentionRoadViewController() = default;

void ZKOldAttentionRoadViewController::viewDidLoad() {
    view()->setBackgroundColor(ZKOldSharedInterface::colorWithHexString("f0efef"));
    // The 64 is the 20 above the title bar plus the bar's own 44, as laid out in createNaviBar;
    // the map starts below them.
    contentY_ = 64;
    dirNumber_ = 0;
    leftWidth_ = 16 * ZKOldSharedInterface::getScaleForViewWidth();
}

void ZKOldAttentionRoadViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    zk::roads::hideNavigationBars(*this);
    // Empty markers make fillDirection build new pins, so those of an earlier road cannot come
    // back.
    for (auto& direction : directions_) direction.markers.clear();
    // The order counts twice: a view added later lies over the earlier ones, so the panel covers
    // the map, and createAnnation needs the labels and buttons that CreateCustomRoadStatesCell
    // makes.
    createAttentionMapView();
    CreateCustomRoadStatesCell(ui::Rect(0, 0, view()->bounds().width(),
                                        106 * ZKOldSharedInterface::getScaleForViewHeight()));
    if (!roadStateDict_.isObject() || ZKOldSharedInterface::checkNSDictionaryIsNull(roadStateDict_)) {
        bottomView_->setAlpha(0);
    } else {
        bottomView_->setAlpha(1);
        // Set before createAnnation, because fillDirection adds pins and searches a route just for
        // the direction named here.
        dirNumber_ = 1;
        createAnnation();
    }
    createNaviBar();
}

void ZKOldAttentionRoadViewController::viewDidDisappear(bool animated) {
    ui::ViewController::viewDidDisappear(animated);
    // With 0 here, a route answer that arrives after the screen has gone is ignored.
    dirNumber_ = 0;
    if (status_) status_->removeFromSuperview();
    if (title_) title_->removeFromSuperview();
    for (auto& direction : directions_) direction.markers.clear();
    if (mapView_) {
        mapView_->removeFromSuperview();
        // The map comes from a shared object, so this screen's pins, lines and delegate are taken
        // off before the pointer is dropped.
        mapView_->state()->removeAllAnnotations();
        mapView_->state()->removeAllOverlays();
        mapView_->setDelegate({});
    }
    mapView_.reset();
    if (search_) search_->setDelegate({});
    search_.reset();
    if (naviManager_) naviManager_->setDelegate({});
    naviManager_.reset();
    if (bottomView_) bottomView_->removeFromSuperview();
}

void ZKOldAttentionRoadViewController::createNaviBar() {
    // The bar is built once and added again at each appearance, since viewDidDisappear takes the
    // status strip and the title off.
    if (!status_) {
        status_ = ZKOldSharedInterface::createNaviBarStatus();
        title_ = ZKOldSharedInterface::createNaviBarTitle(kTitle, ui::Rect(0, 20, view()->bounds().width(), 44));
        back_ = ZKOldSharedInterface::createNaviBarBackBtn();
        back_->addTarget(sharedAs<ZKOldAttentionRoadViewController>(), [this] { backBtnAction(); },
                         ui::ControlEvents::TouchUpInside);
    }
    view()->addSubview(status_);
    view()->addSubview(title_);
    view()->addSubview(back_);
}

void ZKOldAttentionRoadViewController::backBtnAction() { zk::roads::closeScreen(*this); }

void ZKOldAttentionRoadViewController::createAttentionMapView() {
    mapView_ = ZKMapViewObject::shared().zkMapView();
    // mapView_ then stays empty; the other methods test it before use, so the panel is still
    // filled without a map.
    if (!mapView_) return;
    mapView_->setDelegate(sharedAs<ZKOldAttentionRoadViewController>());
    // These settings are made at each appearance, as another user of the shared map may have
    // changed them.
    mapView_->setShowsUserLocation(false);
    mapView_->state()->setShowTraffic(true);
    mapView_->state()->setShowsCompass(false);
    mapView_->state()->setZoomLevel(13);
    const ui::Rect bounds = view()->bounds();
    // The map runs 20 past the bottom of the view: a height of 667 gives 667 - 64 + 20 = 623, so
    // it ends at 687.
    mapView_->setFrame(ui::Rect(0, contentY_, bounds.width(), bounds.height() - contentY_ + 20));
    view()->addSubview(mapView_);
    search_ = ZKMapSearchObject::sharedSearch()->zkMapSearch();
    if (search_) search_->setDelegate(sharedAs<ZKOldAttentionRoadViewController>());
}

void ZKOldAttentionRoadViewController::CreateCustomRoadStatesCell(const ui::Rect& frame) {
    if (!bottomView_) {
        // Only the width of the frame is used; the panel is placed at the bottom of the view
        // whatever origin is passed. It is built once and keeps its first size.
        const double W = frame.width();
        const float h = ZKOldSharedInterface::getScaleForViewHeight();
        const float w = ZKOldSharedInterface::getScaleForViewWidth();
        const double m = leftWidth_;
        bottomView_ = std::make_shared<ui::View>(ui::Rect(0, view()->bounds().height() - 106 * h, W, 106 * h));
        bottomView_->setBackgroundColor(ui::Color::white());
        bottomView_->addSubview(zk::roads::roadLine(ui::Rect(0, 0, W, 1)));
        nameLabel_ = zk::roads::roadLabel(ui::Rect(m, 15 * h, (W - 2 * m) / 2, 24 * h), "", "000000", 20 * h);
        bottomView_->addSubview(nameLabel_);
        auto map = std::make_shared<ui::ImageView>(ui::Rect(W - m - 32 * h, 10 * h, 32 * h, 32 * h));
        map->setImage(ZKOldSharedInterface::getBundleImage("RoadStates_map"));
        bottomView_->addSubview(map);
        for (int i = 0; i < 2; ++i) {
            auto& piece = dirButtons_[i];
            piece.button = ui::Button::buttonWithType(ui::ButtonType::Custom);
            // Each button takes half the width: for 375 they start at 0 and 187.5. The 51 above
            // them and their 55 fill the panel's 106.
            piece.button->setFrame(ui::Rect(i * W / 2, 51 * h, W / 2, 55 * h));
            piece.button->setBackgroundColor(ui::Color::white());
            // The index is captured by value, because the handler runs long after the loop has
            // ended.
            piece.button->addTarget(sharedAs<ZKOldAttentionRoadViewController>(),
                                    [this, i] { i == 0 ? firstDirBtnAction() : secondDirBtnAction(); },
                                    ui::ControlEvents::TouchUpInside);
            piece.image = std::make_shared<ui::ImageView>(ui::Rect(m, 0, 27 * w, 42 * h));
            // The 39 is the picture's 27 and a gap of 12. A width of 375, a margin of 16 and a
            // scale of 1 leave (375 - 32) / 2 - 39 = 132.5 for the text.
            const double textWidth = (W - 2 * m) / 2 - 39 * w;
            piece.speed = zk::roads::roadLabel(ui::Rect(m + 39 * w, 0, textWidth, 18 * h), "", "595959", 18 * h);
            piece.next = zk::roads::roadLabel(ui::Rect(m + 39 * w, 28 * h, textWidth, 14 * h), "", "595959", 14 * h);
            piece.button->addSubview(piece.image);
            piece.button->addSubview(piece.speed);
            piece.button->addSubview(piece.next);
            bottomView_->addSubview(piece.button);
        }
    }
    view()->addSubview(bottomView_);
}

void ZKOldAttentionRoadViewController::clearPanel() {
    nameLabel_->setText("");
    for (auto& piece : dirButtons_) {
        piece.image->setImage(nullptr);
        // fillDirection stores the picture's name as this label, so the two must be cleared
        // together.
        piece.image->setAccessibilityLabel(std::nullopt);
        piece.speed->setText("");
        piece.next->setText("");
    }
}

// Fills one half of the panel and, for the shown direction, starts its route. The picture and
// texts are set first, so they appear even when the result is false, which means that no kept
// direction record supplies the end points.
bool ZKOldAttentionRoadViewController::fillDirection(int index, const ZKOldRoadStatesForServer& road,
                                                     const Value& entry) {
    ZKOldRoadDirStates state;
    ZKInfSharedObject::dictionaryToEntity(entry, &state);
    auto& piece = dirButtons_[index];
    const std::string image = zk::roads::levelImageName(state.states);
    piece.image->setImage(ZKOldSharedInterface::getBundleImage(image));
    piece.image->setAccessibilityLabel(image);
    piece.next->setText(zk::roads::nextRoadText(road.code, state.dircode));
    piece.speed->setText(state.speed + "公里/小时");
    const auto record = zk::roads::findDirection(road.code, state.dircode);
    if (!record) return false;
    ZKOldRoadDirAttr direction;
    ZKInfSharedObject::dictionaryToEntity(*record, &direction);
    auto& markers = directions_[index].markers;
    // Existing pins are used again, so a repeated fill adds the same objects to the map.
    if (markers.empty()) {
        auto start = std::make_shared<platform::map::PointAnnotation>();
        start->title = kStartTitle;
        start->coordinate = {number(direction.startlat), number(direction.startlon)};
        auto end = std::make_shared<platform::map::PointAnnotation>();
        end->title = kEndTitle;
        end->coordinate = {number(direction.endlat), number(direction.endlon)};
        markers = {start, end};
    }
    // Index 1 passes only while dirNumber_ is 2. The other direction gets its texts and pins, but
    // nothing of it goes on the map.
    if (dirNumber_ == index + 1) {
        startRoadPathSearch(number(direction.startlat), number(direction.startlon), number(direction.endlat),
                            number(direction.endlon));
        if (mapView_) mapView_->state()->addAnnotations(markers);
    }
    return true;
}

void ZKOldAttentionRoadViewController::createAnnation() {
    if (mapView_) mapView_->state()->removeAllAnnotations();
    ZKOldRoadStatesForServer road;
    ZKInfSharedObject::dictionaryToEntity(roadStateDict_, &road);
    // Nothing of an earlier road stays in the panel.
    clearPanel();
    // Hidden until a second entry is found, so a road with one direction shows one button.
    dirButtons_[1].button->setAlpha(0);
    if (!road.dirlist.isArray() || road.dirlist.items().empty()) return;
    nameLabel_->setText(road.name);
    const auto& states = road.dirlist.items();
    // When the first direction cannot be filled, the second is not tried and its button stays
    // hidden.
    if (!states[0].isObject() || !fillDirection(0, road, states[0])) return;
    if (states.size() < 2) return;
    dirButtons_[1].button->setAlpha(1);
    if (states[1].isObject()) fillDirection(1, road, states[1]);
}

void ZKOldAttentionRoadViewController::startRoadPathSearch(double startLat, double startLon, double endLat,
                                                           double endLon) {
    // The lines of both directions are dropped, so only the direction searched last has a route
    // that switchDirection can draw again.
    for (auto& direction : directions_) {
        direction.segments.clear();
        direction.statuses.clear();
    }
    if (mapView_) mapView_->state()->removeAllOverlays();
    // Fetched at the first search and kept until viewDidDisappear lets it go.
    if (!naviManager_) naviManager_ = ZKMapNaviSearchObject::shared().zkNaviManager();
    if (!naviManager_) return;
    naviManager_->setDelegate(sharedAs<ZKOldAttentionRoadViewController>());
    naviManager_->calculateDriveRoute({{startLat, startLon}}, {{endLat, endLon}}, {},
                                      0);
}

void ZKOldAttentionRoadViewController::naviManagerOnCalculateRouteSuccess(platform::navigation::NaviManager& manager) {
    const auto& route = manager.naviRoute();
    if (!route || (dirNumber_ != 1 && dirNumber_ != 2)) return;
    // The route is filed under the direction that dirNumber_ names when the answer arrives.
    auto& direction = directions_[dirNumber_ - 1];
    const zk::TrafficLines lines = zk::analyseTraffic(*route);
    // Stored before the overlays are added, because mapViewRendererForOverlay looks here for a
    // line's status. The two lists run in step: statuses[i] belongs to segments[i].
    direction.segments = lines.lines;
    direction.statuses = lines.statuses;
    if (!mapView_) return;
    for (const auto& line : direction.segments) mapView_->state()->addOverlay(line, platform::map::OverlayLevel::AboveRoads);
    // This line through the whole route is not drawn; it only supplies the rectangle to show.
    // Going one zoom level out afterwards, say from 14 to 13, leaves room around the route.
    auto whole = ZKMapNaviSearchObject::drawLine(&route->routeCoordinates);
    if (whole) {
        mapView_->state()->setVisibleMapRect(CommonUtility::mapRectForOverlays({whole}));
        mapView_->state()->setZoomLevel(mapView_->state()->zoomLevel() - 1);
    }
}

std::shared_ptr<ui::OverlayRenderer> ZKOldAttentionRoadViewController::mapViewRendererForOverlay(
    ui::MapView&, const std::shared_ptr<platform::map::Overlay>& overlay) {
    auto line = std::dynamic_pointer_cast<platform::map::Polyline>(overlay);
    if (!line || (dirNumber_ != 1 && dirNumber_ != 2)) return nullptr;
    auto renderer = std::make_shared<ui::PolylineRenderer>(line);
    renderer->setLineWidth(8);
    const auto& direction = directions_[dirNumber_ - 1];
    // Lines are compared as pointers, so the objects kept in segments must be the very ones added
    // to the map. A polyline that is not found gets a renderer without a texture.
    for (std::size_t i = 0; i < direction.segments.size(); ++i)
        if (direction.segments[i] == line)
            renderer->setStrokeImage(
                ui::Image::named(ZKMapBaseViewController::textureNameForStatus(direction.statuses[i])));
    return renderer;
}

std::shared_ptr<ui::AnnotationView> ZKOldAttentionRoadViewController::mapViewViewForAnnotation(
    ui::MapView& map, const std::shared_ptr<platform::map::Annotation>& annotation) {
    if (!std::dynamic_pointer_cast<platform::map::PointAnnotation>(annotation)) return nullptr;
    auto pin =
        std::dynamic_pointer_cast<ZKOldcustomAnnotationView>(map.dequeueReusableAnnotationViewWithIdentifier(kAnnotationReuse));
    if (!pin) pin = std::make_shared<ZKOldcustomAnnotationView>(annotation, kAnnotationReuse);
    // A reused pin still carries its former annotation and picture, so both are set each time; the
    // last branch clears the picture for an unknown title.
    pin->setAnnotation(annotation);
    pin->setCanShowCallout(false);
    // The negative y lifts the pin 18 above its coordinate.
    pin->setCenterOffset({0, -18});
    if (annotation->title == kStartTitle) pin->setImage(ZKOldSharedInterface::getBundleImage("TakeRoad_poi_start"));
    else if (annotation->title == kEndTitle) pin->setImage(ZKOldSharedInterface::getBundleImage("TakeRoad_poi_end"));
    else pin->setImage(nullptr);
    return pin;
}

void ZKOldAttentionRoadViewController::firstDirBtnAction() { switchDirection(0); }
void ZKOldAttentionRoadViewController::secondDirBtnAction() { switchDirection(1); }

void ZKOldAttentionRoadViewController::switchDirection(int index) {
    auto& button = dirButtons_[index].button;
    // A tap flips the button. Tapping the selected one again only deselects it and leaves the map
    // as it is.
    button->setSelected(!button->isSelected());
    if (!button->isSelected()) return;
    dirButtons_[1 - index].button->setSelected(false);
    if (mapView_) mapView_->state()->removeAllOverlays();
    // Set before the overlays are added, since the renderer picks its direction by this number.
    dirNumber_ = index + 1;
    auto& direction = directions_[index];
    // A kept route is drawn again without a search. Otherwise createAnnation starts one: on the
    // first change from direction 1 to 2 the second has no segments, so fillDirection refills both
    // halves and searches for index 1.
    if (!direction.markers.empty() && !direction.segments.empty() && mapView_) {
        mapView_->state()->removeAllAnnotations();
        mapView_->state()->addAnnotations(direction.markers);
        for (const auto& line : direction.segments) mapView_->state()->addOverlay(line, platform::map::OverlayLevel::AboveLabels);
        return;
    }
    createAnnation();
}
