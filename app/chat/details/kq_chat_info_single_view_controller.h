#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/common/kq_base_view_controller.h"
#include "app/contacts/card/kq_chat_info_view_controller.h"
#include "app/contacts/chat_model.h"
#include "platform/ui/table_view.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

// What the details page hands back to its chat.
class KQ_ChatInfoSingleViewControllerDelegate {
public:
    virtual ~KQ_ChatInfoSingleViewControllerDelegate() = default;
    virtual void clearMessages() = 0;
};

// The details of a one-to-one chat ("聊天详情"): the partner's avatar and
// name (the avatar opens the contact card) and "清空聊天消息", which only
// asks the chat through the delegate. Main thread only.
class KQ_ChatInfoSingleViewController : public KQ_BaseViewController,
                                        public ui::TableViewDataSource,
                                        public ui::TableViewDelegate,
                                        public KQ_ChatInfoViewControllerDelegate {
public:
    static constexpr const char* kDefaultAvatar = "chatListCellHead.png";
    static constexpr int kLabelTag = 101;
    static constexpr int kSwitchTag = 103;

    KQ_ChatInfoSingleViewController() = default;
    ~KQ_ChatInfoSingleViewController() override;

    const std::optional<ChatModel>& chatmodel() const { return chatmodel_; }
    void setChatmodel(std::optional<ChatModel> model) { chatmodel_ = std::move(model); }
    const std::string& useraccount() const { return useraccount_; }
    void setUseraccount(std::string account) { useraccount_ = std::move(account); }
    void setDelegate(std::weak_ptr<KQ_ChatInfoSingleViewControllerDelegate> delegate) { delegate_ = std::move(delegate); }
    const std::shared_ptr<ui::TableView>& tableview() const { return tableview_; }
    // The partner's picture and name in the first section, once shown.
    const std::shared_ptr<ui::ImageView>& avatarView() const { return avatar_; }
    const std::shared_ptr<ui::Label>& nameLabel() const { return name_; }

    void viewDidLoad() override;
    void showInfo();
    // Back to the chat that opened the page (the card's account is ignored).
    void pushChat(const std::string& account) override;
    void switchChanged() {}

    int numberOfSectionsInTableView(ui::TableView& tableView) override;
    int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                      const ui::IndexPath& indexPath) override;
    ui::Float tableViewHeightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    ui::Float tableViewHeightForHeaderInSection(ui::TableView& tableView, int section) override;
    ui::Float tableViewHeightForFooterInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::View> tableViewViewForHeaderInSection(ui::TableView& tableView, int section) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

private:
    void initView();
    std::shared_ptr<ui::TableViewCell> partnerCell(ui::TableView& tableView);
    std::shared_ptr<ui::TableViewCell> clearCell(ui::TableView& tableView);

    std::optional<ChatModel> chatmodel_;
    std::string useraccount_;
    std::weak_ptr<KQ_ChatInfoSingleViewControllerDelegate> delegate_;
    std::shared_ptr<ui::TableView> tableview_;
    std::shared_ptr<ui::ImageView> avatar_;
    std::shared_ptr<ui::Label> name_;
};
