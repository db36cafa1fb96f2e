#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/core/maps/zk_old_map_search_object.h"
#include "framework/core/users/zk_old_user_point.h"
#include "platform/ui/map/map_view_delegate.h"
#include "platform/ui/search_bar.h"
#include "platform/ui/table_view.h"
#include "platform/ui/view_controller.h"
#include "platform/value/value.h"

namespace ui {
class ActivityIndicatorView;
class Button;
class Label;
class MapView;
}  // namespace ui
namespace platform {
class Timer;
}

// What the point picker tells its opener; every call optional.
class ZKOldSelectPointViewControllerDelegate {
public:
    virtual ~ZKOldSelectPointViewControllerDelegate() = default;
    virtual void ZKOldSelectPointViewController_updateHomeAddress(const std::string& /*build*/) {}
    virtual void ZKOldSelectPointViewController_updateCompanyAddress(const std::string& /*build*/) {}
    virtual void ZKOldSelectPointViewController_updateNaviStartPoint(const ZKOldCollectPointAttr&) {}
    virtual void ZKSelectPointViewController_updateNaviEndPoint(const ZKOldCollectPointAttr&) {}
    virtual void ZKOldSelectPointViewController_naviRoutPlan(const platform::Value& /*start*/,
                                                            const platform::Value& /*end*/) {}
};

// "地图选点": the home or company point of the car commute on the shared
// map. The buildings within 1000 m of where the map comes to rest (a second
// after it stops, once it moved more than 500 m from the last search, and
// at the first rest after opening) are listed at the bottom, numbered like
// their pins; the search bar finds buildings of the current city by
// keyword. A building chosen as home (point type 1) or company (2) is
// stored for the current city, told to the delegate, queued for upload to
// the framework API server while the user is logged in, and the screen
// closes. Types 3 and 4 choose a route's ends. Main loop only.
//
// Only the answer for the text now in the search bar is listed: a late
// answer to an older keyword is dropped.
class ZKOldSelectPointViewController : public ui::ViewController,
                                       public ui::MapViewDelegate,
                                       public ui::SearchBarDelegate,
                                       public ui::TableViewDataSource,
                                       public ui::TableViewDelegate,
                                       public ZKOldMapSearchObjectDelegate {
public:
    enum PointType : std::uint64_t { kNone = 0, kHome = 1, kCompany = 2, kNaviStart = 3, kNaviEnd = 4 };
    enum ListMode { kNoList = 0, kKeywordList = 1, kAroundList = 2 };
    static constexpr double kAroundRadius = 1000;
    static constexpr double kResearchMetres = 500;
    static constexpr double kSearchDelay = 1.0;

    ZKOldSelectPointViewController();
    ~ZKOldSelectPointViewController() override;

    std::uint64_t pointType() const { return pointType_; }
    void setPointType(std::uint64_t type) { pointType_ = type; }
    bool pushOrPopView() const { return pushOrPopView_; }
    void setPushOrPopView(bool justOpened) { pushOrPopView_ = justOpened; }
    void setNaviStartPoint(std::optional<ZKOldUserPoint> point) { naviStartPoint_ = std::move(point); }
    void setNaviEndPoint(std::optional<ZKOldUserPoint> point) { naviEndPoint_ = std::move(point); }
    void setDelegate(std::weak_ptr<ZKOldSelectPointViewControllerDelegate> delegate) { delegate_ = std::move(delegate); }

    void backBtnAction();
    void fullViewBtnAction();

    // What the screen holds, for its tests and the console.
    int listMode() const { return listMode_; }
    int searchMode() const { return searchMode_; }
    const std::vector<ZKOldCollectPointAttr>& aroundList() const { return aroundList_; }
    const std::vector<ZKOldCollectPointAttr>& keywordList() const { return keywordList_; }
    const std::shared_ptr<ui::TableView>& listTableView() const { return tableView_; }
    const std::shared_ptr<ui::Button>& locateButton() const { return fullViewBtn_; }
    const std::shared_ptr<ui::SearchBar>& searchBar() const { return searchBar_; }
    bool isWaiting() const;
    bool hasSearchTimer() const { return searchTimer_ != nullptr; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    // ui::MapViewDelegate
    void mapViewDidUpdateUserLocation(platform::MapViewState&, const platform::Location&) override;
    std::shared_ptr<ui::AnnotationView> mapViewViewForAnnotation(
        ui::MapView&, const std::shared_ptr<platform::map::Annotation>&) override;
    void mapViewRegionWillChange(platform::MapViewState&, bool animated) override;
    void mapViewRegionDidChange(platform::MapViewState&, bool animated) override;

    // ui::SearchBarDelegate
    void searchBarTextDidBeginEditing(ui::SearchBar&) override;
    void searchBarTextDidChange(ui::SearchBar&, const std::string& text) override;

    // ui::TableViewDataSource, ui::TableViewDelegate
    int tableViewNumberOfRowsInSection(ui::TableView&, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    ui::Float tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;

    // ZKOldMapSearchObjectDelegate
    void ZKOldMapSearchObject_didBuildSearchInfoByKeyword(const std::vector<ZKOldCollectPointAttr>&) override;
    void ZKOldMapSearchObject_didBuildSearchInfoByCoord(const std::vector<ZKOldCollectPointAttr>&) override;
    void ZKOldMapSearchObject_didSearchFailInfo(const std::string& text) override;

    // The point stored for a building: six decimals, the address or "".
    static ZKOldUserPoint pointFor(const ZKOldCollectPointAttr& building, const std::string& type);

private:
    std::shared_ptr<ZKOldSelectPointViewController> self();
    void createNaviBar();
    void updateNaviBarFrame();
    void createMapView();
    void centreOnStoredPosition(bool animated);
    void createFullViewBtn();
    void updateFullViewBtnFrame();
    void createListTableView();
    void updateTableViewListFrame();
    void createZKMapSearchObjc();
    void createAnnationView(const std::vector<ZKOldCollectPointAttr>& results);
    void searchKeywordBuildInfo(const std::string& keyword);
    void searchAroundBuildThread();
    void searchAround();
    void startSearchTimer();
    void stopSearchTimer();
    void openWaitActivity();
    void closeWaitActivity();
    void chooseAround(const ZKOldCollectPointAttr& building);
    void chooseNaviEnd(const ZKOldCollectPointAttr& building, bool start);
    void setUserCollecPoint(const std::string& type);
    std::size_t shownAroundRows() const;

    std::uint64_t pointType_ = kNone;
    bool pushOrPopView_ = false;
    std::optional<ZKOldUserPoint> naviStartPoint_;
    std::optional<ZKOldUserPoint> naviEndPoint_;
    std::weak_ptr<ZKOldSelectPointViewControllerDelegate> delegate_;

    int listMode_ = kNoList;
    int searchMode_ = 0;
    std::vector<ZKOldCollectPointAttr> aroundList_;
    std::vector<ZKOldCollectPointAttr> keywordList_;
    std::vector<std::shared_ptr<platform::map::Annotation>> annotations_;
    double lastLat_ = 0, lastLon_ = 0;
    bool updateFlag_ = true;
    std::shared_ptr<platform::Timer> searchTimer_;
    ZKOldUserPoint gpsPoint_;

    double h_ = 1, v_ = 1, margin_ = 16, rowHeight_ = 54, contentTop_ = 0;
    std::shared_ptr<ui::MapView> mapView_;
    std::shared_ptr<platform::mapsearch::SearchAPI> search_;
    std::shared_ptr<ZKOldMapSearchObject> searchObject_;
    std::shared_ptr<ZKOldMapSearchAttr> aroundRequest_;
    std::shared_ptr<ui::SearchBar> searchBar_;
    std::shared_ptr<ui::Button> fullViewBtn_;
    std::shared_ptr<ui::TableView> tableView_;
    std::shared_ptr<ui::View> waitView_;
    std::shared_ptr<ui::ActivityIndicatorView> waitIndicator_;
    std::vector<std::shared_ptr<ui::View>> naviBar_;
};
