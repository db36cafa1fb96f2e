#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/bicycle/stations/zk_bike_point_attr.h"
#include "framework/core/maps/zk_old_map_search_models.h"
#include "framework/core/maps/zk_old_map_search_object.h"
#include "framework/core/users/zk_old_user_point.h"
#include "framework/roads/home/zk_feature_screens.h"
#include "platform/location/location.h"
#include "platform/navigation/navi_manager.h"
#include "platform/navigation/navi_view_controller.h"
#include "platform/ui/map/map_view_delegate.h"
#include "platform/ui/search_bar.h"
#include "platform/ui/table_view.h"
#include "platform/ui/view_controller.h"
#include "platform/value/value.h"

namespace platform {
class Timer;
}
namespace platform::speech {
class SpeechSynthesizer;
}
namespace ui {
class ActivityIndicatorView;
class Button;
class Label;
class MapView;
}  // namespace ui

// "自行车": the public-bicycle stations within 1 km of the shared map's
// centre as numbered pins (the first chosen) with a panel of the chosen
// one's name, distance, bicycles and free docks; a destination search by
// keyword with a history; walking guidance to the chosen station with
// spoken prompts. One class over four files: the screen, its map and the
// station search (zk_bike_view_controller.cpp), the pins and the panel
// (_pins), the destination search (_search), the walk (_navigation).
//
// The stations are searched one second after the map comes to rest more
// than 500 m from the last search's centre, or at once after an opening
// with pushOrPopView. The query runs on a worker behind a wait cover; its
// answer counts only while the screen shows and no newer search began.
// Leaving hands the map back clean (pins, overlays, delegate, timer), the
// search wrapper and the navigation manager let go. Main loop only.
class ZKBikeViewController : public ui::ViewController,
                             public ZKJustOpenedScreen,
                             public ui::MapViewDelegate,
                             public ZKOldMapSearchObjectDelegate,
                             public ui::SearchBarDelegate,
                             public ui::TableViewDataSource,
                             public ui::TableViewDelegate,
                             public platform::navigation::NaviManagerDelegate,
                             public platform::navigation::NaviViewControllerDelegate {
public:
    enum ListType : std::uint64_t { kListNone = 0, kListKeyword = 1, kListHistory = 2 };

    static constexpr const char* kTitle = "自行车";
    static constexpr const char* kNoStations = "屏幕中心点1公里范围内无公共自行车站点信息！";
    static constexpr const char* kQueryFailed = "网络不太给力哦~~";
    static constexpr const char* kRouteFailed = "导航路线规划失败";
    static constexpr const char* kNoMatches = "搜索结果为空";
    static constexpr const char* kArrivalText = "您已到达目的地";
    static constexpr const char* kCloseText = "导航结束，感谢您的使用";
    static constexpr const char* kPinReuse = "selectPointAnnationDentify";
    static constexpr const char* kRowReuse = "parkInfoListCell";
    static constexpr double kWarningSeconds = 4;
    static constexpr double kRestSeconds = 1;
    static constexpr double kMoveMetres = 500;
    static constexpr double kRowHeight = 52;
    static constexpr double kHeaderHeight = 44;
    static constexpr double kClearHeight = 44;
    static constexpr double kPanelHeight = 78;

    ZKBikeViewController();
    ~ZKBikeViewController() override;

    bool pushOrPopView() const { return pushOrPopView_; }
    void setPushOrPopView(bool pushOrPopView) override { pushOrPopView_ = pushOrPopView; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // Actions of the screen's buttons.
    void backBtnAction();
    void parkGpsLocationBtnAction();
    void bikeNaviBtnAction();
    void clearHistoryAction();

    // What the screen holds, for its tests and the console.
    std::uint64_t bikeListType() const { return bikeListType_; }
    const std::vector<ZKBikePointAttr>& bikeList() const { return bikeList_; }
    const std::vector<ZKOldCollectPointAttr>& keywordList() const { return keyWordList_; }
    const std::vector<ZKOldCollectPointAttr>& historyList() const { return historyList_; }
    const std::optional<ZKBikePointAttr>& selectBikeAttr() const { return selectBikeAttr_; }
    const ZKOldUserPoint& gpsPointAttr() const { return gpsPointAttr_; }
    platform::Coordinate lastCenterCoord() const { return lastCenterCoord_; }
    bool isUpdatePoint() const { return isUpdatePoint_; }
    bool searchPending() const { return searchTimer_ != nullptr; }
    bool isWaiting() const;
    // The warnings on screen, oldest first.
    std::vector<std::string> warnings() const;
    const std::shared_ptr<ui::View>& detailView() const { return detailView_; }
    const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }
    const std::shared_ptr<ui::Label>& countsLabel() const { return countsLabel_; }
    const std::shared_ptr<ui::Button>& gpsButton() const { return gpsButton_; }
    const std::shared_ptr<ui::Button>& naviButton() const { return naviButton_; }
    const std::shared_ptr<ui::SearchBar>& searchBar() const { return searchBar_; }
    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
    const std::shared_ptr<ui::Button>& clearButton() const { return clearButton_; }
    const std::shared_ptr<platform::navigation::NaviViewController>& naviView() const { return zkMapNaviView_; }
    // The centre a showing starts from: the stored GPS point, else the last
    // location, when it is known; else the deployment's city centre.
    platform::Coordinate initialCenter();

    // ui::MapViewDelegate
    void mapViewDidUpdateUserLocationUpdating(platform::MapViewState&, const platform::map::UserLocationAnnotation&,
                                              bool updatingLocation) override;
    void mapViewRegionWillChange(platform::MapViewState&, bool animated) override;
    void mapViewRegionDidChange(platform::MapViewState&, bool animated) override;
    std::shared_ptr<ui::AnnotationView> mapViewViewForAnnotation(
        ui::MapView&, const std::shared_ptr<platform::map::Annotation>& annotation) override;
    void mapViewDidSelectAnnotationView(ui::MapView&, ui::AnnotationView& view) override;

    // ZKOldMapSearchObjectDelegate
    void ZKOldMapSearchObject_didBuildSearchInfoByKeyword(const std::vector<ZKOldCollectPointAttr>& list) override;
    void ZKOldMapSearchObject_didSearchFailInfo(const std::string& text) override;

    // ui::SearchBarDelegate
    void searchBarTextDidBeginEditing(ui::SearchBar&) override;
    void searchBarTextDidChange(ui::SearchBar&, const std::string& searchText) override;

    // ui::TableViewDataSource / ui::TableViewDelegate
    int tableViewNumberOfRowsInSection(ui::TableView&, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    ui::Float tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    ui::Float tableViewHeightForHeaderInSection(ui::TableView&, int section) override;
    std::shared_ptr<ui::View> tableViewViewForHeaderInSection(ui::TableView&, int section) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;

    // platform::navigation::NaviManagerDelegate
    void naviManagerOnCalculateRouteSuccess(platform::navigation::NaviManager&) override;
    void naviManagerOnCalculateRouteFailure(platform::navigation::NaviManager&,
                                            const platform::navigation::NaviError&) override;
    void naviManagerDidPresentNaviViewController(platform::navigation::NaviManager&,
                                                 platform::navigation::NaviViewController&) override;
    void naviManagerPlayNaviSound(platform::navigation::NaviManager&, const std::string& text,
                                  platform::navigation::PromptKind) override;
    void naviManagerOnArrivedDestination(platform::navigation::NaviManager&) override;
    void naviManagerDidEndEmulatorNavi(platform::navigation::NaviManager&) override;
    // platform::navigation::NaviViewControllerDelegate
    void naviViewControllerCloseButtonClicked(platform::navigation::NaviViewController&) override;

private:
    // --- the screen, the map and the station search ---
    std::shared_ptr<ZKBikeViewController> self();
    void createNaviBar();
    void createZKMapSearchObjc();
    void createZKMapView();
    void giveMapBack();
    void createGpsButton();
    void createWaitView();
    void removeWaitView();
    void startSearchTimer();
    void cancelSearchTimer();
    void searchAroundBuildThread();
    void searchAroundBuild();
    void createPointSearch(const platform::Coordinate& centre);
    void stationsAnswered(std::uint64_t generation, std::optional<std::vector<ZKBikePointAttr>> stations);
    void createWarnInfo(const std::string& text, double duration);
    void leave();
    void storeUserPosition(const platform::Location& location);

    // --- the pins and the panel ---
    void createDetailView();
    void updateDetailViewFrame();
    void createAnnationView(const std::vector<ZKBikePointAttr>& stations);
    void setSelectAnnationView(const platform::map::Annotation& pin);
    void updateBikeDetailInfo(const ZKBikePointAttr& station);
    void markPins(const std::string& title, const std::string& subtitle);

    // --- the destination search ---
    void createSearchBar();
    void createTableView();
    void createClearButton();
    void updateTableViewListFrame();
    void updateClearButtonFrame();
    void closeList();
    void keyboardWillShow(const platform::Value& userInfo);
    void keyboardWillHide();
    void observeKeyboard();
    void stopObservingKeyboard();
    bool checkExistHistory(const ZKOldCollectPointAttr& point) const;
    void moveToPoint(const ZKOldCollectPointAttr& point, bool animated);

    // --- the walk ---
    void startBikeNavi();
    void reInitMapView();
    void speak(const std::string& text, bool stopFirst);

    bool pushOrPopView_ = false;
    bool shown_ = false;
    std::uint64_t bikeListType_ = kListNone;
    std::vector<ZKBikePointAttr> bikeList_;
    std::vector<ZKOldCollectPointAttr> keyWordList_;
    std::vector<ZKOldCollectPointAttr> historyList_;
    platform::Coordinate lastCenterCoord_{0, 0};
    bool isUpdatePoint_ = false;
    std::optional<ZKBikePointAttr> selectBikeAttr_;
    ZKOldUserPoint gpsPointAttr_;
    std::shared_ptr<platform::Timer> searchTimer_;
    std::shared_ptr<ZKOldMapSearchAttr> searchRequest_;
    // Each station search's number: an answer counts only for the latest.
    std::uint64_t searchGeneration_ = 0;
    double contentTop_ = 64;
    double keyboardHeight_ = 0;
    bool observingKeyboard_ = false;

    std::shared_ptr<ui::MapView> mapView_;
    std::shared_ptr<ZKOldMapSearchObject> zkOldMapSearch_;
    std::shared_ptr<ui::View> detailView_;
    std::shared_ptr<ui::Label> nameLabel_;
    std::shared_ptr<ui::Label> countsLabel_;
    std::shared_ptr<ui::Button> naviButton_;
    std::shared_ptr<ui::Button> gpsButton_;
    std::shared_ptr<ui::View> waitView_;
    std::shared_ptr<ui::ActivityIndicatorView> waitSpinner_;
    std::vector<std::shared_ptr<ui::Label>> warnings_;
    std::shared_ptr<ui::SearchBar> searchBar_;
    std::shared_ptr<ui::TableView> tableView_;
    std::shared_ptr<ui::View> historyHeader_;
    std::shared_ptr<ui::Button> clearButton_;

    std::shared_ptr<platform::navigation::NaviManager> zkMapNaviManager_;
    std::shared_ptr<platform::navigation::NaviViewController> zkMapNaviView_;
    std::shared_ptr<platform::speech::SpeechSynthesizer> speechSynthesizer_;
};
