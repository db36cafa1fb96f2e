#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "framework/roads/followed/zk_old_road_models.h"
#include "platform/runtime/dispatch_queue.h"
#include "platform/ui/label.h"
#include "platform/ui/search_bar.h"
#include "platform/ui/table_view.h"
#include "platform/ui/view_controller.h"
#include "platform/value/value.h"

// Hands the picked road to the followed-roads list.
class ZKOldaddRoadViewControllerDelegate {
public:
    virtual ~ZKOldaddRoadViewControllerDelegate() = default;
    // Type 0 a similar road (a whole record), 1 a search result (name, code
    // and city code). Main thread, just before the search closes.
    virtual void ZKOldaddRoadViewController_didSelectRoad(const platform::Value& road, std::int64_t type) = 0;
    // Whether a road of that code is on its way into the list (picked, its
    // record or upload still pending): it counts as followed.
    virtual bool ZKOldaddRoadViewController_isRoadPending(const std::string& /*code*/) { return false; }
};

// "关注道路"'s road search: with no text the city's similar roads under
// "猜你喜欢", with text the roads the server finds for it. The search runs
// off the main thread; the answer of an older text never replaces a newer
// one's. A pick of a road not yet followed goes to the delegate, and the
// screen closes.
class ZKOldaddRoadViewController : public ui::ViewController,
                                   public ui::SearchBarDelegate,
                                   public ui::TableViewDataSource,
                                   public ui::TableViewDelegate {
public:
    static constexpr const char* kTitle = "关注道路";
    static constexpr const char* kHeaderTitle = "猜你喜欢";
    static constexpr const char* kAlreadyFollowedText = "此道路已经添加关注！";
    static constexpr const char* kSearchFailedText = "搜索失败";
    static constexpr const char* kReuseIdentifier = "addRoadSeachInfoCell";

    ZKOldaddRoadViewController();
    ~ZKOldaddRoadViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    ui::StatusBarStyle preferredStatusBarStyle() const override { return ui::StatusBarStyle::LightContent; }

    std::weak_ptr<ZKOldaddRoadViewControllerDelegate> delegate;

    std::int64_t showDataFlag() const { return showDataFlag_; }
    const platform::Value& array_hotRoadInfo() const { return hotRoads_; }
    const platform::Value& array_roadIDInfo() const { return results_; }
    // The "no result" (or failure) line while it shows.
    const std::shared_ptr<ui::Label>& label_resultNil() const { return resultNil_; }
    const std::shared_ptr<ui::SearchBar>& searchBar() const { return searchBar_; }
    const std::shared_ptr<ui::TableView>& tableView_searchInfo() const { return table_; }

    // Tests: waits until the searches started so far have asked the server
    // (their answers are then posted to the main loop).
    void waitForSearches() const { searchQueue_->sync([] {}); }
    // Starts the keyword search for the text (its answer lands later).
    void searchRoadInfoBykeyword(const std::string& keyword);
    bool checkExistCollectRoad(const platform::Value& road) const;
    void backButtonAction();

    // ui::SearchBarDelegate
    void searchBarTextDidChange(ui::SearchBar& searchBar, const std::string& searchText) override;
    void searchBarSearchButtonClicked(ui::SearchBar& searchBar) override;
    // ui::TableViewDataSource / ui::TableViewDelegate
    int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                      const ui::IndexPath& indexPath) override;
    bool tableViewCanEditRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return false; }
    ui::Float tableViewHeightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    ui::Float tableViewHeightForHeaderInSection(ui::TableView& tableView, int section) override;
    ui::Float tableViewHeightForFooterInSection(ui::TableView&, int) override { return 0.1; }
    std::shared_ptr<ui::View> tableViewViewForHeaderInSection(ui::TableView& tableView, int section) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

private:
    void createNaviBar();
    void createTableView();
    void showResults(std::uint64_t generation, const std::string& keyword,
                     const std::optional<platform::Value>& reply);
    void createSearchResultIsNilView(const std::string& text);
    void removeSearchResultNilView();
    std::shared_ptr<ui::View> createRoadInfoCell(const ui::Rect& frame, const platform::Value& record);
    void keyboardWillShow(const platform::Value& userInfo);
    void keyboardWillHide();

    std::int64_t showDataFlag_ = 0;
    platform::Value hotRoads_ = platform::Value::array();
    platform::Value results_ = platform::Value::array();
    std::shared_ptr<ui::SearchBar> searchBar_;
    std::shared_ptr<ui::TableView> table_;
    std::shared_ptr<ui::View> naviView_;
    std::shared_ptr<ui::Label> resultNil_;
    double leftWidth_ = 16;
    double contentY_ = 64;
    // Each text's search has the next number; only the latest one's answer shows.
    std::uint64_t searchGeneration_ = 0;
    std::shared_ptr<platform::DispatchQueue> searchQueue_;
};
