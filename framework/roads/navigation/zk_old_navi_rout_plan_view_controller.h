#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/core/users/zk_old_user_point.h"
#include "framework/roads/navigation/traffic_lines.h"
#include "platform/navigation/navi_manager.h"
#include "platform/navigation/navi_view_controller.h"
#include "platform/ui/map/map_view_delegate.h"
#include "platform/ui/view_controller.h"
#include "platform/value/value.h"

namespace ui {
class Button;
class Label;
class MapView;
class View;
}  // namespace ui
namespace platform::speech {
class SpeechSynthesizer;
}

// "路线选择": three drives from a start to an end point (strategies 0, 2
// and 4), each a circle with its minutes and kilometres, the chosen one on
// the shared map in traffic colours, and voice guidance along it. The
// caller sets both points before every push; each appearance plans afresh
// and each disappearance hands the map and the manager back clean.
//
// The screen acts only on the answer of its latest own request; a route
// that comes when none is pending is dropped. Main loop only.
class ZKOldNaviRoutPlanViewController : public ui::ViewController,
                                         public ui::MapViewDelegate,
                                         public platform::navigation::NaviManagerDelegate,
                                         public platform::navigation::NaviViewControllerDelegate {
public:
    static constexpr const char* kHistoryKey = "userNaviHistory";
    static constexpr std::size_t kHistoryLimit = 50;
    static constexpr const char* kNoRouteHint = "导航路径规划失败,请稍候重试";
    static constexpr const char* kCloseText = "导航结束，感谢您的使用";
    static constexpr const char* kBackgroundText = "Vimbo将为你持续导航";

    ZKOldNaviRoutPlanViewController();
    ~ZKOldNaviRoutPlanViewController() override;

    // Dictionaries of "lat", "lon", "type", "build" and "address" texts.
    void setStartPoint(platform::Value point) { startPoint_ = std::move(point); }
    void setEndPoint(platform::Value point) { endPoint_ = std::move(point); }
    const platform::Value& startPoint() const { return startPoint_; }
    const platform::Value& endPoint() const { return endPoint_; }

    void returnBackAction();
    void circleSelectedAction(ui::Button& circle);
    void startNavi();

    // What the screen holds, for its tests and the console.
    const std::vector<platform::Value>& routPlan() const { return routPlan_; }
    int selectStrategy() const { return selectStrategy_; }
    const zk::TrafficLines& routeLines(std::size_t route) const { return lines_.at(route); }
    const std::shared_ptr<ui::View>& detailView() const { return detailView_; }
    bool isGuide() const { return isGuide_; }
    bool isOpenNavi() const { return isOpenNavi_; }
    // The stroke colour of a traffic status.
    static ui::Color colourForStatus(int status);
    // A circle's texts: whole minutes ("%d分钟") and kilometres ("%.1f公里").
    static std::string minutesText(long long seconds);
    static std::string kilometresText(long long metres);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // ui::MapViewDelegate
    std::shared_ptr<ui::AnnotationView> mapViewViewForAnnotation(
        ui::MapView&, const std::shared_ptr<platform::map::Annotation>&) override;
    std::shared_ptr<ui::OverlayRenderer> mapViewRendererForOverlay(
        ui::MapView&, const std::shared_ptr<platform::map::Overlay>&) override;
    void mapViewDidUpdateUserLocation(platform::MapViewState&, const platform::Location&) override;

    // platform::navigation::NaviManagerDelegate
    void naviManagerOnCalculateRouteSuccess(platform::navigation::NaviManager&) override;
    void naviManagerOnCalculateRouteFailure(platform::navigation::NaviManager&,
                                            const platform::navigation::NaviError&) override;
    void naviManagerDidPresentNaviViewController(platform::navigation::NaviManager&,
                                                 platform::navigation::NaviViewController&) override;
    void naviManagerPlayNaviSound(platform::navigation::NaviManager&, const std::string&,
                                  platform::navigation::PromptKind) override;
    // platform::navigation::NaviViewControllerDelegate
    void naviViewControllerCloseButtonClicked(platform::navigation::NaviViewController&) override;

private:
    // What the screen is waiting for from the manager.
    struct Pending {
        bool guide = false;
        int strategy = 0;
    };

    void createView();
    void createNaviBar();
    void addHistoryNavi();
    void addPins();
    bool requestRoute(int strategy, bool guide);
    void routeFailed();
    void createDetailRoutPlanView();
    void showRoute(std::size_t route);
    void hint(const std::string& text);
    void leave();
    std::shared_ptr<ZKOldNaviRoutPlanViewController> self();
    static std::optional<platform::Coordinate> pointOf(const ZKOldUserPoint& point);

    platform::Value startPoint_;
    platform::Value endPoint_;
    ZKOldUserPoint startPointAttr_;
    ZKOldUserPoint endPointAttr_;
    ZKOldUserPoint gpsPointAttr_;
    std::vector<platform::Value> routPlan_;
    std::vector<std::vector<platform::Coordinate>> routPlanRoad_;
    std::vector<zk::TrafficLines> lines_{3};
    // The status of each line of the route on the map, for its colour.
    std::map<const platform::map::Overlay*, int> lineStatus_;
    int routeCount_ = 0;
    int selectStrategy_ = 0;
    std::optional<Pending> pending_;
    std::shared_ptr<platform::map::Polyline> polyline_;
    std::vector<std::shared_ptr<platform::map::Annotation>> annotations_;
    std::vector<platform::Value> historyNavi_;
    std::shared_ptr<ui::View> detailView_;
    std::vector<std::shared_ptr<ui::Button>> circles_;
    std::shared_ptr<platform::navigation::NaviViewController> naviViewController_;
    std::shared_ptr<platform::navigation::NaviManager> naviManager_;
    std::shared_ptr<ui::MapView> mapView_;
    std::shared_ptr<platform::speech::SpeechSynthesizer> speechSynthesizer_;
    bool isGuide_ = false;
    bool isOpenNavi_ = false;
    // Sizes fixed when the view loads.
    double circleHeight_ = 0, topHeight_ = 0, leftWidth_ = 0, naviBtnWidth_ = 0, circleViewHeight_ = 0,
           addrWidth_ = 0, detailViewHeight_ = 0;
    static constexpr double kNaviBtnHeight = 35;
};
