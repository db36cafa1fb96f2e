#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/common/kq_base_view_controller.h"
#include "app/contacts/groups/kq_group_member_view_controller.h"
#include "platform/messaging/buddy.h"
#include "platform/messaging/group.h"
#include "platform/ui/table_view.h"

namespace ui {
class Button;
class ScrollView;
}  // namespace ui
class KQ_ContactGroupCustomViewController;

// Group id → the member accounts chosen in it; an empty entry is a group
// not chosen.
using GroupSelection = std::map<std::string, std::vector<std::string>>;

// Told the receivers chosen: the buddies' accounts in the order of
// choosing and the members chosen in each group. A delegate that takes the
// answer returns true; one that keeps the default leaves the chooser open.
class KQ_ContactGroupCustomDelegate {
public:
    virtual ~KQ_ContactGroupCustomDelegate() = default;
    // viewController:didFinishSelectedSources:groupSource:
    virtual bool viewControllerDidFinishSelectedSources(KQ_ContactGroupCustomViewController& /*chooser*/,
                                                        const std::vector<std::string>& /*accounts*/,
                                                        const GroupSelection& /*groups*/) {
        return false;
    }
};

// "选择联系人" for a notice's receivers: the user's groups ("群组") over the
// buddies ("通讯录"). A buddy row ticks the buddy; a group row's check area
// ticks every member the contact store knows but the user, the rest of the
// row opens the group's member picker, whose answer replaces the group's
// members. The footer shows one tile per chosen account (buddies first,
// then the groups' members not chosen as buddies) and the done button
// with their count. Going back answers nothing. Main thread.
class KQ_ContactGroupCustomViewController : public KQ_BaseViewController,
                                            public ui::TableViewDataSource,
                                            public ui::TableViewDelegate,
                                            public KQ_GroupMemberViewDelegate {
public:
    static constexpr ui::Float kFooterHeight = 50;
    static constexpr ui::Float kRowHeight = 50;
    static constexpr ui::Float kHeaderHeight = 30;
    static constexpr const char* kDefaultAvatar = "chatListCellHead.png";
    static constexpr const char* kGroupPicture = "group_header";
    // The transparent check area of a group row.
    static constexpr int kCheckAreaTag = 4321;

    KQ_ContactGroupCustomViewController() = default;
    // initWithBlockSelectedUsernames:groupSocre:
    KQ_ContactGroupCustomViewController(std::vector<std::string> blockSelectedUsernames, GroupSelection groupSocre);
    ~KQ_ContactGroupCustomViewController() override;

    std::shared_ptr<KQ_ContactGroupCustomDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<KQ_ContactGroupCustomDelegate> delegate) { delegate_ = std::move(delegate); }
    const std::vector<platform::im::Group>& groupSource() const { return groupSource_; }
    const std::vector<platform::im::Buddy>& contactsSource() const { return contactsSource_; }
    const std::vector<std::string>& selectedContacts() const { return selectedContacts_; }
    const std::vector<std::string>& blockSelectedUsernames() const { return blockSelectedUsernames_; }
    const GroupSelection& groupSelect() const { return groupSelect_; }
    const std::shared_ptr<ui::TableView>& tableview() const { return tableview_; }
    const std::shared_ptr<ui::View>& footerView() const { return footerView_; }
    const std::shared_ptr<ui::ScrollView>& footerScrollView() const { return footerScrollView_; }
    const std::shared_ptr<ui::Button>& doneButton() const { return doneButton_; }

    // The accounts the footer shows: the chosen buddies, then each group's
    // members not among them, each once.
    std::vector<std::string> footerAccounts() const;
    void reloadFooterView();
    // The check area of a group row.
    void selectGroup(const std::string& groupId);
    void doneAction();

    void viewDidLoad() override;

    // The member picker's answer.
    bool viewController(const std::vector<std::string>& accounts, const std::string& groupId) override;

    int numberOfSectionsInTableView(ui::TableView& tableView) override;
    int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                      const ui::IndexPath& indexPath) override;
    ui::Float tableViewHeightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    ui::Float tableViewHeightForHeaderInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::View> tableViewViewForHeaderInSection(ui::TableView& tableView, int section) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

private:
    void loadData();
    bool isChosen(const std::string& account) const;
    bool isGroupChosen(const std::string& groupId) const;
    std::vector<SessionModel> members(const std::string& groupId) const;

    std::weak_ptr<KQ_ContactGroupCustomDelegate> delegate_;
    std::shared_ptr<ui::TableView> tableview_;
    std::vector<platform::im::Group> groupSource_;
    std::vector<platform::im::Buddy> contactsSource_;
    std::vector<std::string> selectedContacts_;
    std::vector<std::string> blockSelectedUsernames_;
    GroupSelection groupSelect_;
    std::shared_ptr<ui::View> footerView_;
    std::shared_ptr<ui::ScrollView> footerScrollView_;
    std::shared_ptr<ui::Button> doneButton_;
};
