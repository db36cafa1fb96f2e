#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/core/users/zk_old_user_point.h"
#include "framework/roads/commute/zk_old_dowork_set_view.h"
#include "framework/roads/commute/zk_old_select_point_view_controller.h"
#include "framework/roads/navigation/traffic_lines.h"
#include "platform/navigation/navi_manager.h"
#include "platform/navigation/navi_view_controller.h"
#include "platform/ui/map/map_view_delegate.h"
#include "platform/ui/view_controller.h"
#include "platform/value/value.h"

namespace ui {
class ActivityIndicatorView;
class Button;
class Label;
class MapView;
class View;
}  // namespace ui
namespace platform {
class Timer;
}
namespace platform::speech {
class SpeechSynthesizer;
}

// "上下班", the car commute: with the framework user logged in and home and
// company stored for the current city, three drives between them on the
// shared map (strategies 0, 2, 4 on tabs 1, 2, 3; tab 2 first), in the
// direction the position and the hour suggest, each with minutes,
// kilometres, main roads, lights and speed, the selected one in traffic
// textures with pins at both ends, and voice guidance along it. Otherwise
// the settings panel "常用地址" asks for the points (fetched from the
// framework API server when their names are not stored), and the point
// picker sets them.
//
// The screen acts only on the answer to its latest own calculation; an
// answer that a newer planning superseded is dropped. Favourite points come
// from a worker thread; everything else runs on the main loop.
class ZKOldDoworkViewController : public ui::ViewController,
                                  public ui::MapViewDelegate,
                                  public platform::navigation::NaviManagerDelegate,
                                  public platform::navigation::NaviViewControllerDelegate,
                                  public ZKOldDoworkSetViewDelegate,
                                  public ZKOldSelectPointViewControllerDelegate {
public:
    static constexpr const char* kGpsTimeoutText = "GPS定位超时，请稍候再试.";
    static constexpr const char* kRouteFailedText = "导航路径规划失败,请稍候重试";
    static constexpr const char* kNaviRefusedText = "导航路径规划失败，请稍候重试";
    static constexpr const char* kCloseText = "导航结束，感谢您的使用";
    static constexpr const char* kBackgroundText = "Lumetra将为你持续导航";
    static constexpr const char* kWaitText = "数据请求中...";
    static constexpr const char* kLocationAlertMessage =
        "系统检测到您未开启定位功能，请打开系统设置中“隐私->定位服务”,允许“Lumetra”使用您的位置信息。";
    static constexpr double kGpsTimeout = 10;
    static constexpr double kWarningSeconds = 3;
    static constexpr float kGpsStartLimit = 200000;

    ZKOldDoworkViewController();
    ~ZKOldDoworkViewController() override;

    // --- 13.130: content, direction, panel, position ---
    void createMapView();
    void OpenContentView();
    void closeContentView();
    void checkCurNaviMode();
    void setBtnAction();
    void touchGrayBackViewAction();
    void gpsLocationBtnAction();
    void doworkTimerAction();
    // Stores the home and company records of the list for the current city
    // (a later one of a type replaces an earlier; other types, records
    // without a usable position and points not yet uploaded are left as
    // they are). Any thread.
    static void analyUserCollectPoint(const platform::Value& points);
    void startWaitAcitivty();
    void stopWaitAcitivty();
    void touchWaitBackViewAction();
    void showWarningInfo(const std::string& text);
    void backBtnAction();
    void loginSuccessNotify();
    void softEnterForeground();
    void softEnterBackground();

    // --- 13.131: routes, tabs, navigation ---
    void gohomeBtnAction();
    void goworkBtnAction();
    void createNaviRoute();
    void firstNaviBtnAction();
    void secondNaviBtnAction();
    void threeNaviBtnAction();
    void startNaviBtnAction();

    // What the screen holds, for its tests and the console.
    int doworkNaviMode() const { return doworkNaviMode_; }
    int naviStrategy() const { return naviStrategy_; }
    int selectStrategy() const { return selectStrategy_; }
    bool isOpenNaviView() const { return isOpenNaviView_; }
    const std::vector<platform::Value>& routPlan() const { return routPlan_; }
    const zk::TrafficLines& routeLines(std::size_t route) const { return lines_.at(route); }
    const std::shared_ptr<ZKOldDoworkSetView>& doworkSetView() const { return doworkSetView_; }
    const std::shared_ptr<ui::View>& detailView() const { return detailView_; }
    const std::shared_ptr<ui::Button>& tabButton(std::size_t tab) const { return tabs_.at(tab); }
    const std::shared_ptr<ui::Label>& tabTitle(std::size_t tab) const { return tabTitles_.at(tab); }
    const std::shared_ptr<ui::Label>& tabSubtitle(std::size_t tab) const { return tabSubtitles_.at(tab); }
    const std::shared_ptr<ui::Label>& routeLabel() const { return routeLabel_; }
    const std::shared_ptr<ui::Label>& redLightLabel() const { return redLabel_; }
    const std::shared_ptr<ui::Button>& homeButton() const { return homeBtn_; }
    const std::shared_ptr<ui::Button>& workButton() const { return workBtn_; }
    const std::shared_ptr<ui::Button>& locateButton() const { return gpsBtn_; }
    const std::shared_ptr<ui::Label>& warningLabel() const { return label_warning_; }
    const std::shared_ptr<ZKOldSelectPointViewController>& pointPicker() const { return selectPoint_; }
    const std::vector<std::shared_ptr<platform::map::Annotation>>& pins() const { return annotations_; }
    bool isWaiting() const;
    bool isFetchingPoints() const { return fetching_ > 0; }
    bool hasGpsTimer() const { return doworkTimer_ != nullptr; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;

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

    // ZKOldDoworkSetViewDelegate
    void ZKOldDoworkSetView_didHomeTextFiled() override;
    void ZKOldDoworkSetView_didCompanyTextFiled() override;
    void ZKOldDoworkSetView_didCloseBtn() override;
    // ZKOldSelectPointViewControllerDelegate
    void ZKOldSelectPointViewController_updateHomeAddress(const std::string& build) override;
    void ZKOldSelectPointViewController_updateCompanyAddress(const std::string& build) override;

private:
    // What the screen waits for from the manager.
    struct Pending {
        bool guide = false;
        int strategy = 0;
    };

    std::shared_ptr<ZKOldDoworkViewController> self();
    static std::string cityCode();
    static bool pointsStored();
    bool routesShown() const;
    void createNaviBar();
    void createGrayBackView();
    void createCollectPointView();
    void createGPSLocationBtn();
    void centreMap(bool animated);
    void OpenDoworkTimer();
    void closeDoworkTimer();
    void getUserCollectPoints();
    void createWaitActivityView();
    void openPicker(std::uint64_t type);
    void showLocationAlert();
    void fullContentFrame();

    void createNaviDetailView();
    void createHomeAndWorkBtn();
    void selectDirection(int mode);
    void addressDetailInfoMapAnnotationFromSDK(const platform::Coordinate& start, const platform::Coordinate& end,
                                               bool fromGps);
    bool calculate(int strategy, bool guide);
    void finishPlanning();
    void planningFailed();
    void selectTab(std::size_t tab);
    void layoutTabs();
    void updateNaviBtn(std::size_t tab);
    void updateRouteAndRedInfo(const std::string& route, const std::string& red);
    void showSelectedLines();
    void fitFirstRoute();
    void restoreMapAfterRefusal();
    std::optional<platform::Coordinate> startForPlanning(bool* fromGps);
    std::optional<platform::Coordinate> startForNavigation();
    std::optional<platform::Coordinate> endPoint() const;
    void parsePoints();

    int doworkNaviMode_ = 0;
    int naviStrategy_ = 0;
    int selectStrategy_ = 2;
    bool isLogin_ = false;
    bool isOpenNaviView_ = false;
    ZKOldUserPoint gpsPointAttr_, homePointAttr_, companyPointAttr_;
    std::shared_ptr<platform::Timer> doworkTimer_;
    std::shared_ptr<platform::Timer> warningTimer_;
    std::shared_ptr<ZKOldDoworkSetView> doworkSetView_;
    std::shared_ptr<ui::View> grayBackView_;
    std::shared_ptr<ZKOldSelectPointViewController> selectPoint_;
    std::shared_ptr<ui::Label> label_warning_;
    std::shared_ptr<ui::Button> gpsBtn_;
    std::shared_ptr<ui::View> waitBackView_;
    std::shared_ptr<ui::ActivityIndicatorView> waitIndicator_;
    std::shared_ptr<ui::Label> waitLabel_;
    std::shared_ptr<ui::MapView> mapView_;
    int fetching_ = 0;

    std::vector<platform::Value> routPlan_;
    std::vector<std::vector<platform::Coordinate>> routPlanRoad_;
    std::array<zk::TrafficLines, 3> lines_;
    std::vector<platform::Coordinate> array_start_, array_end_;
    std::vector<std::shared_ptr<platform::map::Annotation>> annotations_;
    std::shared_ptr<platform::map::Polyline> polyline_;
    std::optional<Pending> pending_;
    std::shared_ptr<platform::navigation::NaviManager> doworkNaviManager_;
    std::shared_ptr<platform::navigation::NaviViewController> naviViewController_;
    std::shared_ptr<platform::speech::SpeechSynthesizer> speechSynthesizer_;

    std::shared_ptr<ui::View> detailView_;
    std::array<std::shared_ptr<ui::Button>, 3> tabs_;
    std::array<std::shared_ptr<ui::Label>, 3> tabTitles_, tabSubtitles_;
    std::array<std::shared_ptr<ui::View>, 3> tabLines_;
    std::array<std::shared_ptr<ui::View>, 2> separators_;
    std::shared_ptr<ui::Label> routeLabel_, redLabel_;
    std::shared_ptr<ui::Button> homeBtn_, workBtn_;

    // Sizes fixed when the view loads.
    double h_ = 1, v_ = 1, viewWidth_ = 0, viewHeight_ = 0, leftWidth_ = 0;
    static constexpr double kContentTop = 64;
};
