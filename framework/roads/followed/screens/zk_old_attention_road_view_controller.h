/*
 * Declares the screen that shows one followed road, fed by a single record handed over before it
 * is opened. The class inherits the delegate interfaces of the map, the route service and the
 * search, so their callbacks can land on the same object that owns the views. Widgets and map
 * contents sit in two parallel arrays of two slots, and one index, 0 or 1, picks the same
 * direction in both. The public getters expose those slots, while building and switching stay
 * private.
 */
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "framework/roads/followed/zk_old_road_models.h"
#include "platform/map/annotation.h"
#include "platform/map/overlay.h"
#include "platform/mapsearch/search_api.h"
#include "platform/navigation/navi_manager.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/map/map_view_delegate.h"
#include "platform/ui/map_view.h"
#include "platform/ui/view_controller.h"
#include "platform/value/value.h"

// One followed road on the shared map: a direction at a time, its start and
// end markers and the drive between them in the textures of the traffic
// the navigation service reports; a panel with the road's name and up to
// two direction buttons (state picture, speed, the road it leads to).
class ZKOldAttentionRoadViewController : public ui::ViewController,
                                         public ui::MapViewDelegate,
                                         public platform::navigation::NaviManagerDelegate,
                                         public platform::mapsearch::SearchDelegate {
public:
    static constexpr const char* kTitle = "关注道路";
    static constexpr const char* kStartTitle = "起点";
    static constexpr const char* kEndTitle = "终点";
    static constexpr const char* kAnnotationReuse = "annotationReuseIndetifier";

    ZKOldAttentionRoadViewController();
    ~ZKOldAttentionRoadViewController() override;

    // Just stores the record; nothing is redrawn from here. The list screen keeps one instance and
    // sets a record before each opening, so the value can change between two showings of the same
    // object.
    void setRoadStateDict(const platform::Value& record) { roadStateDict_ = record; }
    const platform::Value& roadStateDict() const { return roadStateDict_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    void firstDirBtnAction();
    void secondDirBtnAction();
    void backBtnAction();

    int dirNumber() const { return dirNumber_; }
    const std::shared_ptr<ui::View>& bottomView() const { return bottomView_; }
    const std::shared_ptr<ui::Label>& label_name() const { return nameLabel_; }
    const std::shared_ptr<ui::Button>& btn_firstDir() const { return dirButtons_[0].button; }
    const std::shared_ptr<ui::Button>& btn_secondDir() const { return dirButtons_[1].button; }
    // `i` goes straight into a two-slot array with no range check, so it has to be 0 or 1: 0 pairs
    // with btn_firstDir(), 1 with btn_secondDir(). The pointer is null until the widget has been
    // made.
    const std::shared_ptr<ui::ImageView>& imageView_dir(int i) const { return dirButtons_[i].image; }
    const std::shared_ptr<ui::Label>& label_speed(int i) const { return dirButtons_[i].speed; }
    const std::shared_ptr<ui::Label>& label_dir(int i) const { return dirButtons_[i].next; }
    // Returns a reference into the slot, not a snapshot: later changes show through it, and it
    // must not outlive the controller. Copy the vector to keep what it held at one moment.
    const std::vector<std::shared_ptr<platform::map::Annotation>>& annotations(int i) const {
        return directions_[i].markers;
    }
    const std::vector<std::shared_ptr<platform::map::Polyline>>& overlays(int i) const {
        return directions_[i].segments;
    }

    // ui::MapViewDelegate
    std::shared_ptr<ui::AnnotationView> mapViewViewForAnnotation(
        ui::MapView&, const std::shared_ptr<platform::map::Annotation>&) override;
    std::shared_ptr<ui::OverlayRenderer> mapViewRendererForOverlay(
        ui::MapView&, const std::shared_ptr<platform::map::Overlay>&) override;
    // platform::navigation::NaviManagerDelegate
    void naviManagerOnCalculateRouteSuccess(platform::navigation::NaviManager& manager) override;

private:
    struct DirectionButton {
        std::shared_ptr<ui::Button> button;
        std::shared_ptr<ui::ImageView> image;
        std::shared_ptr<ui::Label> speed;
        std::shared_ptr<ui::Label> next;
    };
    struct Direction {
        std::vector<std::shared_ptr<platform::map::Annotation>> markers;
        std::vector<std::shared_ptr<platform::map::Polyline>> segments;
        std::vector<int> statuses;
    };

    void createNaviBar();
    void createAttentionMapView();
    void CreateCustomRoadStatesCell(const ui::Rect& frame);
    void createAnnation();
    // Fills direction `index` of the panel; false when its record is not kept.
    bool fillDirection(int index, const ZKOldRoadStatesForServer& road, const platform::Value& state);
    void startRoadPathSearch(double startLat, double startLon, double endLat, double endLon);
    void switchDirection(int index);
    void clearPanel();

    platform::Value roadStateDict_;
    int dirNumber_ = 0;
    // Slot n here belongs with slot n of dirButtons_. Two is the fixed upper limit, so an index
    // passed to fillDirection or switchDirection has to stay below it.
    Direction directions_[2];
    DirectionButton dirButtons_[2];
    std::shared_ptr<ui::MapView> mapView_;
    std::shared_ptr<platform::navigation::NaviManager> naviManager_;
    // Borrowed while shown, as every map screen does; no search is made.
    std::shared_ptr<platform::mapsearch::SearchAPI> search_;
    std::shared_ptr<ui::View> bottomView_;
    std::shared_ptr<ui::Label> nameLabel_;
    std::shared_ptr<ui::Label> status_;
    std::shared_ptr<ui::Label> title_;
    std::shared_ptr<ui::Button> back_;
    // 64 is a 20-point status strip plus a 44-point title bar, the same height at which the list
    // screen starts its table.
    double contentY_ = 64;
    double leftWidth_ = 16;
};
