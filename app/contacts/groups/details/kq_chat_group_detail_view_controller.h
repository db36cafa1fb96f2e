#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/common/kq_base_view_controller.h"
#include "app/contacts/card/kq_chat_info_view_controller.h"
#include "app/contacts/choosers/kq_choose_view_controller.h"
#include "app/contacts/groups/group_model.h"
#include "platform/messaging/delegates.h"
#include "platform/messaging/group.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/table_view.h"

namespace platform::im {
class Client;
}
namespace ui {
class Button;
class ScrollView;
class TapGestureRecognizer;
class View;
}  // namespace ui
class ContactView;

// "聊天信息", the details of a group chat: one table whose first row is the
// member grid (a tile per account of the group, then the add and remove
// tiles for those the group lets invite or remove), five setting rows and a
// footer with the one red button of the user's role (leave for a member,
// dissolve for the owner). It reconciles the three records of a group: the
// messaging service's (the truth), the city server's mirror and the member
// rows of the local contact store. The messaging service decides every
// right (a member's removal or dissolution, an invitation the style does
// not allow, is refused there); the screen only offers what the role
// suggests and shows the service's refusals. Main thread only.
class KQ_ChatGroupDetailViewController : public KQ_BaseViewController,
                                         public ui::TableViewDataSource,
                                         public ui::TableViewDelegate,
                                         public ui::AlertViewDelegate,
                                         public platform::im::ChatDelegate,
                                         public KQ_ChooseViewDelegate,
                                         public KQ_ChatInfoViewControllerDelegate {
public:
    static constexpr ui::Float kTileSide = 60;
    static constexpr int kTilesPerRow = 5;
    static constexpr int kTileTagBase = 100;
    static constexpr ui::Float kSettingRowHeight = 50;
    static constexpr ui::Color kTableColor = ui::Color::rgb(238, 238, 238);
    static constexpr ui::Color kRedButtonColor = ui::Color::rgb(191, 48, 49);
    static constexpr ui::Color kClearButtonColor = ui::Color::rgb(87, 186, 205);
    static constexpr int kLeaveAlertTag = 100;
    static constexpr int kDissolveAlertTag = 101;
    // What the picture-only tiles say to a screen reader (and the console);
    // a badge says the removal label and its account.
    static constexpr const char* kAddTileLabel = "添加群成员";
    static constexpr const char* kRemoveTileLabel = "移除群成员";

    // initWithGroupId: the user's group of that id as the service knows it,
    // else a record that knows only the id.
    static std::shared_ptr<KQ_ChatGroupDetailViewController> initWithGroupId(const std::string& groupId);
    // initWithGroup:
    explicit KQ_ChatGroupDetailViewController(platform::im::Group group);
    ~KQ_ChatGroupDetailViewController() override;

    // Grid rows for n accounts: two slots stay for the tiles, shown or not.
    static int rowsFor(int accounts);

    const platform::im::Group& chatGroup() const { return chatGroup_; }
    const std::vector<std::string>& dataSource() const { return dataSource_; }
    int occupantType() const { return occupantType_; }
    bool isDelete() const { return isDelete_; }
    int selfTag() const { return selfTag_; }
    int noselfTag() const { return noselfTag_; }
    const std::optional<GroupModel>& gModel() const { return gModel_; }

    std::shared_ptr<ui::TableView> tableview();
    const std::shared_ptr<ui::ScrollView>& scrollView();
    const std::shared_ptr<ui::Button>& addButton();
    const std::shared_ptr<ui::Button>& deleteButton();
    std::shared_ptr<ui::View> footerView();
    const std::shared_ptr<ui::Button>& dissolveButton();
    const std::shared_ptr<ui::Button>& exitButton();
    // The tiles now in the grid, in slot order.
    std::vector<std::shared_ptr<ContactView>> tiles();

    // --- Members (details_members.cpp) ---
    // Rebuilds the member list from the group record, then (queued on the
    // main loop) the grid and the footer. reloadDataSource is the same.
    void reloadLocalData();
    void reloadDataSource() { reloadLocalData(); }
    void refreshScrollView();
    // The mirror check: the accounts of the group the contact store has no
    // member row for go to "lostgroupusers", first for the record the
    // service has here, then for the one it fetches.
    void fetchGroupInfo();
    void getGroupInfo();
    void upLoadGroupInfo(const std::string& accounts);
    void addOccupats(const std::vector<std::string>& accounts);
    void deleteGroupMeb(const std::string& groupId, const std::string& username);
    // The add tile: the contact selection with the members blocked.
    void addContact();
    // The remove tile: badges on and card taps off, or the reverse.
    void delContact();
    // A badge: removes the account the tile showed, while it is listed.
    void removeOccupant(const std::string& account);
    // A tile's tap: the card of anyone but the user.
    void clickedImageView(const std::shared_ptr<ContactView>& tile);
    // The member action sheet of a long press (no recogniser sends it).
    void deleteContactBegin(const std::shared_ptr<ContactView>& tile);
    // A tap on the page that ends the grid's editing.
    void setScrollViewEditing();

    // --- Settings, leaving and dissolving (details_settings.cpp) ---
    void refreshFooterView();
    void clearAction();
    void exitAction();
    void dissolveAction();
    void configureAction();
    void deleteServerByGroupId(const std::string& groupId);

    // --- Lifecycle ---
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    // --- Table ---
    int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                      const ui::IndexPath& indexPath) override;
    ui::Float tableViewHeightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    ui::Float tableViewHeightForHeaderInSection(ui::TableView& tableView, int section) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

    // --- Alerts, chooser, card, messaging ---
    void alertViewClickedButtonAtIndex(ui::AlertView& alertView, int buttonIndex) override;
    bool viewControllerDidFinishSelectedSources(
        KQ_ChooseViewController& chooser, const std::optional<std::vector<platform::im::Buddy>>& sources) override;
    void pushChat(const std::string& account) override;
    void didIgnoreGroupPushNotification(const std::vector<std::string>& ignoredGroupIds,
                                        const platform::im::OptionalError& error) override;

private:
    std::shared_ptr<KQ_ChatGroupDetailViewController> me();
    void rebuildFromGroup();
    void placeTile(const std::shared_ptr<ui::View>& tile, int slot, ui::Float inset);
    void fillTile(const std::shared_ptr<ContactView>& tile, const std::string& account);
    void reportMissing(const platform::im::Group& reference);
    void addMembers(const std::vector<std::string>& accounts);
    void takeGroup(const std::optional<platform::im::Group>& group);
    bool isOnTop() const;
    void endMembership(bool dissolve);
    void refreshCaptions();

    platform::im::Group chatGroup_;
    std::vector<std::string> dataSource_;
    int occupantType_ = 1;
    bool isDelete_ = false;
    int selfTag_ = 0;
    int noselfTag_ = 0;
    std::optional<GroupModel> gModel_;
    std::weak_ptr<ContactView> selectedContact_;
    std::shared_ptr<ui::TableView> tableview_;
    std::shared_ptr<ui::ScrollView> scrollView_;
    std::shared_ptr<ui::Button> addButton_;
    std::shared_ptr<ui::Button> deleteButton_;
    std::map<std::string, std::shared_ptr<ui::TapGestureRecognizer>> tapppDic_;
    std::shared_ptr<ui::View> footerView_;
    std::shared_ptr<ui::Button> dissolveButton_;
    std::shared_ptr<ui::Button> exitButton_;
    std::weak_ptr<platform::im::Client> registeredClient_;
};
