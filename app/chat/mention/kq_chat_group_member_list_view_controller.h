#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/chat/mention/at_memeber_delegate.h"
#include "app/common/kq_base_view_controller.h"
#include "platform/ui/table_view.h"

// The mention picker: the members of one group chat without the signed-in
// user. A tapped member goes to the delegate and the picker closes.
class KQ_ChatGroupMemberListViewController : public KQ_BaseViewController,
                                             public ui::TableViewDataSource,
                                             public ui::TableViewDelegate {
public:
    static constexpr const char* kTitle = "选择 @ 的人";
    static constexpr const char* kCellIdentifier = "member_list_cell";
    static constexpr int kImageTag = 1000;
    static constexpr int kNameTag = 1001;

    KQ_ChatGroupMemberListViewController() = default;
    ~KQ_ChatGroupMemberListViewController() override;

    void setDelegate(std::weak_ptr<AtMemeberDelegate> delegate) { delegate_ = std::move(delegate); }
    const std::string& chatGroupId() const { return chatGroupId_; }
    void setChatGroupId(std::string groupId) { chatGroupId_ = std::move(groupId); }
    const std::vector<std::string>& dataSource() const { return dataSource_; }
    const std::shared_ptr<ui::TableView>& tableView();

    // Asks the messaging service for the group's members.
    void fetchGroupInfo();
    // Drops the signed-in user and reloads.
    void reloadTableViewData();
    void back() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                      const ui::IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

private:
    std::weak_ptr<AtMemeberDelegate> delegate_;
    std::string chatGroupId_;
    std::vector<std::string> dataSource_;
    std::shared_ptr<ui::TableView> tableView_;
};
