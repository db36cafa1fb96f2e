#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/common/kq_base_view_controller.h"
#include "app/common/session_model.h"
#include "platform/messaging/group.h"
#include "platform/ui/table_view.h"

// Told which members the user ticked in a group member picker. A delegate
// that takes the choice answers true; one that keeps the default answers
// false, and the picker then stays open.
class KQ_GroupMemberViewDelegate {
public:
    virtual ~KQ_GroupMemberViewDelegate() = default;
    // viewController:groupId: — the chosen accounts, in ticking order, and
    // the group's id.
    virtual bool viewController(const std::vector<std::string>& /*accounts*/, const std::string& /*groupId*/) {
        return false;
    }
};

// Ticks members of one group, all at once if wanted, and hands the ticked
// accounts back with the group id through "完成". The members, their
// profiles and the earlier choice come from the opener and the contact
// database; the picker talks to no server. The opener sets group,
// memberArray, isSelectAll and delegate before the view loads. Main thread.
class KQ_GroupMemberViewController : public KQ_BaseViewController,
                                     public ui::TableViewDataSource,
                                     public ui::TableViewDelegate {
public:
    static constexpr ui::Float kRowHeight = 50;
    static constexpr ui::Color kBackgroundColor = ui::Color::rgb(238, 238, 238);

    KQ_GroupMemberViewController() = default;
    // initWithBlockSelectedUsernames: — the earlier choice, ticked.
    explicit KQ_GroupMemberViewController(const std::vector<std::string>& selectedUsernames);

    std::shared_ptr<KQ_GroupMemberViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<KQ_GroupMemberViewDelegate> delegate) { delegate_ = std::move(delegate); }
    const platform::im::Group& group() const { return group_; }
    void setGroup(platform::im::Group group) { group_ = std::move(group); }
    const std::vector<SessionModel>& memberArray() const { return memberArray_; }
    void setMemberArray(std::vector<SessionModel> members) { memberArray_ = std::move(members); }
    bool isSelectAll() const { return isSelectAll_; }
    void setIsSelectAll(bool selectAll) { isSelectAll_ = selectAll; }
    // The select-all switch: on when "全选" ticked everyone.
    bool isS() const { return isS_; }
    const std::vector<std::string>& selectedContacts() const { return selectedContacts_; }
    const std::shared_ptr<ui::TableView>& tableview() const { return tableview_; }

    // "全选".
    void selectAction();
    // "完成".
    void doneAction();

    void viewDidLoad() override;

    int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                      const ui::IndexPath& indexPath) override;
    ui::Float tableViewHeightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    ui::Float tableViewHeightForHeaderInSection(ui::TableView& tableView, int section) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

private:
    bool isSelected(const std::string& account) const;

    std::weak_ptr<KQ_GroupMemberViewDelegate> delegate_;
    platform::im::Group group_;
    std::vector<SessionModel> memberArray_;
    bool isSelectAll_ = false;
    bool isS_ = false;
    std::vector<std::string> selectedContacts_;
    std::shared_ptr<ui::TableView> tableview_;
};
