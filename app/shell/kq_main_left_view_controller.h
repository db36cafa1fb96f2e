#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/common/caller.h"
#include "app/common/kq_base_view_controller.h"
#include "app/common/rnt_picker_view.h"
#include "app/common/user_info.h"
#include "app/life/child_data_model.h"
#include "app/notices/kq_community_list_delegate.h"
#include "app/shell/hub/my_life_frame_model.h"
#include "app/wallet/yp_user_info.h"
#include "framework/violations/zk_illegal_shared_object.h"
#include "platform/runtime/notification_center.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/table_view.h"
#include "platform/value/value.h"

class CommunityModel;
class HallReply;
class NoticeModel;
class MFSearchResultCell;
class MyFundSearchCell;
class MyLifeHeadCell;

// Page 0 of the logged-in frame: the signed-in user's personal hub, titled
// "我的生活". One table of eleven sections: the user card, then notices,
// news posts, the default community, the wallet, the housing fund and
// violations, children, health, travel, affairs and settings, each with a
// head row that may fold open. Every value is fetched again each time the
// page is about to be shown; each reply updates only its own fields. Taps
// open the feature screens on the frame's navigation controller.
//
// Main thread only; the violation service's answers are moved to the main
// thread before they touch the page.
class KQ_MainLeftViewController : public KQ_BaseViewController,
                                  public ui::TableViewDataSource,
                                  public ui::TableViewDelegate,
                                  public Caller,
                                  public YPUserInfoDelegate,
                                  public ZKIllegalSharedObjectDelegata,
                                  public RNTPickerViewDelegate,
                                  public KQ_CommunityListViewControllerDelegate,
                                  public ui::NavigationControllerDelegate {
public:
    static constexpr const char* kTitle = "我的生活";
    static constexpr int kSectionCount = 11;
    enum Section { Card, Notices, Posts, Community, Wallet, Queries, Family, Health, Travel, Affairs, Settings };
    static constexpr int kChildrenAction = 5;
    static constexpr int kAffairsAction = 9;
    static constexpr int kCommunityFoldTag = 1357;
    static constexpr int kCommunityListTag = 2468;
    static constexpr ui::Color kStripColor = ui::Color::rgb(71, 202, 189);
    static constexpr ui::Color kCommunityNameColor = ui::Color::rgb(232, 86, 19);
    static constexpr ui::Color kFrameworkBarColor = ui::Color::hex(0x5C93DD);
    static constexpr ui::Color kAppBarColor = ui::Color::hex(0x47C9BC);
    static constexpr ui::Float kToolBarHeight = 50;
    // Notifications of the school module.
    static constexpr const char* kChildAddedNotification = "ApplyViewController";
    static constexpr const char* kChildDeletedNotification = "delelateChild";
    static constexpr const char* kWalletFailedText = "获取钱包信息失败";
    static constexpr const char* kAffairsFormTitle = "补全信息";

    KQ_MainLeftViewController();
    ~KQ_MainLeftViewController() override;

    // --- Lifecycle ---
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    // White page, the base title label, the back button again.
    void setTitle(std::optional<std::string> title) override;

    // --- What the page holds (read by tests and the console) ---
    const std::shared_ptr<ui::TableView>& tabView() const { return tabView_; }
    const std::vector<std::shared_ptr<MyLifeFrameModel>>& tmpArray() const { return tmpArray_; }
    const std::vector<ChildDataModel>& childArray() const { return childArray_; }
    const std::string& notiUnreadCount() const { return notiUnreadCount_; }
    const std::string& notiReplyCount() const { return notiReplyCount_; }
    const std::string& hotNewsPublishedCount() const { return hotNewsPublishedCount_; }
    const std::string& hotNewsCommentCount() const { return hotNewsCommentCount_; }
    const std::shared_ptr<CommunityModel>& commuModel() const { return commuModel_; }
    const std::shared_ptr<NoticeModel>& notiModel() const { return notiModel_; }
    const std::vector<platform::Value>& fundArray() const { return fundArray_; }
    const std::shared_ptr<ZKIllegalSharedObject>& ZKObject() const { return ZKObject_; }
    const std::shared_ptr<ZKUserCarAttrObject>& ZKCarObject() const { return ZKCarObject_; }
    const std::shared_ptr<const ZKIllegalAttrListObject>& ZKIllegalObject() const { return ZKIllegalObject_; }
    const std::shared_ptr<MFSearchResultCell>& CXIllegalCell() const { return CXIllegalCell_; }
    const std::shared_ptr<MyFundSearchCell>& CXIllegalSearchCell() const { return CXIllegalSearchCell_; }

    // The address of the housing-fund page for a user (values escaped once).
    static std::string fundPageAddress(const UserInfo& user);
    // Whether a screen class is one of the framework's, shown under its bar colour.
    static bool isFrameworkScreen(std::string_view className);
    // The image of a child row; none for states other than 0 and 1.
    static std::optional<std::string> childIconName(const ChildDataModel& child);

    // --- Table ---
    int numberOfSectionsInTableView(ui::TableView& tableView) override;
    int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                      const ui::IndexPath& indexPath) override;
    ui::Float tableViewHeightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    ui::Float tableViewHeightForHeaderInSection(ui::TableView& tableView, int section) override;
    ui::Float tableViewHeightForFooterInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::View> tableViewViewForHeaderInSection(ui::TableView& tableView, int section) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

    // --- Replies and callbacks ---
    void finishLoadData(std::optional<std::string> data, int action) override;
    void YPUserInfoFinishRequestUserInfo() override;
    void YPUserInfoFailedRequestUserInfo() override;
    void YPUserInfoFailedRequestUserInfoWithStr(const std::string& message) override;
    // Any thread: moved to the main thread.
    void ZKIllegalSharedObject_carIllegalList(std::shared_ptr<const ZKIllegalAttrListObject> list) override;
    void RNTPickerViewDidSelectIndex(int index) override;
    void navigationControllerWillShowViewController(ui::NavigationController& navigation,
                                                    ui::ViewController& controller, bool animated) override;

private:
    void buildSections();
    void buildTable();
    void observeNotifications();
    std::shared_ptr<ui::TableViewCell> headCell(const ui::IndexPath& indexPath);
    std::shared_ptr<ui::TableViewCell> detailCell(ui::TableView& tableView, const ui::IndexPath& indexPath);
    std::shared_ptr<ui::TableViewCell> queryCell(const ui::IndexPath& indexPath);
    void setUpCommunityHead(MyLifeHeadCell& cell);
    bool hasCars() const { return ZKCarList_ && !ZKCarList_->empty(); }

    // Taps (kq_main_left_view_controller_taps.cpp).
    void push(const std::shared_ptr<ui::ViewController>& screen);
    void toggleSection(int section);
    void openNotices(bool showSecond);
    void openViolationScreen(const std::shared_ptr<ui::ViewController>& screen);
    void openCarPicker();
    void openCarCommute();
    void openBicycleMap();
    void openAddChild();
    void openCommunityList();
    void communityShortcut(int which);

    // Refresh and replies (kq_main_left_view_controller_requests.cpp).
    void refresh();
    void requestViolations();
    void requestUnreadNotices();
    void requestPublishedPosts();
    void requestUnreadComments();
    void requestDefaultCommunity();
    void requestLatestNotice();
    void requestFund();
    void requestChildren();
    void requestAffairs();
    void handleViolations(std::shared_ptr<const ZKIllegalAttrListObject> list);
    void handleChildren(const HallReply& reply);
    void handleAffairs(const HallReply& reply);
    void reloadTable();

    std::shared_ptr<ui::TableView> tabView_;
    UserInfo userInfo_;
    std::string notiUnreadCount_ = "0";
    std::string notiReplyCount_ = "0";
    std::string hotNewsPublishedCount_ = "0";
    std::string hotNewsCommentCount_ = "0";
    std::vector<std::shared_ptr<MyLifeFrameModel>> tmpArray_;
    std::vector<ChildDataModel> childArray_;
    std::vector<platform::Value> fundArray_;
    std::shared_ptr<NoticeModel> notiModel_;
    std::shared_ptr<CommunityModel> commuModel_;
    std::optional<ZKIllegalSharedObject::Cars> ZKCarList_;
    std::shared_ptr<ZKIllegalSharedObject> ZKObject_;
    std::shared_ptr<ZKUserCarAttrObject> ZKCarObject_;
    std::shared_ptr<const ZKIllegalAttrListObject> ZKIllegalObject_;
    std::shared_ptr<MFSearchResultCell> CXIllegalCell_;
    std::shared_ptr<MyFundSearchCell> CXIllegalSearchCell_;
    std::shared_ptr<RNTPickerView> carPicker_;
    std::vector<platform::ObserverId> observers_;
};
