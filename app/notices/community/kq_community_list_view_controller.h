#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/common/kq_base_view_controller.h"
#include "app/notices/community_model.h"
#include "app/notices/kq_community_list_delegate.h"
#include "platform/location/location_service.h"
#include "platform/ui/search_bar.h"
#include "platform/ui/search_display_controller.h"
#include "platform/ui/table_view.h"

class KQ_SearchDisplayController;
namespace ui {
class Label;
class RefreshControl;
class View;
}  // namespace ui

// "我的小区": the user's houses (the default one switched on; a tap makes a
// house the default), the communities near the device's position and a
// search of communities by name. A tap on a nearby community or a search
// result opens house binding for it.
//
// Replies that came too late are dropped: a search reply counts only while
// the search text is still the one it was sent for, and one nearby request
// runs at a time, the newest position waiting for it (each position update
// replaces the waiting one). A reply after the screen was left still
// updates its lists. Main thread only.
class KQ_CommunityListViewController : public KQ_BaseViewController,
                                       public ui::TableViewDataSource,
                                       public ui::TableViewDelegate,
                                       public ui::SearchBarDelegate,
                                       public ui::SearchDisplayDelegate,
                                       public platform::LocationServiceDelegate {
public:
    static constexpr const char* kSearchCellIdentifier = "SearchListCell";
    static constexpr ui::Float kSearchRowHeight = 35;
    static constexpr ui::Float kCaptionHeight = 25;
    static constexpr ui::Float kRowHeight = 70;
    static constexpr int kHousesPageArgument = 29;

    KQ_CommunityListViewController();
    ~KQ_CommunityListViewController() override;

    std::shared_ptr<KQ_CommunityListViewControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<KQ_CommunityListViewControllerDelegate> delegate) { delegate_ = std::move(delegate); }

    // None before the first reply of the houses.
    const std::optional<std::vector<std::shared_ptr<CommunityModel>>>& arrayList() const { return arrayList_; }
    const std::vector<std::shared_ptr<CommunityModel>>& nearbyArrayList() const { return nearbyArrayList_; }
    // The search results: the records in the search display's resultsSource.
    std::vector<std::shared_ptr<CommunityModel>> searchResults() const;
    const std::string& keywords() const { return keywords_; }
    const std::optional<platform::Coordinate>& locationCoordinate() const { return locationCoordinate_; }

    const std::shared_ptr<ui::TableView>& tableview() const { return tableview_; }
    const std::shared_ptr<ui::SearchBar>& sBar() const { return sBar_; }
    const std::shared_ptr<ui::RefreshControl>& header() const { return header_; }
    const std::shared_ptr<platform::LocationService>& locService() const { return locService_; }
    // Created on first use; its label says what found nothing.
    const std::shared_ptr<ui::View>& noneResultView();
    const std::shared_ptr<ui::Label>& noneResultLabel();
    const std::shared_ptr<KQ_SearchDisplayController>& searchController() const { return searchController_; }
    // The table the search results show in.
    std::shared_ptr<ui::TableView> searchResultsTableView() const;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void initView();
    // The user's houses; `page` 1 replaces the list. `number` is not sent.
    void requestDataFrom(int page, int number, const std::shared_ptr<ui::RefreshControl>& refresh);
    void requestNearbyArray();
    void SearchCommunity();
    void settingDefCommunity(const std::string& pkid);
    void reloadSKListPage(bool noResult);
    // A search result chosen: house binding for it.
    void openBinding(const std::shared_ptr<CommunityModel>& community);

    // --- ui::SearchBarDelegate ---
    void searchBarTextDidBeginEditing(ui::SearchBar& searchBar) override;
    void searchBarTextDidChange(ui::SearchBar& searchBar, const std::string& searchText) override;
    void searchBarSearchButtonClicked(ui::SearchBar& searchBar) override;
    void searchBarCancelButtonClicked(ui::SearchBar& searchBar) override;

    // --- ui::SearchDisplayDelegate ---
    void searchDisplayControllerDidShowResultsTable(ui::SearchDisplayController& controller,
                                                    ui::TableView& tableView) override;

    // --- platform::LocationServiceDelegate ---
    void locationServiceDidUpdateLocation(platform::LocationService& service, const platform::Location& location) override;

    // --- Table ---
    int numberOfSectionsInTableView(ui::TableView& tableView) override;
    int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                      const ui::IndexPath& indexPath) override;
    ui::Float tableViewHeightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    ui::Float tableViewHeightForHeaderInSection(ui::TableView& tableView, int section) override;
    ui::Float tableViewHeightForFooterInSection(ui::TableView& tableView, int section) override;
    bool tableViewShouldHighlightRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void scrollViewWillBeginDragging(ui::ScrollView& scrollView) override;

private:
    void sendNearby(const platform::Coordinate& coordinate);
    void setUpSearchDisplay();
    // Empties the results table's own "No Results" label, if it has one, so
    // that only the screen's notice speaks of missing results.
    void blankSystemNoResultLabel();

    std::weak_ptr<KQ_CommunityListViewControllerDelegate> delegate_;
    std::optional<std::vector<std::shared_ptr<CommunityModel>>> arrayList_;
    std::vector<std::shared_ptr<CommunityModel>> nearbyArrayList_;
    std::string keywords_;
    std::optional<platform::Coordinate> locationCoordinate_;
    // The nearby request on its way, and the newest position waiting for it.
    bool nearbyInFlight_ = false;
    std::optional<platform::Coordinate> nearbyWaiting_;
    bool appearedOnce_ = false;

    std::shared_ptr<platform::LocationService> locService_;
    std::shared_ptr<ui::SearchBar> sBar_;
    std::shared_ptr<ui::TableView> tableview_;
    std::shared_ptr<ui::RefreshControl> header_;
    std::shared_ptr<ui::View> noneResultView_;
    std::shared_ptr<ui::Label> noneResultLabel_;
    std::shared_ptr<KQ_SearchDisplayController> searchController_;
};
