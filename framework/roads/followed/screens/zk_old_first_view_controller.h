#pragma once

#include <memory>
#include <optional>
#include <set>
#include <string>

#include "framework/roads/followed/screens/zk_oldadd_road_view_controller.h"
#include "platform/runtime/dispatch_queue.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/refresh_control.h"
#include "platform/ui/table_view.h"
#include "platform/ui/view_controller.h"
#include "platform/value/value.h"

class ZKOldAttentionRoadViewController;

// "关注道路": the live traffic of the roads the framework user follows in
// the current city, one row per road. Pull-down refreshes the states (at
// most every 6 minutes), a swipe deletes, "添加" opens the road search, a
// tap shows the road on the map.
//
// The server work runs as tasks on one serial queue of this screen (an add
// with its record fetch, upload and states is one task), so a list fetch
// queued after an add or a delete sees the server's list with that change.
// The followed list the tasks work on belongs to the queue; each task hands
// its results to the main loop, where the rows live, and holds the screen
// only weakly.
class ZKOldFirstViewController : public ui::ViewController,
                                 public ZKOldaddRoadViewControllerDelegate,
                                 public ui::TableViewDataSource,
                                 public ui::TableViewDelegate {
public:
    static constexpr const char* kTitle = "关注道路";
    static constexpr const char* kUpToDateText = "数据已是最新数据，不需要刷新！";
    static constexpr const char* kLimitText = "目前只允许最多收藏10条道路！";
    static constexpr const char* kNotReviewedText = "此道路数据服务器暂未进行审核，给您带来的不便，敬请谅解！";
    static constexpr const char* kSaveFailedText = "关注道路未能保存，请稍后重试";
    static constexpr const char* kLoadingTitle = "数据加载中...";
    static constexpr const char* kPullTitle = "下啦刷新";
    static constexpr const char* kReuseIdentifier = "firstviewRoadStatesCell";
    static constexpr std::size_t kMaxRoads = 10;
    static constexpr double kStatesMaxAge = 6 * 60;

    // Starts the fetch of the city's similar roads.
    static std::shared_ptr<ZKOldFirstViewController> create();
    ~ZKOldFirstViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    ui::StatusBarStyle preferredStatusBarStyle() const override { return ui::StatusBarStyle::LightContent; }

    // The rows' states records and the followed roads as the main loop last
    // heard of them.
    const platform::Value& array_roadStates() const { return roadStates_; }
    const platform::Value& array_userCollectRoadlist() const { return followed_; }
    const std::shared_ptr<ui::TableView>& tableView_bottomInfo() const { return table_; }
    const std::shared_ptr<ui::RefreshControl>& tableview_refresh() const { return refresh_; }
    const std::shared_ptr<ui::Label>& label_warning() const { return warning_; }
    const std::shared_ptr<ZKOldaddRoadViewController>& addRoadView() const { return addRoadView_; }
    const std::shared_ptr<ZKOldAttentionRoadViewController>& attentionRoadView() const { return attentionRoadView_; }
    // Tests: waits until every task queued so far has run (their results are
    // then posted to the main loop).
    void waitForTasks() const;

    void addRoadBtnAction();
    void refreshTableViewContent();
    void showWarningInfo(const std::string& text);
    void backBtnAction();

    // ZKOldaddRoadViewControllerDelegate
    void ZKOldaddRoadViewController_didSelectRoad(const platform::Value& road, std::int64_t type) override;
    bool ZKOldaddRoadViewController_isRoadPending(const std::string& code) override;

    // ui::TableViewDataSource / ui::TableViewDelegate
    int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                      const ui::IndexPath& indexPath) override;
    void tableViewCommitEditingStyle(ui::TableView& tableView, ui::TableViewCellEditingStyle style,
                                     const ui::IndexPath& indexPath) override;
    ui::Float tableViewHeightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    std::optional<std::string> tableViewTitleForDeleteConfirmationButtonForRowAtIndexPath(
        ui::TableView&, const ui::IndexPath&) override {
        return std::string("删除");
    }
    void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

    struct Tasks;

private:
    ZKOldFirstViewController();
    void createNaviBar();
    void createBottomView();
    void getLocalRoadStates();
    void setLocalRoadStates();
    void loginForUpdateFirstView();
    void refreshCallBackMethod();
    void setRefreshTitle(const std::string& title);
    void updateRoadStatesTableView();
    void addRoad(const platform::Value& road, std::int64_t type);
    // Results of the tasks, on the main loop.
    void takeFollowed(const platform::Value& followed);
    void takeStates(const platform::Value& states);
    void takeAddedStates(const platform::Value& states);
    void finishAdd(const std::string& code);
    void finishDelete(const std::string& code);
    std::weak_ptr<ZKOldFirstViewController> weakSelf();

    platform::Value followed_ = platform::Value::array();
    platform::Value roadStates_ = platform::Value::array();
    // Codes picked but not yet in the list, and codes deleted whose upload
    // is still queued.
    std::set<std::string> pendingAdds_;
    std::set<std::string> pendingDeletes_;
    double roadStatesCellHeight_ = 106;
    double leftWidth_ = 16;
    std::shared_ptr<ui::TableView> table_;
    std::shared_ptr<ui::RefreshControl> refresh_;
    std::shared_ptr<ui::Label> warning_;
    unsigned long long warningShown_ = 0;
    std::shared_ptr<ui::Label> status_;
    std::shared_ptr<ui::Label> title_;
    std::shared_ptr<ui::Button> addButton_;
    std::shared_ptr<ui::Button> backButton_;
    std::shared_ptr<ZKOldaddRoadViewController> addRoadView_;
    std::shared_ptr<ZKOldAttentionRoadViewController> attentionRoadView_;
    std::shared_ptr<Tasks> tasks_;
    std::shared_ptr<platform::DispatchQueue> queue_;
};
